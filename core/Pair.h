// Pair: two texts kept together in editor data (a record, not a component).
#pragma once

#include <string>
#include <utility>

#include "platform/engine/ComponentType.h"

namespace dt {

struct Pair {
    std::string _Value1;
    std::string _Value2;

    Pair() = default;
    Pair(std::string value1, std::string value2) : _Value1(std::move(value1)), _Value2(std::move(value2)) {}

    const std::string& Value1() const { return _Value1; }
    const std::string& Value2() const { return _Value2; }
    void SetValue1(std::string v) { _Value1 = std::move(v); }
    void SetValue2(std::string v) { _Value2 = std::move(v); }

    static void Reflect(engine::RecordBuilder<Pair>& b) {
        b.Field("_Value1", &Pair::_Value1).Field("_Value2", &Pair::_Value2);
    }
};

}  // namespace dt

// Shared set-up of the engine fuzz targets: quiet logs and one world for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace dtfuzz {

inline engine::World& Quiet() {
    static engine::World* world = [] {
        engine::Log::SetStderrEnabled(false);
        return new engine::World();
    }();
    return *world;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace dtfuzz

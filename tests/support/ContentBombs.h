// Hostile template sets for the content bounds: the bomb (each template holds ten copies of the
// next, seven deep: ten million objects when unbounded) and the chain (distinct templates, each
// holding the next). Name to JSON text; the first template is "<prefix>0".
#pragma once

#include <map>
#include <string>

namespace dttest {

inline std::map<std::string, std::string> BombTemplates(const std::string& prefix = "Bomb", int copies = 10,
                                                        int levels = 7) {
    std::map<std::string, std::string> out;
    for (int i = 0; i < levels; ++i) {
        std::string children;
        for (int c = 0; c < copies; ++c)
            children +=
                (c ? ",{\"template\":\"" : "{\"template\":\"") + prefix + std::to_string(i + 1) + "\"}";
        out[prefix + std::to_string(i)] = R"({"objects":[{"name":"b","children":[)" + children + "]}]}";
    }
    out[prefix + std::to_string(levels)] = R"({"objects":[{"name":"leaf"}]})";
    return out;
}

inline std::map<std::string, std::string> ChainTemplates(const std::string& prefix = "Chain",
                                                         int length = 4000) {
    std::map<std::string, std::string> out;
    for (int i = 0; i + 1 < length; ++i)
        out[prefix + std::to_string(i)] = R"({"objects":[{"name":"c","children":[{"template":")" + prefix +
                                          std::to_string(i + 1) + "\"}]}]}";
    out[prefix + std::to_string(length - 1)] = R"({"objects":[{"name":"end"}]})";
    return out;
}

}  // namespace dttest

// JsonText: a fast reader for the JSON the engine loads at start (scenes, templates). The result
// is what nlohmann::json::parse(text, nullptr, false) gives (a discarded value for bad input): plain
// ASCII documents without \u escapes, the common case, are read by a tokenizer of ours; anything
// else (other bytes, \u escapes, very deep nesting, numbers that do not fit, bad input) is handed to
// nlohmann's parser as it stands, which decides.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

nlohmann::json ParseJson(std::string_view text);

// The tokenizer alone: true when it read the whole text into out; false for anything it leaves to
// nlohmann (out is then unspecified).
bool ReadJsonSubset(std::string_view text, nlohmann::json& out);

}  // namespace engine

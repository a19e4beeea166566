// The start-up JSON reader against nlohmann's parser: for every input both give the same document
// (or both refuse it).
#include <cstdlib>

#include "fuzz/engine/Fuzz.h"
#include "platform/engine/io/JsonText.h"
#include "tests/support/JsonSame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = dtfuzz::Text(data, size);
    const nlohmann::json ours = engine::ParseJson(text);
    const nlohmann::json theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (ours.is_discarded() != theirs.is_discarded()) std::abort();
    if (!ours.is_discarded() && !dttest::JsonSame(ours, theirs)) std::abort();
    return 0;
}

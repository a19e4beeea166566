// Fuzz target: the reader on arbitrary bytes, then the writer and the reader again on whatever it
// accepted (the graph must survive the round trip), the JSON dump, and the record mapping.
#include <cstdio>
#include <cstdlib>

#include "platform/nrbf/Archive.h"
#include "platform/nrbf/JsonDump.h"
#include "tests/nrbf/TestRecords.h"

using namespace engine::nrbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    ReadOptions any;
    any.allowAnyClass = true;
    ReadResult r = Reader::Read(bytes, any);
    if (r.ok()) {
        (void)JsonDump::ToJson(r.root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        WriteResult w = Writer::Write(r.root);
        if (w.ok()) {
            ReadResult again = Reader::Read(w.bytes, any);
            bool budget = again.error.find("too many") != std::string::npos;
            if (!budget && (!again.ok() || !DeepEqual(r.root, again.root))) {
                std::fprintf(stderr, "round trip changed the graph: %s\n", again.error.c_str());
                std::abort();
            }
        }
    }
    nrbftest::Everything e;
    (void)Archive::Load(bytes, e);
    nrbftest::Progress p;
    (void)Archive::Load(bytes, p);
    int32_t boxed;
    (void)Archive::LoadBoxedInt32(bytes, boxed);
    return 0;
}

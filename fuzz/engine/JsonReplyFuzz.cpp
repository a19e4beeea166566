// The JSON mapper as the service replies use it: a record of every field kind, read and written back.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/engine/Fuzz.h"
#include "platform/engine/io/JsonMapper.h"

namespace {

// Serves in three places: as an element of Reply's list, as its single nested member, and as the
// item type of the second read below.
struct Entry {
    std::string id;
    int64_t score = 0;
    float ratio = 0;
    void MapJson(engine::JsonFields& f) {
        f.Field("id", id);
        f.Field("score", score);
        f.Field("ratio", ratio);
    }
};

// MapJson names each field once and passes it by reference, so the same function serves reading
// and writing; a new field needs its line there.
struct Reply {
    int status = 0;
    bool ok = false;
    double when = 0;
    std::string message;
    std::vector<int> counts;
    std::vector<Entry> entries;
    Entry best;
    void MapJson(engine::JsonFields& f) {
        f.Field("status", status);
        f.Field("ok", ok);
        f.Field("when", when);
        f.Field("message", message);
        f.Field("counts", counts);
        f.Field("entries", entries);
        f.Field("best", best);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    std::string_view text = dtfuzz::Text(data, size);
    // Writing back is tried when the read gave a value; the results themselves are dropped.
    if (auto r = engine::JsonMapper::FromJson<Reply>(text)) (void)engine::JsonMapper::ToJson(*r);
    (void)engine::JsonMapper::FromJsonItems<Entry>(text);
    return 0;
}

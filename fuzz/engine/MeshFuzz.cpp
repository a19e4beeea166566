// The mesh reader (JSON vertices, indices and sub-meshes).
#include "fuzz/engine/Fuzz.h"
#include "platform/engine/graphics/Mesh.h"
#include "platform/engine/io/JsonMapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    auto doc = engine::JsonMapper::Parse(dtfuzz::Text(data, size));
    if (doc) (void)engine::Mesh::FromJson("fuzz", *doc);
    return 0;
}

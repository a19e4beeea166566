// The animator graph reader (layers, states, transitions, conditions, parameters).
#include "fuzz/engine/Fuzz.h"
#include "platform/engine/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dtfuzz::Quiet();
    (void)engine::AnimatorController::FromText(dtfuzz::Text(data, size));
    return 0;
}

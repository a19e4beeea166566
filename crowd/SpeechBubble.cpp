/*
 * Finds the text mesh below its object on first use, keeps it, and writes the bubble's line into
 * it; without one, the text and sorting order are left alone.
 */
#include "crowd/SpeechBubble.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/graphics/MeshRenderer.h"
#include "platform/engine/graphics/TextMesh.h"

namespace dt {

void SpeechBubble::Reflect(engine::TypeBuilder<SpeechBubble>& t) {
    t.Field("_Length", &SpeechBubble::_Length);
}

engine::TextMesh* SpeechBubble::Text() {
    // Looking it up on demand lets SetText work before Start has run.
    if (!mTextMesh) mTextMesh = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
    return mTextMesh.Get();
}

void SpeechBubble::Start() {
    if (engine::TextMesh* text = Text())
        if (auto* r = text->gameObject()->GetComponent<engine::MeshRenderer>()) r->sortingOrder = 10;
}

void SpeechBubble::SetText(const std::string& text_) {
    if (engine::TextMesh* text = Text()) text->text = text_;
    DT_LOG_INFO("Length {}", CalculateLengthOfMessage(text_));
}

}  // namespace dt

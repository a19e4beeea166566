// SpeechBubble: the line an NPC's state shows above its head, on a 3D text below the bubble.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Ref.h"

namespace engine {
class TextMesh;
}

namespace dt {

class SpeechBubble : public engine::Component {
    ENGINE_COMPONENT(SpeechBubble, engine::Component)
    static void Reflect(engine::TypeBuilder<SpeechBubble>& t);
    int _Length = 0;

    // Shows the text as it stands (no wrapping or trimming).
    void SetText(const std::string& text_);
    int CalculateLengthOfMessage(const std::string&) const { return 0; }
    engine::TextMesh* Text();

    void Start() override;

private:
    engine::Ref<engine::TextMesh> mTextMesh;
};

}  // namespace dt

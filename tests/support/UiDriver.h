// UiDriver: the UI half of the headless driver. It finds elements by path, taps and drags them
// through the real input path (injected touches, then frames stepped, so the event system's own hit
// test decides), and reads texts, images and active states. A tap is refused, and nothing is
// injected, when the element is missing, inactive, not interactable (its selectable or a canvas
// group above), or not the topmost hit at its centre (covered, or under a group that does not
// block raycasts); the refusal is logged with its reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/engine/GameObject.h"

namespace dttest {

enum class TapResult { Tapped, NotFound, Inactive, NotInteractable, Blocked, NoEventSystem };
const char* ToString(TapResult r);

class UiDriver {
public:
    // stepFrame runs one frame; by default World::Current().Step(1/60).
    explicit UiDriver(std::function<void()> stepFrame = {});

    // By path from a root of any loaded scene ("Canvas/Panel/Play"), inactive objects included.
    static engine::GameObject* Find(std::string_view path);
    // The screen point at the centre of the element's rectangle.
    static glm::vec2 ScreenCenter(const engine::GameObject* go);

    // What a tap would do, without input.
    TapResult CheckTap(std::string_view path, std::string* why = nullptr) const;
    // Down, one frame, up, one frame.
    TapResult Tap(std::string_view path);
    // A press at the element's centre moved by `delta` pixels in `steps` frames, then released.
    TapResult Drag(std::string_view path, glm::vec2 delta, int steps = 5);
    void DragScreen(glm::vec2 from, glm::vec2 to, int steps = 5);

    // Reads; an unknown path or missing component gives the empty value (and a log line).
    std::string TextOf(std::string_view path) const;  // the text as the player reads it
    std::string SpriteOf(std::string_view path) const;
    float FillAmountOf(std::string_view path) const;
    bool IsActive(std::string_view path) const;  // active in the hierarchy
    bool IsInteractable(std::string_view path) const;

    void Step(int frames = 1);

private:
    std::function<void()> mStep;
};

}  // namespace dttest

#include "tests/e2e/GameRun.h"

#include <unistd.h>

#include <cstdio>

#include "app/setup/GameSetup.h"
#include "core/UIScreenState.h"
#include "core/UIStartUp.h"
#include "core/lumaro/StateController.h"
#include "core/lumaro/UIScreen.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Time.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/io/PlayerPrefs.h"
#include "platform/engine/io/Settings.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/sdk/FullScreenVideo.h"
#include "platform/sdk/StandIns.h"

namespace dttest {

GameRun::GameRun() {
    engine::sdk::StandIns::ResetAll();
    engine::sdk::StandIns::Install();
    // The SDK keys the content settings give a real run (the ads and social stand-ins want them).
    engine::Settings::Set("ads.app_key", "0000000a");
    engine::Settings::Set("social.app_id", "local-social-app");
}

GameRun::~GameRun() {
    Quit();
    dt::UIStartUp::SetFirstMissionQuery(nullptr);
    engine::sdk::StandIns::Uninstall();
    engine::sdk::StandIns::ResetAll();
    engine::Input::Reset();
}

bool GameRun::Launch() {
    Quit();
    mWorld = std::make_unique<engine::World>();
    engine::Time::timeScale = 1.f;
    dt::SetUpGame();
    engine::Input::Reset();
    mDriver = std::make_unique<Driver>(*mWorld);
    return mDriver->LoadScene("StartUp");
}

void GameRun::Quit() {
    // The driver was built on a reference to the world, so it has to go before it.
    mDriver.reset();
    mWorld.reset();
    engine::PlayerPrefs::Close();
}

const dt::StateInfo* GameRun::State() const {
    dt::StateController* c = dt::StateController::Instance();
    return c ? c->CurrentState() : nullptr;
}

// Shown is not enough: the canvas group, the event system and the animator's "Shown" state must
// all agree, or a tap could come too early.
bool GameRun::ScreenReady(const std::string& screen) const {
    dt::StateController* c = dt::StateController::Instance();
    dt::UIScreen* s = c ? c->CurrentUIScreenRef.Get() : nullptr;
    if (!s || s->name() != screen + "(Clone)" || !s->GetCanvasGroupInteractableStatus()) return false;
    if (!c->CurrentEventSystem || !c->CurrentEventSystem->enabled()) return false;
    auto* animator = s->GetComponent<engine::Animator>();
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName("Shown");
}

bool GameRun::ToMainHome(int maxFrames) {
    mConsentAsked = false;
    auto& video = engine::sdk::FullScreenVideo::Instance();
    for (int i = 0; i < maxFrames; ++i) {
        if (State() == &dt::UIScreenState::MainHome && ScreenReady("UIMainMenu")) return true;
        if (mDriver->ui().IsActive("UIStartUp/ConsentScreen")) {
            mConsentAsked = true;
            if (mDriver->Tap("UIStartUp/ConsentScreen/Accept") != TapResult::Tapped) return false;
            continue;
        }
        if (video.IsPlaying()) {
            // Moves the clock just past the video's end, in microseconds: a 10 s video advances it
            // by 10,100,000.
            engine::Clock::Advance(int64_t((video.State().lengthSeconds + 0.1) * 1e6));
        }
        mDriver->Step();
    }
    return false;
}

void GameRun::PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    // Press and release each get a frame of their own, so the game sees the key go down and then
    // up.
    mDriver->Step();
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
    mDriver->Step();
}

size_t GameRun::ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    // statm counts in pages: 1,000 resident pages of 4,096 bytes give 4,096,000. A failed read
    // gives 0.
    return n == 2 ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace dttest

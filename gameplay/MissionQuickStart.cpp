/*
 * Drives a three-step start, one step per Update, so a scene with no briefing sends the hero the
 * same start and end calls as one with a briefing. Awake sets the mission number before Update
 * acts, and a negative number leaves the current one alone.
 */
#include "gameplay/MissionQuickStart.h"

#include "core/UIScreenState.h"
#include "core/lumaro/StateController.h"
#include "data/ChapterDBManager.h"
#include "gameplay/HeroScript.h"
#include "gameplay/MissionSignals.h"
#include "platform/engine/Log.h"

namespace dt {

void MissionQuickStart::Reflect(engine::TypeBuilder<MissionQuickStart>& t) {
    t.Field("_MissionNumber", &MissionQuickStart::_MissionNumber);
}

void MissionQuickStart::Awake() {
    ChapterDBManager* chapters = ChapterDBManager::Instance();
    if (_MissionNumber < 0 || !chapters) return;
    chapters->currentMission = _MissionNumber;
}

void MissionQuickStart::Update() {
    using S = UiMissionDetailSignals::MissionDetailState;
    if (mStep >= 2) return;
    StateController* controller = StateController::Instance();
    HeroScript* hero = HeroScript::Instance();
    if (!controller || controller->CurrentState() != &UIScreenState::HUD || !hero) return;
    if (mStep == 0) {
        DT_LOG_INFO("MissionQuickStart: the mission starts without a briefing");
        hero->StartMissionInitialState(int(S::Start));
        mStep = 1;
        // Returning here puts Play in a later Update, which checks the HUD and hero again before
        // raising it.
        return;
    }
    UiMissionDetailSignals::OnPlayButtonClickedEvent.Raise();
    hero->StartMissionInitialState(int(S::End));
    mStep = 2;
}

}  // namespace dt

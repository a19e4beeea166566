/*
 * Registers the chapter records and their component with the engine's reflection builders, and
 * keeps a root chapter object alive across scene loads. The records nest: the component lists
 * mission slots, a slot lists missions, and a mission lists recommendations and tips. Each Reflect
 * hands the builder a quoted name together with the member it stands for.
 */
#include "data/ChapterDBInfo.h"

#include "platform/engine/GameObject.h"

namespace dt {

void ChapterDBStructure::Recommendations::Reflect(engine::RecordBuilder<Recommendations>& r) {
    r.Field("conditionElement", &Recommendations::conditionElement)
        .Field("conditionValue", &Recommendations::conditionValue)
        .Field("blockMission", &Recommendations::blockMission);
}

void ChapterDBStructure::LostTipsStructure::Reflect(engine::RecordBuilder<LostTipsStructure>& r) {
    r.Field("lostText", &LostTipsStructure::lostText);
}

// Plain texts and their Loc_ lists are registered side by side; the text getters of
// ChapterDBManager read the Loc_ lists, while name is returned as it stands.
void ChapterDBStructure::Missions::Reflect(engine::RecordBuilder<Missions>& r) {
    r.Field("name", &Missions::name)
        .Field("Title", &Missions::Title)
        .Field("Loc_title", &Missions::Loc_title)
        .Field("Objective", &Missions::Objective)
        .Field("Loc_objective", &Missions::Loc_objective)
        .Field("description", &Missions::description)
        .Field("Loc_description", &Missions::Loc_description)
        .Field("CostInEnergy", &Missions::CostInEnergy)
        .Field("CompletionRewards", &Missions::CompletionRewards)
        .Field("CompletionRewardsInXP", &Missions::CompletionRewardsInXP)
        .Field("criteria", &Missions::criteria)
        .Field("missionSceneAssetBundleName", &Missions::missionSceneAssetBundleName)
        .Field("recommendations", &Missions::recommendations)
        .Field("charCondition", &Missions::charCondition)
        .Field("missionWinText", &Missions::missionWinText)
        .Field("Loc_missionWinText", &Missions::Loc_missionWinText)
        .Field("missionLostText", &Missions::missionLostText)
        .Field("Loc_missionLostText", &Missions::Loc_missionLostText)
        .Field("missionTargetText", &Missions::missionTargetText)
        .Field("Loc_missionTargetText", &Missions::Loc_missionTargetText)
        .Field("lostTips", &Missions::lostTips)
        .Field("Loc_lostTips", &Missions::Loc_lostTips);
}

// missionName is the enumerated type that lookups compare; name is the text that
// GetNameIndexByMissionTypeName matches.
void ChapterDBStructure::MissionStructure::Reflect(engine::RecordBuilder<MissionStructure>& r) {
    r.Field("name", &MissionStructure::name)
        .Field("missionName", &MissionStructure::missionName)
        .Field("actualMissionTypeName", &MissionStructure::actualMissionTypeName)
        .Field("missions", &MissionStructure::missions);
}

void ChapterDBInfo::Reflect(engine::TypeBuilder<ChapterDBInfo>& t) {
    t.Field("MissionTypes", &ChapterDBInfo::MissionTypes)
        .Field("environmentSceneAssetBundleName", &ChapterDBInfo::environmentSceneAssetBundleName);
}

// A child object lives and dies with its parent, so just a root is marked to survive a scene
// change.
void ChapterDBInfo::Start() {
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace dt

// ChapterDBInfo: one chapter's database, component data on a chapter template: its mission-type
// slots in menu order, each with its missions, and the chapter's environment scene. The records
// are grouped in ChapterDBStructure. The component keeps its object alive across scene loads.
#pragma once

#include <string>
#include <vector>

#include "data/DataTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

struct ChapterDBStructure {
    struct Recommendations {
        Stats conditionElement = Stats::GUN_POWER;
        float conditionValue = 0;
        bool blockMission = false;
        static void Reflect(engine::RecordBuilder<Recommendations>& r);
    };
    // One language's tips: Loc_lostTips is indexed by language, lostText by tip number.
    struct LostTipsStructure {
        std::vector<std::string> lostText;
        static void Reflect(engine::RecordBuilder<LostTipsStructure>& r);
    };
    struct Missions {
        std::string name;
        std::string Title;
        // Indexed by langId, like the other Loc_ lists; a list too short for the language yields
        // an empty text.
        std::vector<std::string> Loc_title;
        std::string Objective;
        std::vector<std::string> Loc_objective;
        std::string description;
        std::vector<std::string> Loc_description;
        // A number kept as text. If it does not parse, chargeEnergyAndLoadGame refuses to start
        // the mission.
        std::string CostInEnergy;
        // Also a number kept as text; tryGetMissionCoin parses it and reports whether that worked.
        std::string CompletionRewards;
        int CompletionRewardsInXP = 0;
        std::string criteria;
        // getInGameScenes uses this as the name of a build scene for chapters 0 and 1, and as a
        // bundle name for later chapters.
        std::string missionSceneAssetBundleName;
        std::vector<Recommendations> recommendations;
        Roles charCondition = Roles::NONE;
        std::string missionWinText;
        std::vector<std::string> Loc_missionWinText;
        std::string missionLostText;
        std::vector<std::string> Loc_missionLostText;
        std::string missionTargetText;
        std::vector<std::string> Loc_missionTargetText;
        std::vector<std::string> lostTips;
        std::vector<LostTipsStructure> Loc_lostTips;
        static void Reflect(engine::RecordBuilder<Missions>& r);
    };
    struct MissionStructure {
        std::string name;
        MissionType missionName = MissionType::AGENT;
        std::string actualMissionTypeName;
        std::vector<Missions> missions;
        static void Reflect(engine::RecordBuilder<MissionStructure>& r);
    };
};

class ChapterDBInfo : public engine::Component {
    ENGINE_COMPONENT(ChapterDBInfo, engine::Component)
    static void Reflect(engine::TypeBuilder<ChapterDBInfo>& t);

    // The position in this list is the missionIndex by which the manager's lookups and the saved
    // progress find a slot.
    std::vector<ChapterDBStructure::MissionStructure> MissionTypes;
    std::string environmentSceneAssetBundleName;

    void Start() override;
};

}  // namespace dt

// MissionDBInfo: the chapter list, component data on the chapter-list template: per chapter its
// name, the bundle that carries its database and the picture shown while it downloads. The
// component keeps its object alive across scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace dt {

struct MissionDBStructure {
    struct MissionInfoStructure {
        std::string ChapterName;
        std::string ChapterAssetBundle;
        engine::Ref<engine::GameObject> chapterDownloadBG;
        static void Reflect(engine::RecordBuilder<MissionInfoStructure>& r);
    };
};

class MissionDBInfo : public engine::Component {
    ENGINE_COMPONENT(MissionDBInfo, engine::Component)
    static void Reflect(engine::TypeBuilder<MissionDBInfo>& t);

    std::vector<MissionDBStructure::MissionInfoStructure> Chapters;

    void Start() override;
};

}  // namespace dt

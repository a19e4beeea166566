/*
 * Registers the chapter list's fields by name and, on start, keeps the list's object across scene
 * loads.
 */
#include "data/MissionDBInfo.h"

#include "platform/engine/GameObject.h"

namespace dt {

void MissionDBStructure::MissionInfoStructure::Reflect(engine::RecordBuilder<MissionInfoStructure>& r) {
    r.Field("ChapterName", &MissionInfoStructure::ChapterName)
        .Field("ChapterAssetBundle", &MissionInfoStructure::ChapterAssetBundle)
        .Field("chapterDownloadBG", &MissionInfoStructure::chapterDownloadBG);
}

void MissionDBInfo::Reflect(engine::TypeBuilder<MissionDBInfo>& t) {
    t.Field("Chapters", &MissionDBInfo::Chapters);
}

void MissionDBInfo::Start() {
    // A child object is left alone, since its lifetime follows its parent's.
    if (!gameObject()->transform()->parent()) engine::DontDestroyOnLoad(gameObject());
}

}  // namespace dt

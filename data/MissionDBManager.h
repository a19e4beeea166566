// MissionDBManager: the chapter list (names, database bundles, download pictures) and the start of
// the content chain: at creation it sets up the built-in chapters, then waits for the bundle
// manifest and fetches the downloaded chapter list ("infodb") and the character database.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class MissionDBInfo;

class MissionDBManager
    : public engine::Component,
      public engine::SceneSingleton<MissionDBManager, engine::singleton::kFirstFoundInactive> {
    ENGINE_COMPONENT(MissionDBManager, engine::Component)
    static void Reflect(engine::TypeBuilder<MissionDBManager>& t);

    static inline const char* infoDbAssetBundleName = "infodb";
    // Setting "content.server" + "content.bundle_path", read at creation.
    std::string assetUrl;
    static inline bool isManifestLoaded = false;
    engine::Ref<engine::GameObject> missionDBRef;
    engine::TemplateRef missionDBObjSingleChapter;

    int getNoOfChapters() const;
    std::string getChapterName(int chapterno) const;
    std::string getChapterAssetBundleName(int chapterno) const;
    engine::GameObject* getChapterDownloadBG(int chapterno) const;

    void startChapterDownloadFlow();

    void Awake() override;
    void OnDestroy() override;

    engine::Routine loadManifest();
    engine::Routine loadMissionDB();

private:
    const MissionDBInfo* Info() const;
};

}  // namespace dt

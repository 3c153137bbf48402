/*
 * Registers factories only; nothing is built until a scene or window is opened.
 */
#include "town/TownScenes.h"

#include "common/ScreenId.h"
#include "shell/HelperLayer.h"
#include "shell/NoticeLayer.h"
#include "shell/SceneRegistry.h"
#include "town/MainMenuLayer.h"
#include "windows/FeatureWindowRegistry.h"

void registerTownScenes()
{
    SceneRegistry::getInstance().add(kScreenTown, [] { return MainMenuLayer::createScene(); });
    FeatureWindowRegistry& windows = FeatureWindowRegistry::getInstance();
    windows.add(kScreenNotice, [](WindowLayer&, float) { return NoticeLayer::create(); });
    windows.add(kScreenHelper, [](WindowLayer&, float scale) {
        HelperLayer* help = HelperLayer::create();
        // A null window is passed on unscaled, so that makeFeatureWindow can log the failure and
        // return null to its host.
        if (help) help->setPopupScale(scale);
        return help;
    });
}

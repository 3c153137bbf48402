/*
 * Registers the factories of the story and notice screens; each lambda builds its scene only when
 * the registry calls it.
 */
#include "shell/ShellScenes.h"

#include "common/ScreenId.h"
#include "shell/NoticeLayer.h"
#include "shell/SceneRegistry.h"
#include "shell/StoryLayer.h"

void registerShellScenes()
{
    SceneRegistry& registry = SceneRegistry::getInstance();
    registry.add(kScreenStory, [] { return StoryLayer::createScene(1); });
    registry.add(kScreenNotice, [] { return NoticeLayer::createScene(); });
}

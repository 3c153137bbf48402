/*
 * Registers a factory that builds a fresh map editor scene on each call.
 */
#include "editor/EditorScenes.h"

#include "common/ScreenId.h"
#include "editor/CreateMapLayer.h"
#include "shell/SceneRegistry.h"

void registerEditorScenes()
{
    SceneRegistry::getInstance().add(kScreenMapEditor, [] { return CreateMapLayer::createScene(); });
}

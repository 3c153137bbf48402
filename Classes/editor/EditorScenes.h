// The map editor's scene for the scene registry; AppDelegate::registerScenes calls it once.
#pragma once

void registerEditorScenes();

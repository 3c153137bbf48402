// The lobby's scenes for the scene registry; AppDelegate::registerScenes calls it once.
#pragma once

void registerLobbyScenes();

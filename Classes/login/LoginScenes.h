// The start-up and login road's scenes for the scene registry: the update-server choice (7),
// the resource update (8), the login (11) and the role screen (14); and the settings window (54)
// for the town's feature windows. AppDelegate::registerScenes calls it once.
#pragma once

void registerLoginScenes();

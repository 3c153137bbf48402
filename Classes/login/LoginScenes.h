// The login road's scenes for the scene registry; AppDelegate::registerScenes calls it once.
#pragma once

void registerLoginScenes();

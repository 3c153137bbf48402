// The town's scene for the scene registry, and the town's windows that live on lower floors (the
// bulletin board and the help) for the feature window registry; AppDelegate::registerScenes
// calls it once.
#pragma once

void registerTownScenes();

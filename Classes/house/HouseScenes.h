// The hero house's and the mail box's scenes for the scene registry, and the hero house, the
// mail box and the customer-service page for the feature window registry; AppDelegate calls it
// once.
#pragma once

void registerHouseScenes();

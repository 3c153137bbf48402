// The shop's scenes and windows for the registries; AppDelegate::registerScenes calls it once.
#pragma once

void registerShopScenes();

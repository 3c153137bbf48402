// Umbrella header of our engine layer, included by game code as the engine's own is.
#pragma once

#include "platform/PlatformMacros.h"
#include "base/Log.h"
#include "base/Data.h"
#include "platform/FileUtils.h"

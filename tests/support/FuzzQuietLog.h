// Fuzz targets feed hostile bytes by the million: their refusal lines would drown the run,
// so each target silences the log once, on its first input.
#pragma once
#include <string>

#include "base/Log.h"

inline void quietFuzzLog()
{
    static const bool quiet = (cocos2d::setLogSink([](const std::string&) {}), true);
    (void)quiet;
}

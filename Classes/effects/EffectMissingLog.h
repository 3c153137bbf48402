// Effects name rows, pictures, particle lists and sounds that may be missing from downloaded
// tables and files. Each missing one is logged once per process and skipped from then on, so
// a battle that plays the same broken effect a thousand times neither floods the log nor
// retries the file each time.
#pragma once
#include <string>

class EffectMissingLog {
public:
    // True when the thing was reported before: the caller skips it silently.
    static bool isKnown(const std::string& what);
    // Logs "effect: missing <what>" the first time it is reported.
    static void report(const std::string& what);
};

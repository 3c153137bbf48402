/*
 * Both functions share one set of names that is only added to, so a reported name stays known
 * until exit.
 */
#include "effects/EffectMissingLog.h"

#include <unordered_set>

#include "base/Log.h"
#include "common/StringHelpers.h"

namespace {

// Main thread only, like every effect.
std::unordered_set<std::string>& reported()
{
    static std::unordered_set<std::string> names;
    return names;
}

} // namespace

bool EffectMissingLog::isKnown(const std::string& what)
{
    return reported().count(what) != 0;
}

void EffectMissingLog::report(const std::string& what)
{
    // second is true only when the name was newly inserted.
    if (reported().insert(what).second) cocos2d::log("effect: missing %s", printableText(what).c_str());
}

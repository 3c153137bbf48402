/*
 * Records and logs each alert, then passes it to MessageBoxLayer while the shown flag is set.
 */
#include "platform/MessageBox.h"

#include "base/Log.h"
#include "platform/MessageBoxLayer.h"

namespace cocos2d {

namespace {
std::vector<MessageBoxCall>& calls()
{
    // Built on first use, so an alert raised during static initialisation still finds the list.
    static std::vector<MessageBoxCall> c;
    return c;
}
bool s_shown = false;
} // namespace

void MessageBox(const char* msg, const char* title)
{
    // A std::string must not be built from null.
    std::string m = msg ? msg : "", t = title ? title : "";
    calls().push_back({m, t});
    log("message box: %s%s%s", t.c_str(), t.empty() ? "" : ": ", m.c_str());
    if (s_shown) MessageBoxLayer::show(m, t);
}

const std::vector<MessageBoxCall>& getMessageBoxCalls() { return calls(); }
void clearMessageBoxCalls() { calls().clear(); }
void setMessageBoxesShown(bool shown) { s_shown = shown; }

} // namespace cocos2d

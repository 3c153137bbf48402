#include "platform/MessageBox.h"

#include <SDL.h>

#include "base/Log.h"

namespace cocos2d {

namespace {
std::vector<MessageBoxCall>& calls()
{
    static std::vector<MessageBoxCall> c;
    return c;
}
SDL_Window* s_window = nullptr;
} // namespace

void MessageBox(const char* msg, const char* title)
{
    std::string m = msg ? msg : "", t = title ? title : "";
    calls().push_back({m, t});
    if (!s_window) {
        log("message box: %s%s%s", t.c_str(), t.empty() ? "" : ": ", m.c_str());
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), s_window) != 0) {
        log("message box: %s%s%s (%s)", t.c_str(), t.empty() ? "" : ": ", m.c_str(), SDL_GetError());
    }
}

const std::vector<MessageBoxCall>& getMessageBoxCalls() { return calls(); }
void clearMessageBoxCalls() { calls().clear(); }
void setMessageBoxWindow(SDL_Window* window) { s_window = window; }

} // namespace cocos2d

// The engine's alert: a native message box with an OK button when a window is open; in a
// headless run the call is logged and remembered, so tests can assert what was shown.
#pragma once
#include <string>
#include <vector>

struct SDL_Window;

namespace cocos2d {

void MessageBox(const char* msg, const char* title);

struct MessageBoxCall {
    std::string msg;
    std::string title;
};
// Every call so far (headless or not), oldest first.
const std::vector<MessageBoxCall>& getMessageBoxCalls();
void clearMessageBoxCalls();
// The window that parents message boxes; null means headless. Set by the windowed view.
void setMessageBoxWindow(SDL_Window* window);

} // namespace cocos2d

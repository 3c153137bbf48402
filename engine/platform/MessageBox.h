// The engine's alert. With a window open it is the box of MessageBoxLayer, drawn in the window
// over every scene with an OK button; the call returns at once. In a headless run it is only
// logged. Either way the call is remembered, so tests can assert what was shown.
#pragma once
#include <string>
#include <vector>

namespace cocos2d {

void MessageBox(const char* msg, const char* title);

struct MessageBoxCall {
    std::string msg;
    std::string title;
};
// Every call so far (headless or not), oldest first.
const std::vector<MessageBoxCall>& getMessageBoxCalls();
void clearMessageBoxCalls();
// Whether boxes are drawn (a window is open: set by the windowed view; tests may set it too).
void setMessageBoxesShown(bool shown);

} // namespace cocos2d

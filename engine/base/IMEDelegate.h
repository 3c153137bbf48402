// A receiver of typed text: the text field being edited. The IMEDispatcher hands it what the
// window's text input produces (or what a test injects).
#pragma once
#include <string>

namespace cocos2d {

class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;
    // UTF-8 text typed or composed.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The Return (or Enter) key.
    virtual void insertReturn() = 0;
    // Another receiver took the keyboard, or it was closed.
    virtual void didDetachWithIME() {}
};

} // namespace cocos2d

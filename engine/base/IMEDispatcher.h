// Routes typed text to the one text field being edited. Attaching a receiver opens the view's
// keyboard (the window's SDL text input); detaching the last one closes it.
#pragma once
#include <string>

namespace cocos2d {

class IMEDelegate;

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // The previous receiver, if any, is told it lost the keyboard.
    void attach(IMEDelegate* delegate);
    // Only the attached receiver can detach; it is not told.
    void detach(IMEDelegate* delegate);
    IMEDelegate* getAttached() const { return _attached; }

    // From the view (or a test); nothing happens without a receiver.
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    void dispatchReturn();

private:
    IMEDispatcher() = default;
    IMEDelegate* _attached = nullptr;
};

} // namespace cocos2d

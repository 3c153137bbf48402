/*
 * Keeps at most one text receiver, forwards typed input to it and opens or closes the view's
 * keyboard to match.
 */
#include "base/IMEDispatcher.h"

#include "base/Director.h"
#include "base/IMEDelegate.h"
#include "platform/GLView.h"

namespace cocos2d {

namespace {

void setKeyboard(bool open)
{
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setIMEKeyboardState(open);
}

} // namespace

IMEDispatcher* IMEDispatcher::getInstance()
{
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::attach(IMEDelegate* delegate)
{
    if (delegate == _attached) return;
    IMEDelegate* previous = _attached;
    // Switched before the callback, so a previous receiver that calls detach on itself from there
    // changes nothing.
    _attached = delegate;
    if (previous) previous->didDetachWithIME();
    // Reads the member again, since the callback may have attached or detached a receiver;
    // attach(nullptr) ends up closing the keyboard.
    setKeyboard(_attached != nullptr);
}

void IMEDispatcher::detach(IMEDelegate* delegate)
{
    if (!delegate || delegate != _attached) return;
    _attached = nullptr;
    setKeyboard(false);
}

void IMEDispatcher::dispatchInsertText(const std::string& text)
{
    if (_attached && !text.empty()) _attached->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward()
{
    if (_attached) _attached->deleteBackward();
}

void IMEDispatcher::dispatchReturn()
{
    if (_attached) _attached->insertReturn();
}

} // namespace cocos2d

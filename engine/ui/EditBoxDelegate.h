// Told about the editing of an EditBox.
#pragma once
#include <string>

namespace cocos2d {
namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    // After typed text or a deletion (not after setText).
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    // Editing ended (Return, a touch elsewhere, or another box took the keyboard); comes after
    // editBoxEditingDidEnd.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

} // namespace ui
} // namespace cocos2d

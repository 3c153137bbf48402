// The family of the arena's three entry dialogs (create, password, find): a frame, one or two
// text fields, yes and no; the dialog is modal (it takes every touch while open), no closes
// it, yes sends the dialog's request with the arena's waiting box and leaves it open.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/CocosGUI.h"
#include "windows/WindowLayer.h"

class RoomEntryDialog : public WindowLayer {
public:
    static constexpr int kYes = 0;
    static constexpr int kNo = 1;
    static constexpr int kMaxChars = 32;
    static constexpr int kHintFontSize = 18;

    // Called once when the dialog closes itself (its no button).
    void setOnClose(std::function<void()> onClose) { _onClose = std::move(onClose); }
    // The arena's waiting box, the dialogs' only host.
    void showWaiting() override;
    // The room refused what yes asked: the typed password goes, so the next try does not
    // start from the refused one.
    void onRefused();

protected:
    // The frame and the yes and no buttons.
    bool initDialog(const char* frame);
    // A text field at an offset from the centre; masked for passwords. The hint (a key of the
    // language table, "" for none) says what to type while the field is empty.
    cocos2d::ui::EditBox* addField(float width, float dx, float dy, bool masked, int fontSize,
                                   const char* hintKey = "");
    virtual void onYes() = 0;
    void onButton(int actionId) override;

private:
    std::function<void()> _onClose;
    std::vector<cocos2d::ui::EditBox*> _maskedFields;
};

/*
 * Builds the common parts of the arena's entry dialogs, the frame, two buttons and text fields,
 * and routes the button presses. A subclass calls initDialog, adds its boxes with addField and
 * supplies onYes. Masked boxes are remembered as they are added, so a refusal can empty them
 * without the subclass's help.
 */
#include "lobby/RoomEntryDialog.h"

#include "common/ScreenId.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenLookup.h"
#include "shell/TextField.h"

USING_NS_CC;

void RoomEntryDialog::showWaiting()
{
    if (auto* arena = findOnScreen<WindowLayer>(kScreenArenaRoomList)) arena->showWaiting();
}

bool RoomEntryDialog::initDialog(const char* frame)
{
    if (!initWindow(true)) return false;
    if (Sprite* f = Sprite::create(frame)) {
        f->setPosition(fromCentre(0, 0));
        addChild(f, 5);
    }
    const char* yes = "comm/union/union_pop_up_box_yes.png";
    const char* no = "comm/union/union_creat_no.png";
    addButton(yes, yes, yes, kYes, fromCentre(-80, -80), 10);
    addButton(no, no, no, kNo, fromCentre(80, -80), 10);
    return true;
}

void RoomEntryDialog::onRefused()
{
    // Plain fields keep their text, so only the masked ones have to be typed again.
    for (ui::EditBox* box : _maskedFields) box->setText("");
}

ui::EditBox* RoomEntryDialog::addField(float width, float dx, float dy, bool masked, int fontSize, const char* hintKey)
{
    ui::EditBox* box = ui::EditBox::create(Size(width, 30), TextField::backgroundFor(Color3B::WHITE));
    // On failure nothing is added or remembered, so the caller has to allow for null.
    if (!box) return nullptr;
    box->setPosition(fromCentre(dx, dy));
    // The frame's pencil does not say what the field wants: the hint does, small enough to fit.
    box->setPlaceHolder(*hintKey ? getLocalizedText(hintKey).c_str() : "");
    box->setPlaceholderFontSize(kHintFontSize);
    box->setMaxLength(kMaxChars);
    // A size of 0 or less leaves the box's own default.
    if (fontSize > 0) box->setFontSize(fontSize);
    box->setFontColor(Color3B::WHITE);
    box->setPlaceholderFontColor(Color3B::WHITE);
    // Room passwords are typed masked, as the login's are.
    if (masked) {
        box->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
        _maskedFields.push_back(box);
    }
    addChild(box, 10);
    return box;
}

void RoomEntryDialog::onButton(int actionId)
{
    if (actionId == kYes) {
        onYes();
        return;
    }
    if (actionId == kNo) {
        if (_onClose) _onClose();
        // Cleared before removeFromParent, which may release the last reference and destroy this
        // dialog; no member may be touched after it.
        _onClose = nullptr;
        removeFromParent();
    }
}

// The arena's find dialog: a room number and a password.
#pragma once
#include "lobby/RoomEntryDialog.h"

class FindEnryRoomDialog : public RoomEntryDialog {
public:
    CREATE_FUNC(FindEnryRoomDialog);
    bool init() override;
    cocos2d::ui::EditBox* getNumberField() const { return _number; }
    cocos2d::ui::EditBox* getPasswordField() const { return _password; }

protected:
    void onYes() override;

private:
    FindEnryRoomDialog() = default;
    cocos2d::ui::EditBox* _number = nullptr;
    cocos2d::ui::EditBox* _password = nullptr;
};

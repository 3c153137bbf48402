// The arena's create dialog: an optional password, then an eight-seat room in two sides.
#pragma once
#include "lobby/RoomEntryDialog.h"

class CreateRoomDialog : public RoomEntryDialog {
public:
    CREATE_FUNC(CreateRoomDialog);
    bool init() override;
    cocos2d::ui::EditBox* getPasswordField() const { return _password; }

protected:
    void onYes() override;

private:
    CreateRoomDialog() = default;
    cocos2d::ui::EditBox* _password = nullptr;
};

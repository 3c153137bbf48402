// The password dialog of a password room the player touched in the arena list.
#pragma once
#include "lobby/RoomEntryDialog.h"

class EntryRoomPassDialog : public RoomEntryDialog {
public:
    CREATE_FUNC(EntryRoomPassDialog);
    bool init() override;
    void setRoomId(int roomId) { _roomId = roomId; }
    int getRoomId() const { return _roomId; }
    cocos2d::ui::EditBox* getPasswordField() const { return _password; }

protected:
    void onYes() override;

private:
    EntryRoomPassDialog() = default;
    int _roomId = -1;
    cocos2d::ui::EditBox* _password = nullptr;
};

/*
 * Asks for the password of the room set beforehand with setRoomId and sends both to the server
 * once the player confirms.
 */
#include "lobby/EntryRoomPassDialog.h"

#include "net/MessageCommand.h"

bool EntryRoomPassDialog::init()
{
    if (!initDialog("comm/pvp_room/pvp_room_create.png")) return false;
    _password = addField(180, 22, 34, true, 30, "RoomPasswordHint");
    return true;
}

void EntryRoomPassDialog::onYes()
{
    showWaiting();
    MessageCommand::getInstance()->SendUserEnterRoom(_roomId, _password ? _password->getText() : "");
}

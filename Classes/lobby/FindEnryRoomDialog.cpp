/*
 * Takes a room number and a password from the player, turns the typed number into an id with
 * RoomRules and asks the server to enter that room.
 */
#include "lobby/FindEnryRoomDialog.h"

#include "lobby/RoomRules.h"
#include "net/MessageCommand.h"

USING_NS_CC;

bool FindEnryRoomDialog::init()
{
    if (!initDialog("comm/pvp_room/pvp_room_search.png")) return false;
    _number = addField(180, 35, 70, false, 0);
    if (_number) _number->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    _password = addField(180, 35, 0, true, 30);
    if (_password) _password->setInputMode(ui::EditBox::InputMode::EMAIL_ADDRESS);
    return true;
}

void FindEnryRoomDialog::onYes()
{
    showWaiting();
    // A field that could not be created counts as empty text.
    const int number = RoomRules::readRoomNumber(_number ? _number->getText() : "");
    MessageCommand::getInstance()->SendUserEnterRoom(number, _password ? _password->getText() : "");
}

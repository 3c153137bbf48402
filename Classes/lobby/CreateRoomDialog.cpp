/*
 * Builds the password form and turns its yes button into a create request.
 */
#include "lobby/CreateRoomDialog.h"

#include "net/MessageCommand.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

bool CreateRoomDialog::init()
{
    if (!initDialog("comm/pvp_room/pvp_room_create.png")) return false;
    setButtonsAdvanceGuide(true);
    _password = addField(200, 30, 34, true, 30, "RoomNewPasswordHint");
    if (_password) _password->setInputMode(ui::EditBox::InputMode::EMAIL_ADDRESS);
    return true;
}

void CreateRoomDialog::onYes()
{
    showWaiting();
    // Set before the request, so that CreateRoomLayer, which reads this field in init, starts with
    // eight seats.
    battleRoomInfo.seatLayout = 1;
    MessageCommand::getInstance()->SendUserCreateRoom("", _password ? _password->getText() : "", 0);
}

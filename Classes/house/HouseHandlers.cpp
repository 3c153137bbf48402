#include "house/HouseHandlers.h"

#include <string>

#include "Game.pb.h"
#include "house/MailLayer.h"
#include "house/WinHouseLayer.h"
#include "net/PlayerInfo.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "windows/WindowLayer.h"

namespace game = com::Qandorix::protocol::game;

namespace {
void showHouseKey(const char* key)
{
    showMessageOnScreen(getLocalizedText(key));
}

// The three mail replies: a refusal is shown with its code, a success shows the mail again.
void onMailResult(int result)
{
    hideWaitingOnAllScreens();
    if (result != 0) {
        const std::string text = getLocalizedText("OperationFailed") + "(ID:" + std::to_string(result) + ")";
        showTextOnScreens(text.c_str());
        return;
    }
    if (MailLayer* mail = WindowLayer::findOpenWindow<MailLayer>()) mail->refreshMailList();
}
} // namespace

void onHeroRecruitAck(const game::ProtocolHeroRecruitAck_2005& ack)
{
    hideWaitingOnAllScreens();
    switch (ack.field1()) {
    case 0:
        // With every hero entry taken the record cannot keep the hero: the player is told so
        // instead of being told a success the house will not show.
        showHouseKey(playerInfo.addHero(ack.field2()) ? "RecruitmentSuccess" : "OperationFailed");
        if (WinHouseLayer* house = WindowLayer::findOpenWindow<WinHouseLayer>()) house->onHeroRecruited();
        break;
    case 1: showHouseKey("UserError"); break;
    case 2: showHouseKey("HeroesNotExist"); break;
    case 3: showHouseKey("LevelIsNotEnough"); break;
    case 4: showHouseKey("HasRecruited"); break;
    case 5: showHouseKey("GemIsInsufficient"); break;
    case 6: showHouseKey("VIPLevelIsNotEnough"); break;
    default: break;
    }
}

void onOpenMailAck(const game::ProtocolOpenMailPacketAck_3101& ack)
{
    onMailResult(ack.field1());
}

void onDeleteMailEcho(const game::ProtocolDeleteMailPacket_3102& echo)
{
    onMailResult(echo.field1());
}

void onDeleteMailAck(const game::ProtocolDeleteMailPacketAck_3103& ack)
{
    onMailResult(ack.field1());
}

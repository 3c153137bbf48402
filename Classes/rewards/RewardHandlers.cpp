/*
 * Applies the server's reward replies to the screen. A handler whose reply has a result code
 * passes it to showRefusal before it marks a window, removes a badge or shows a reward, and stops
 * if the code is not zero. The town overlay and the reward windows are looked up when the reply
 * arrives, since the player may have closed them while waiting. The leaderboard and notice replies
 * have no code checked here: their texts go into globals first, and then the screen is told.
 */
#include "rewards/RewardHandlers.h"

#include <cstdint>

#include "Game.pb.h"
#include "ProtocolMessageId.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "rewards/CastleLayer.h"
#include "rewards/DailyGiftLayer.h"
#include "rewards/DailyPrivilegeLayer.h"
#include "rewards/DailySignInLayer.h"
#include "rewards/HeroLeaderLayer.h"
#include "rewards/OnlineGiftLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// A reply's texts for codes 1 to 7 and above: "" none, "!" the wrong text of the code.
struct ResultTexts {
    int msgId;
    // Code c uses index c - 1, and index 7 serves code 8 and everything above it.
    const char* texts[8];
};
// A message without a row here gets an empty text, so its refusals stop the handler without
// showing anything.
const ResultTexts kResultTexts[] = {
    {ID_ProtocolSignInAck_2101,
     {"RegistrationFailed", "Checked", "RegistrationRewardError", "ItemNotExist", "BackpackFull", "OperationFailed",
      "OperationFailed", "OperationFailed"}},
    {ID_ProtocolGetWeekGiftAck_2103,
     {"UserError", "FailureToReceive", "HasAlreadyReceived", "BackpackFull", "OperationFailed", "OperationFailed",
      "OperationFailed", "OperationFailed"}},
    {ID_ProtocolGetActiveGiftAck_2105,
     {"", "FailureToReceive", "FailureToReceive", "HasAlreadyReceived", "BackpackFull", "!", "!", "!"}},
    {ID_ProtocolExchangeProductAck_2107,
     {"UserError", "ItemNotExist", "JusticeValueLess", "LackOfHonor", "ItemNotExist", "BackpackFull", "", ""}},
    {ID_ProtocolBuyEveryDaySpacilProductAck_2111,
     {"", "ItemNotExist", "GemIsInsufficient", "ItemNotExist", "BackpackFull", "", "", ""}},
    {ID_ProtocolGetBillBoardGiftPacketAck_5007, {"", "HasAlreadyReceived", "Absent", "", "", "", "", ""}},
};

// The town overlay's badges of the four reward buttons.
constexpr int kBadgeSignIn = 1;
constexpr int kBadgeWeeklyGift = 2;
constexpr int kBadgeSpecialOffers = 3;
constexpr int kBadgeOnlineGift = 4;

WindowLayer* townOverlay()
{
    return findOnScreen<WindowLayer>(kTagTownOverlay);
}

// The reply's refusal on screen; false for success (code 0).
bool showRefusal(int msgId, int result)
{
    if (result == 0) return false;
    const std::string text = rewardResultText(msgId, result);
    // A code without a text is still a refusal: the caller must stop although nothing is shown, as
    // with code 1 of the online gift.
    if (text.empty()) return true;
    // The online gift's unknown codes go to every screen as a plain text.
    if (msgId == ID_ProtocolGetActiveGiftAck_2105 && static_cast<uint32_t>(result) >= 6)
        showTextOnScreens(text.c_str());
    else
        showMessageOnScreen(text);
    return true;
}
} // namespace

std::string rewardResultText(int msgId, int result)
{
    // Zero must leave here, because code - 1 below would wrap round and index far outside the
    // table.
    if (result == 0) return "";
    const uint32_t code = static_cast<uint32_t>(result);
    for (const ResultTexts& row : kResultTexts) {
        if (row.msgId != msgId) continue;
        // Code 3 reads index 2 and code 9 reads index 7. Code -1 is 4294967295 when unsigned, so
        // it reads index 7 as well.
        const char* key = row.texts[code >= 8 ? 7 : code - 1];
        // The marker is no language key, so it is caught before the lookup. The number is printed
        // from the signed result, so -1 appears as -1.
        if (key[0] == '!') return getLocalizedText("Wrong") + "(ID:" + std::to_string(result) + ")";
        return key[0] ? getLocalizedText(key) : std::string();
    }
    return "";
}

void onSignInAck(const game::ProtocolSignInAck_2101& ack)
{
    hideWaitingOnAllScreens();
    WindowLayer* town = townOverlay();
    // The town's waiting sign and dimming go before the result is examined, so a refused sign-in
    // also gives the screen back to the player.
    if (town) {
        town->hideWaiting();
        town->hideDimBackground();
    }
    // showRefusal stands first in the condition so that a refusal is shown even when there is no
    // town overlay.
    if (showRefusal(ID_ProtocolSignInAck_2101, ack.field1()) || !town) return;
    // The mark uses the day in the reply and does not reread the player's signed-day bits.
    if (auto* window = WindowLayer::findOpenWindow<DailySignInLayer>()) window->markSignedDay(ack.field2());
    town->removeBadge(kBadgeSignIn);
    town->showGemReward(ack.field5());
}

void onGetWeekGiftAck(const game::ProtocolGetWeekGiftAck_2103& ack)
{
    hideWaitingOnAllScreens();
    if (showRefusal(ID_ProtocolGetWeekGiftAck_2103, ack.field1())) return;
    if (WindowLayer* town = townOverlay()) {
        if (auto* window = WindowLayer::findOpenWindow<DailyGiftLayer>()) window->onWeekGiftAck(ack.field2());
        town->removeBadge(kBadgeWeeklyGift);
    }
    // This message is outside the town check, so a successful claim is confirmed even when the
    // overlay is gone.
    showMessageOnScreen(getLocalizedText("ReceiveSuccess"));
}

void onGetActiveGiftAck(const game::ProtocolGetActiveGiftAck_2105& ack)
{
    hideWaitingOnAllScreens();
    if (showRefusal(ID_ProtocolGetActiveGiftAck_2105, ack.field1())) return;
    if (WindowLayer* town = townOverlay()) {
        if (auto* window = WindowLayer::findOpenWindow<OnlineGiftLayer>()) window->onActiveGiftAck();
        town->removeBadge(kBadgeOnlineGift);
    }
    showMessageOnScreen(getLocalizedText("SuccessfulOperation"));
}

void onExchangeProductAck(const game::ProtocolExchangeProductAck_2107& ack)
{
    hideWaitingOnAllScreens();
    if (showRefusal(ID_ProtocolExchangeProductAck_2107, ack.field1())) return;
    WindowLayer* town = townOverlay();
    if (!town) return;
    if (auto* window = WindowLayer::findOpenWindow<CastleLayer>()) {
        window->showExchangeSuccess();
        window->refreshPoints();
    }
    // The panel is refreshed whether or not the exchange window is still open.
    town->refreshPlayerPanel();
}

void onBuyEveryDaySpacilProductAck(const game::ProtocolBuyEveryDaySpacilProductAck_2111& ack)
{
    hideWaitingOnAllScreens();
    WindowLayer* town = townOverlay();
    if (showRefusal(ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack.field1()) || !town) return;
    town->removeBadge(kBadgeSpecialOffers);
    if (auto* window = WindowLayer::findOpenWindow<DailyPrivilegeLayer>()) window->showBuySuccess();
}

void onGetGameBillBoardAck(const game::ProtocolGetGameBillBoardPacketAck_5005& ack)
{
    // The texts are stored before the window is told, because onBillboardReceived reads them from
    // these globals. They are kept with the window closed too, and the next opening draws them.
    billboardFirstText = ack.field2();
    billboardSecondText = ack.field3();
    if (auto* window = WindowLayer::findOpenWindow<HeroLeaderLayer>()) window->onBillboardReceived();
}

void onGetBillBoardGiftAck(const game::ProtocolGetBillBoardGiftPacketAck_5007& ack)
{
    if (showRefusal(ID_ProtocolGetBillBoardGiftPacketAck_5007, ack.field1())) return;
    if (WindowLayer* town = townOverlay()) town->showGemReward(ack.field2());
}

void onPlayerSystemNotice(const game::ProtocolPlayerSystemNotice_7004& notice)
{
    // showNotice gets no argument, so the text has to be in the global first.
    systemNotice = notice.field1();
    if (WindowLayer* town = townOverlay()) town->showNotice();
}

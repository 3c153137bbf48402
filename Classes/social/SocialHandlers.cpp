/*
 * Takes the server's friend, chat and challenge messages, writes what they carry into process-wide
 * state, and then notifies the windows that are open. State is stored before a window is called,
 * because the calls pass no data along. The gift, chat, add and delete replies first lift the
 * waiting display on all screens, whether the request succeeded or failed.
 */
#include "social/SocialHandlers.h"

#include "Game.pb.h"
#include "common/ScreenId.h"
#include "common/StringHelpers.h"
#include "net/GameGlobals.h"
#include "net/MaskedSlotSync.h"
#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"
#include "shell/EventLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "social/AddNewFriendLayer.h"
#include "social/FriendLayer.h"
#include "windows/WindowLayer.h"

namespace game = com::Qandorix::protocol::game;

void onPlayerFriendDataSync(const game::ProtocolPlayerFriendDataSyncPacket_1054& sync)
{
    if (sync.field1() != 0) return;
    // slot is the friend slot to overwrite and k the entry of field3 that fills it, so the two
    // must not be swapped. The bound passed is the last slot index, not the slot count.
    applyMaskedSlotSync(sync.field2(), sync.field3_size(), _PlayerInfo::kFriendSlots - 1, [&](int slot, int k) {
        const game::ProtocolPlayerFriendDataInfo& e = sync.field3(k);
        _PlayerFriendInfo f;
        f.playerId = e.field1();
        f.value4 = e.field4();
        f.value2 = e.field2();
        f.setName(e.field6());
        f.sex = e.field3();
        f.value5 = e.field5();
        playerInfo.storeFriend(slot, f);
    });
    // Called once after the whole walk rather than per slot, so the window is not told of a
    // half-applied packet.
    if (FriendLayer* window = WindowLayer::findOpenWindow<FriendLayer>()) window->onFriendListSync();
}

void onPlayerFriendGiftAck(const game::ProtocolPlayerFriendGiftPacketAck_1056& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showMessageOnScreen(getLocalizedText("OperationFailed"));
        return;
    }
    showMessageOnScreen(getLocalizedText("SuccessfulOperation"));
    if (FriendLayer* window = WindowLayer::findOpenWindow<FriendLayer>()) window->onFriendGiftAck();
}

void onPlayerChatMessageAck(const game::ProtocolPlayerChatMessageAck_1071& line)
{
    hideWaitingOnAllScreens();
    _MessageInfo m;
    m.kind = line.field1();
    m.name = utf8Prefix(line.field6(), kChatNameMaxBytes);
    m.text = utf8Prefix(line.field7(), kChatTextMaxBytes);
    addRecentChatMessage(m);
    // Every screen with a chat preview, and the chat window open over it.
    for (cocos2d::Node* screen : screensOnScene())
        if (auto* window = dynamic_cast<WindowLayer*>(screen)) window->onChatMessage();
}

void onAddNewFriendAck(const game::ProtocolAddNewFriendRequestAck_1113& ack)
{
    hideWaitingOnAllScreens();
    showMessageOnScreen(getLocalizedText(ack.field1() != 0 ? "HasBeenAdded" : "SuccessfulOperation"));
    // After a refusal the dialog is not told of any added friend.
    if (ack.field1() != 0) return;
    if (FriendLayer* window = WindowLayer::findOpenWindow<FriendLayer>())
        if (AddNewFriendLayer* dialog = window->getAddFriendDialog()) dialog->onFriendAdded();
}

void onDeleteFriendAck(const game::ProtocolDeleteFriendRequestAck_1119& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        const std::string text = getLocalizedText("Wrong") + "(ID:" + std::to_string(ack.field1()) + ")";
        showTextOnScreens(text.c_str());
        return;
    }
    // This reply changes no friend slot itself; onPlayerFriendDataSync writes the slots and tells
    // the friend window.
    showMessageOnScreen(getLocalizedText("DeleteSuccessfully"));
}

void onPlayerChallengeAck(const game::ProtocolPlayerChallengePacketAck_5014& invitation)
{
    // While one invitation is pending a further one is dropped, so it cannot replace the name and
    // id of the challenger being answered.
    if (invitation.field1() != 0 || challengePending != 0) return;
    challengerName = utf8Prefix(invitation.field4(), kChatNameMaxBytes);
    challengerId = invitation.field2();
    // The countdown needs an event layer on screen; without one the invitation is still marked
    // pending below.
    if (auto* events = findOnScreen<EventLayer>(kTagEventLayer)) events->setChallengeCountdown(EventLayer::kChallengeFrames);
    challengePending = 1;
}

// Two players on one play server over loopback: one plays the game's own client by touch from the
// first screen into the town, the other speaks the wire as a client does. They become friends by
// name, chat on the world and friend channels (each line shows on the other's side), one gives
// the other an item that lands in the backpack, and a challenge accepted on the town's
// invitation sends both into one room.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <functional>

#include "FramePlayerKit.h"
#include "ServerRoadTestKit.h"
#include "TempFolder.h"
#include "TownTestKit.h"
#include "login/CreateRoleLayer.h"
#include "net/GameGlobals.h"
#include "shell/MenuButtonSprite.h"
#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "social/AddNewFriendLayer.h"
#include "social/ChatDialogLayer.h"
#include "social/ChatSendGate.h"
#include "social/FriendLayer.h"
#include "social/SocialScenes.h"
#include "town/MenuButtonLayer.h"
#include "windows/ChatBoardLayer.h"

USING_NS_CC;

namespace {
class SocialRoad : public ServerRoadTest, protected FramePlayerKit {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerSocialScenes();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        kitServer = server.get();
        kitData = data.path();
        useServerForStartup();
        ChatSendGate::setClock(Clock([this] { return chatSeconds * 1000000; }));
        lastChatSendTime = 0;
        recentChatList.clear();
    }
    void TearDown() override
    {
        stopServer();
        ChatSendGate::setClock(Clock());
        lastChatSendTime = 0;
        recentChatList.clear();
        ServerRoadTest::TearDown();
    }

    // The first screen to the town of a new role, by touch (one-key registration).
    void enterTheTown(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(registerANewPlayer(name));
        // Past the new player's guide, whose overlay would take the touches.
        guideClosed = 1;
        runningScene()->removeChildByTag(kTagGuideLayer);
    }
    static MainMenuExtLayer* overlay() { return screenByTag<MainMenuExtLayer>(kTagTownOverlay); }
    void closeMessageBox()
    {
        if (!overlay()->getMessageBox()) return;
        overlay()->closeMessageDialog();
        step(30);
    }
    // A window of the town by its control: the chat button or the first bar's friends cell.
    template <class T>
    T* openByTouch(int feature)
    {
        if (feature == kScreenChatDialog) {
            tapAt(centreOf(overlay()->getChatButton()));
        } else {
            Node* cell = overlay()->getMenuBar1()->getChildByTag(6);
            EXPECT_TRUE(cell);
            if (!cell) return nullptr;
            tapAt(centreOf(cell));
        }
        stepUntil([&] { return overlay()->getPopupAs<T>(feature) != nullptr; }, 60);
        step(30);
        return overlay()->getPopupAs<T>(feature);
    }
    void closeWindows()
    {
        overlay()->closeAllPopups();
        step(30);
    }
    static bool boardShows(const ChatBoardLayer* board, const std::string& text)
    {
        for (const auto& m : board->getMessages())
            if (m.text == text) return true;
        return false;
    }
    // Frames for the wire player until one of the id came (syncs applied on the way).
    bool peerGets(Player& p, int msgId, ReceivedFrame* got = nullptr)
    {
        // The answer crosses two real connections: on a loaded machine it may take longer than
        // the frames alone, so the wait also runs on to a wall-clock bound.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int round = 0; round < 20 || std::chrono::steady_clock::now() < until; ++round) {
            step(5);
            if (round >= 20) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (const ReceivedFrame& f : drain(p))
                if (f.msgId == msgId) {
                    if (got) *got = f;
                    return true;
                }
        }
        return false;
    }

    int64_t chatSeconds = 1700000000;
};

TEST_F(SocialRoad, TwoPlayersBefriendChatGiveAndGoIntoAChallengeTogether)
{
    enterTheTown("Scout");
    if (HasFatalFailure()) return;
    Player pip = join("Pip");
    ASSERT_GT(pip.id, 0);

    // Befriend by name: the friend window's add dialog.
    FriendLayer* friends = openByTouch<FriendLayer>(kScreenFriends);
    ASSERT_TRUE(friends);
    tapAt(centreOf(friends->getButton(FriendLayer::kActionAddFriend)));
    AddNewFriendLayer* add = friends->getAddFriendDialog();
    ASSERT_TRUE(add);
    add->getNameField()->setText("Pip");
    tapAt(centreOf(add->getButton(AddNewFriendLayer::kActionYes)));
    ASSERT_TRUE(stepUntil([&] { return friends->getFriendList()->getItemCount() == 1; }, 600)) << log.text();
    EXPECT_EQ(playerInfo.friends[friends->getFriendList()->getItem(0)->itemId].getName(), "Pip");
    ASSERT_TRUE(peerGets(pip, ID_ProtocolPlayerFriendDataSyncPacket_1054));
    EXPECT_GE(friendIn(pip, playerInfo.playerId), 0) << "Pip is told too";
    tapAt(centreOf(add->getButton(AddNewFriendLayer::kActionNo)));
    closeMessageBox();
    closeWindows();

    // Pip's world line shows on Scout's town board; Scout's line reaches Pip.
    chat(pip, 1, "hello from Pip");
    ASSERT_TRUE(stepUntil([&] { return boardShows(overlay()->getChatBoard(), "hello from Pip"); }, 600));
    EXPECT_EQ(lines(drain(pip)).size(), 1u) << "Pip's own line comes back to Pip";
    ChatDialogLayer* chatWindow = openByTouch<ChatDialogLayer>(kScreenChatDialog);
    ASSERT_TRUE(chatWindow);
    chatWindow->getEditBox()->setText("hello from Scout");
    tapAt(centreOf(chatWindow->getButton(ChatDialogLayer::kActionSend)));
    ReceivedFrame f;
    ASSERT_TRUE(peerGets(pip, ID_ProtocolPlayerChatMessageAck_1071, &f));
    auto line = parseBody<game::ProtocolPlayerChatMessageAck_1071>(f);
    EXPECT_EQ(line.field7(), "hello from Scout");
    EXPECT_EQ(line.field6(), "Scout");

    // The friend channel both ways.
    server->advance(std::chrono::seconds(5));
    chatSeconds += 5;
    tapAt(centreOf(chatWindow->getButton(ChatDialogLayer::kTabFriend)));
    tapAt(centreOf(chatWindow->getFriendList()->getItem(0)->node));
    chatWindow->getEditBox()->setText("just for Pip");
    tapAt(centreOf(chatWindow->getButton(ChatDialogLayer::kActionSend)));
    ASSERT_TRUE(peerGets(pip, ID_ProtocolPlayerChatMessageAck_1071, &f));
    line = parseBody<game::ProtocolPlayerChatMessageAck_1071>(f);
    EXPECT_EQ(line.field1(), 4);
    EXPECT_EQ(line.field7(), "just for Pip");
    chat(pip, 4, "just for Scout", playerInfo.playerId);
    ASSERT_TRUE(stepUntil([&] { return boardShows(chatWindow->getMessageBoard(), "just for Scout"); }, 600))
        << "the friend tab shows Pip's line";
    closeWindows();

    // A gift from Pip lands in Scout's backpack.
    pip = stock(std::move(pip), {{0, Product{104, 3, 2, 0}}});
    game::ProtocolPlayerFriendGiftPacket_1055 gift;
    gift.set_field1(0);
    gift.set_field2(playerInfo.playerId);
    ASSERT_TRUE(pip.client->send(ID_ProtocolPlayerFriendGiftPacket_1055, gift));
    auto holds = [] {
        for (int s = 0; s < _PlayerInfo::kProductSlots; ++s)
            if (playerInfo.products[s].productId == 104 && playerInfo.products[s].kind == 3) return true;
        return false;
    };
    ASSERT_TRUE(stepUntil(holds, 600)) << log.text();

    // Pip challenges Scout; Scout accepts on the town's invitation: both are sent into one room.
    game::ProtocolPlayerChallengePacketReq_5013 challenge;
    challenge.set_field1(pip.id);
    challenge.set_field2(playerInfo.playerId);
    ASSERT_TRUE(pip.client->send(ID_ProtocolPlayerChallengePacketReq_5013, challenge));
    ASSERT_TRUE(stepUntil([&] { return overlay()->getInvitationDialog() != nullptr; }, 600)) << log.text();
    Node* accept = nullptr;
    std::function<void(Node*)> find = [&](Node* n) {
        for (Node* c : n->getChildren()) {
            if (dynamic_cast<MenuItem*>(c) && c->getTag() == MainMenuExtLayer::kAcceptTag) accept = c;
            find(c);
        }
    };
    find(overlay()->getInvitationDialog());
    ASSERT_TRUE(accept);
    tapAt(centreOf(accept));
    ASSERT_TRUE(peerGets(pip, ID_ProtocolPlayerChallengeFightPacket_5016, &f)) << log.text();
    auto fight = parseBody<game::ProtocolPlayerChallengeFightPacket_5016>(f);
    EXPECT_EQ(fight.field1(), 0);
    EXPECT_EQ(fight.field5(), pip.id);
    EXPECT_EQ(fight.field6(), playerInfo.playerId);
    EXPECT_TRUE(log.contains("accepted the challenge of " + std::to_string(pip.id)));
}
} // namespace

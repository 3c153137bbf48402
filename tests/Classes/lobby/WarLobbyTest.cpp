// The friend-war and boss-war lobbies over the town: the game type and the first page asked for
// on opening, the page buttons (never before page 0, no end after), the room buttons that only
// say "PhysicalEnough", the empty room list, and the close button.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "ProtocolMessageId.h"
#include "TownTestKit.h"
#include "lobby/BossWarLayer.h"
#include "lobby/FriendWarLayer.h"
#include "net/GameGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/LocalizedText.h"

// Opens the two war lobbies as popups over the town and checks what they ask of the server and
// what they leave alone. The tests read the sent frames, the overlay's waiting and message boxes,
// and the lobby's own page counter. Sent frames and the waiting box outlast the step that caused
// them, so a test clears both before an action whose effect it wants to see alone. Apart from one
// rooms answer, no reply is delivered, so the paging is the client's own count.
USING_NS_CC;

namespace game = com::Qandorix::protocol::game;

namespace {
struct LobbyCase {
    int tag;
    int gameType;
    // Expected as field3 of the room-list request, where it tells the two lobbies apart; the page
    // goes in field2.
    int listType;
    const char* background;
};
const LobbyCase kLobbies[] = {
    {kScreenFriendWar, kGameTypeCoopPve, 2, "friends_war.png"},
    {kScreenBossWar, kGameTypeBossWar, 3, "boss_war.png"},
};

class WarLobbyTest : public TownTest {
protected:
    // Opens a town only if there is none yet, so a test may prepare its own and clear the sent
    // frames before the lobby adds its request.
    WarLobbyLayer* openLobby(int tag)
    {
        if (!overlay()) openTown();
        overlay()->openFeature(tag);
        HeadlessDirector::step(20);
        return overlay()->getPopupAs<WarLobbyLayer>(tag);
    }
    // The pages the room-list requests sent since the last call asked for, with their list type.
    std::vector<std::pair<int, int>> pagesAsked()
    {
        // takeSent() hands the frames over and empties the record. Calling this and ignoring the
        // result therefore clears old requests, but frames of other kinds are lost with them.
        std::vector<std::pair<int, int>> pages;
        for (const SentFrame& f : takeSent()) {
            if (f.msgId != ID_ProtocolGetRoomList_1023) continue;
            game::ProtocolGetRoomList_1023 request;
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &request));
            EXPECT_EQ(request.field1(), playerInfo.playerId);
            pages.emplace_back(request.field2(), request.field3());
        }
        return pages;
    }
    // No answer comes to take the waiting box down, so a box left from one request would be
    // mistaken for the next one's.
    void closeWaiting()
    {
        overlay()->hideWaiting();
    }
};
} // namespace

TEST_F(WarLobbyTest, OpeningALobbySetsTheGameTypeAndAsksForTheFirstPage)
{
    for (const LobbyCase& c : kLobbies) {
        // Set to a type neither lobby uses, so that a match below can only come from opening the
        // lobby.
        GameType = kGameTypePveStage;
        openTown();
        // Drops what opening the town sent, so the request found below is the lobby's own.
        takeSent();
        WarLobbyLayer* lobby = openLobby(c.tag);
        ASSERT_TRUE(lobby) << c.tag;
        EXPECT_EQ(GameType, c.gameType) << c.tag;
        EXPECT_EQ(pagesAsked(), (std::vector<std::pair<int, int>>{{0, c.listType}})) << c.tag;
        EXPECT_TRUE(overlay()->getWaitingBox()) << "the overlay's waiting box";
        EXPECT_EQ(lobby->getPage(), 0);
        ASSERT_TRUE(lobby->getRoomList());
        EXPECT_EQ(lobby->getRoomList()->getItemCount(), 0u);
        EXPECT_EQ(lobby->getRoomList()->getWindowId(), kScreenArenaRoomList);
        bool background = false;
        for (Node* child : lobby->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child))
                background |= s->getTexture() && s->getTexture()->getPath().find(c.background) != std::string::npos;
        EXPECT_TRUE(background) << c.background;
        EXPECT_EQ(lobby->getButton(WarLobbyLayer::kActionPreviousPage)->getNormalImage(),
                  "comm/friends_war/friends_war_left1.png")
            << "both lobbies use the friend war's page pictures";

        // A rooms answer fills only the arena's list.
        game::ProtocolGetRoomListAck_1024 rooms;
        rooms.set_field1(0);
        rooms.set_field2(1);
        game::ProtocolRoomDataInfo* room = rooms.add_field3();
        room->set_field1(12);
        room->set_field2(0);
        room->set_field3(0);
        room->set_field4(4);
        room->set_field5(1);
        room->set_field6(0);
        room->set_field7(0);
        room->set_field8(1);
        // The answer holds one complete room, so the list staying at 0 shows that the lobby
        // ignores it, not that there was nothing to add.
        deliver(ID_ProtocolGetRoomListAck_1024, rooms);
        EXPECT_EQ(lobby->getRoomList()->getItemCount(), 0u);
        // Takes the town down, so the second lobby starts from a fresh one and not beside the
        // first.
        HeadlessDirector::reset();
    }
}

TEST_F(WarLobbyTest, PageButtonsAskForTheNextAndPreviousPagesNeverBeforeTheFirst)
{
    WarLobbyLayer* lobby = openLobby(kScreenFriendWar);
    ASSERT_TRUE(lobby);
    // Clears the request for page 0 that opening the lobby sent. Otherwise the first tap, which
    // must ask for nothing, would seem to have sent it.
    pagesAsked();
    closeWaiting();
    struct PageCase {
        int action;
        int page;     // after the tap
        bool asked;   // a request and a waiting box
    };
    // Each row starts from the page the row before left: 0, 1, 2, 1, 0, 0. Going back from page 0
    // sends nothing and shows no waiting box, both at the start and after paging there and back.
    const PageCase kTaps[] = {
        {WarLobbyLayer::kActionPreviousPage, 0, false},
        {WarLobbyLayer::kActionNextPage, 1, true},
        {WarLobbyLayer::kActionNextPage, 2, true},
        {WarLobbyLayer::kActionPreviousPage, 1, true},
        {WarLobbyLayer::kActionPreviousPage, 0, true},
        {WarLobbyLayer::kActionPreviousPage, 0, false},
    };
    for (const PageCase& t : kTaps) {
        tapAt(centreOf(lobby->getButton(t.action)));
        EXPECT_EQ(lobby->getPage(), t.page);
        const auto asked = pagesAsked();
        EXPECT_EQ(asked.size(), t.asked ? 1u : 0u) << "to page " << t.page;
        if (t.asked && !asked.empty()) {
            EXPECT_EQ(asked[0], std::make_pair(t.page, 2));
        }
        EXPECT_EQ(overlay()->getWaitingBox() != nullptr, t.asked) << "to page " << t.page;
        closeWaiting();
        EXPECT_EQ(lobby->getButton(t.action)->getState(), 0) << "released";
    }
    // Called directly, without taps, starting from page 0. The counter goes up on each call,
    // whether or not an answer has come.
    for (int i = 0; i < 40; ++i) lobby->changePage(WarLobbyLayer::kActionNextPage);
    EXPECT_EQ(lobby->getPage(), 40) << "no last page";
    // A value that is not one of the two page actions leaves the page as it is.
    lobby->changePage(7);
    EXPECT_EQ(lobby->getPage(), 40);
}

TEST_F(WarLobbyTest, RoomButtonsOnlySayPhysicalEnoughAndCloseGoesBackToTheTown)
{
    WarLobbyLayer* lobby = openLobby(kScreenBossWar);
    ASSERT_TRUE(lobby);
    closeWaiting();
    takeSent();
    for (int action : {WarLobbyLayer::kActionCreateRoom, WarLobbyLayer::kActionFindRoom, WarLobbyLayer::kActionQuickJoin}) {
        tapAt(centreOf(lobby->getButton(action)));
        ASSERT_TRUE(overlay()->getMessageBox()) << action;
        EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("PhysicalEnough"));
        overlay()->closeMessageDialog();
        // The box has to be gone before the next button, or it would take the place of that
        // button's own message and the check would prove nothing.
        HeadlessDirector::step(20);
    }
    // Checked once after the loop, so it covers all three buttons.
    EXPECT_TRUE(takeSent().empty()) << "nothing asked of the server";
    EXPECT_EQ(GameType, kGameTypeBossWar);

    tapAt(centreOf(lobby->getButton(WarLobbyLayer::kActionClose)));
    HeadlessDirector::step(20);
    EXPECT_EQ(overlay()->getPopup(kScreenBossWar), nullptr);
    EXPECT_EQ(GameType, kGameTypeBossWar) << "the game type stays";
}

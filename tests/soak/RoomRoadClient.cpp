// One player of the two-player room road, as a process of its own (the client's state is one
// per process), driven like the soak's players: settings from the environment (QZ_ROAD_*), lines
// in on standard input and out on descriptor 3. It registers a new role by touch and goes to the
// arena; the first player creates a room and chooses the canyon map (the one with monsters), the
// second finds the room by its number and gets ready, and the first starts. In the battle both
// fight the monsters by touch and report what they see.
//   in:  "room N"   the room to find             out: "room N"            the room it created
//        "chat"     send a quick-chat phrase          "battle S"          its battle runs, on seat S
//        "leave"    quit the battle                   "monster M C R"     monster M appeared on cell C, R
//        "quit"                                       "hit M"             monster M's HP bar went down
//                                                     "bubble S TEXT"     a chat bubble over seat S's tank
//                                                     "gone S"            seat S's tank left the screen
//                                                     "result won|lost"   the end's banner
//                                                     "left"              it left the battle
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "BattleRoadKit.h"
#include "ChildClient.h"
#include "ScriptedPlayer.h"
#include "ServerRoadTestKit.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "battle/InputLayer.h"
#include "entities/TankSprite.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/FindEnryRoomDialog.h"
#include "lobby/SelectMapLayer.h"
#include "net/PlayerInfo.h"
#include "effects/EffectSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {
// The canyon: pvp.csv row 2, a shooting map whose level brings monsters.
constexpr int kMonsterMap = 2;
// The banners the battle shows at its end.
constexpr int kWinBanner = 1100;
constexpr int kLoseBanner = 1101;

class RoomRoadClient : public ChildClient {
protected:
    RoomRoadClient() : ChildClient("QZ_ROAD_") {}
    void SetUp() override
    {
        ChildClient::SetUp();
        useBattleSources(1000 + index);
        useServerForStartup();
    }
    void TearDown() override
    {
        // The log goes to the client's log file, which the road shows when something failed.
        flushLog();
        putBackBattleSources();
        stopServer();
        ServerRoadTest::TearDown();
    }

    // What the client logged since the last time, to its log file: a player that hangs still
    // shows how far it came.
    void flushLog()
    {
        const std::string text = log.text();
        if (text.size() > logged) std::fputs(text.c_str() + logged, stdout);
        logged = text.size();
        std::fflush(stdout);
    }
    // One frame, at most 60 a second of wall time (the server and the other player run in real
    // time), the battle's clock moving with the frames.
    void frame() override
    {
        paceFrame();
        step();
        if (++frames % 60 == 0) flushLog();
    }

    static InputLayer* hud() { return screenByTag<InputLayer>(kTagBattleInput); }

    // The owner chooses the canyon in the map list, by touch.
    void chooseMonsterMap()
    {
        tapAt(centreOf(room()->getButton(CreateRoomLayer::kMapChoice)));
        SelectMapLayer* maps = room()->getMapPopup();
        ASSERT_TRUE(maps);
        CellListCtronller* list = maps->getList();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->itemId == kMonsterMap) tapAt(centreOf(list->getItem(i)->node));
        ASSERT_TRUE(framesUntil([] { return battleRoomInfo.selectedMapId == kMonsterMap && !room()->getWaitingBox(); }, 600))
            << log.text();
        // The list closes by its own button.
        tapAt(centreOf(maps->getButton(0)));
        ASSERT_FALSE(room()->getMapPopup());
    }

    // In the room: the guest gets ready once; the owner starts once the guest is ready.
    void actInRoom()
    {
        CreateRoomLayer* r = room();
        if (!r || ++roomFrames < 30 || roomFrames - lastRoomTap < 60 || ownSeat() < 0) return;
        if (r->ownsRoom()) {
            bool guestReady = false;
            for (int s = 0; s < 8; ++s)
                if (s != ownSeat() && battleRoomInfo.seats[s].playerId != 0 && battleRoomInfo.seats[s].isReady)
                    guestReady = true;
            if (!guestReady) return;
        } else if (battleRoomInfo.seats[ownSeat()].isReady) {
            return;
        }
        lastRoomTap = roomFrames;
        tapAt(centreOf(r->getButton(CreateRoomLayer::kStart)));
    }

    // What this player sees of the battle, told once each: the monsters where they appear and
    // when their bars go down, the chat bubbles over the tanks, the tanks that leave.
    void watchBattle(GamePalyLayer* layer)
    {
        const float cell = layer->cellSize();
        for (TankSprite* m : layer->getComputerTanks()) {
            const int id = m->getMonsterId();
            if (appeared.insert(id).second)
                say("monster " + std::to_string(id) + " " + std::to_string(int(m->getPositionX() / cell)) + " " +
                    std::to_string(int(m->getPositionY() / cell)));
            if (m->getHpBar() && m->getHpBar()->getPercentage() < 100 && hit.insert(id).second)
                say("hit " + std::to_string(id));
        }
        for (int s = 0; s < 8; ++s) {
            TankSprite* t = layer->findPlayerTankBySeat(s);
            if (t) seen.insert(s);
            else if (seen.count(s) && gone.insert(s).second)
                say("gone " + std::to_string(s));
            Sprite* bubble = t ? t->getOverheadSprite() : nullptr;
            if (!bubble || bubble == lastBubble[s]) continue;
            for (Node* child : bubble->getChildren())
                if (auto* text = dynamic_cast<Label*>(child)) {
                    lastBubble[s] = bubble;
                    say("bubble " + std::to_string(s) + " " + text->getString());
                }
        }
        // The end's banner over the battle: the winner's or the loser's.
        for (Node* child : hud()->getChildren())
            if (auto* banner = dynamic_cast<EffectSprite*>(child); banner && !verdict.size()) {
                if (banner->getEffectId() == kWinBanner) verdict = "won";
                if (banner->getEffectId() == kLoseBanner) verdict = "lost";
                if (!verdict.empty()) say("result " + verdict);
            }
    }

    // The quick chat, by touch: its button opens the phrases, the third one is sent.
    void sendQuickChat()
    {
        InputLayer* h = hud();
        ASSERT_TRUE(h && h->getChatButton()) << "no quick-chat button";
        tapAt(centreOf(h->getChatButton()));
        frame();
        CellListCtronller* list = h->getChatList();
        ASSERT_TRUE(list && list->getItemCount() > 2);
        tapAt(centreOf(list->getItem(2)->node));
    }

    int frames = 0;
    size_t logged = 0;
    int roomFrames = 0, lastRoomTap = -1000;
    std::set<int> appeared, hit, seen, gone;
    std::map<int, Sprite*> lastBubble;
    std::string verdict;
};

TEST_F(RoomRoadClient, PlaysTheRoomBattleByTouch)
{
    registerANewPlayer("Road" + std::to_string(index));
    if (HasFatalFailure()) return;
    guideClosed = 1;
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
    ASSERT_TRUE(framesUntil([] { return arena() != nullptr; }, 600));
    ASSERT_TRUE(framesUntil([] { return !arena()->getWaitingBox() && arena()->getNumberOfRunningActions() == 0; }, 600));
    if (index == 0) {
        createRoomByTouch();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(framesUntil([] { return !room()->getWaitingBox(); }, 1200)) << log.text();
        chooseMonsterMap();
        if (HasFatalFailure()) return;
        say("room " + std::to_string(battleRoomInfo.roomId));
    } else {
        joinRoomByTouch(300);
        if (HasFatalFailure()) return;
    }

    std::unique_ptr<ScriptedPlayer> player;
    bool inBattle = false, told = false, leaving = false;
    for (;;) {
        const std::string line = nextLine();
        if (line == "quit") break;
        GamePalyLayer* layer = GamePalyLayer::running();
        const bool running = layer && layer->isMatchRunning() && hud() && hud()->getAttackButton();
        if (running && !inBattle) {
            inBattle = true;
            player = std::make_unique<ScriptedPlayer>(uint32_t(77 + index));
            say("battle " + std::to_string(ownSeat()));
        }
        if (line == "chat" && running) sendQuickChat();
        if (line == "leave" && running && hud()->getPauseButton()) {
            player->letGo();
            tapAt(centreOf(hud()->getPauseButton()));
            leaving = true;
        }
        if (inBattle && !leaving && layer && hud()) watchBattle(layer);
        if (leaving && !running && !told) {
            told = true;
            say("left");
        }
        if (SceneRegistry::runningScreen() == kScreenPvpRoom) actInRoom();
        if (player && running && !leaving && verdict.empty()) player->act();
        frame();
    }
}
} // namespace

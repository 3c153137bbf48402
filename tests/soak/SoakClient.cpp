// One player of the soak, as a process of its own (the client's state is one per process): it
// registers a new role by touch, goes to the arena, creates the room (the first player) or finds
// it by the number the soak gives it, gets ready, and in the battle plays rounds by touch on the
// joystick and the buttons: each round a seeded number of frames of a scripted player who lines
// up with the nearest hero of the other side and shoots it, then the stick let go. Between
// rounds it reports what it sees of every seat, so the soak can compare the eight pictures; at
// the battle's end what the result screen shows, and once it is back in the room with its seat.
//
// Settings come from the environment (QZ_SOAK_*); the soak talks to it by lines, in on standard
// input and out on descriptor 3:
//   in:  "room N"   the room to find           out: "room N"       the room it created
//        "go K"     play round K                    "battle B"     battle B is running here
//        "snap K"   settle, then report             "stopped K"    its round K is over (stick let go)
//        "quit"                                     "snap K ..."   what it sees (see snapshotLine)
//                                                   "ended B"      battle B has ended here
//                                                   "result B S L" its seat S and, per seat, the
//                                                                  result screen's lost mark (8 digits)
//                                                   "back B S"     back in the room after battle B,
//                                                                  in seat S
//        "focus"    take the input focus            "focus F B"    whether its window has the focus,
//        "focus?"   say whether it still has it                    and whether the game ever went to
//                                                                  the background (1 or 0)
// With QZ_SOAK_WINDOW set it plays in a window of its own on the display DISPLAY names (nothing
// is drawn in it: it is there for its focus), with the game's application object, so the
// window's events reach the game as on a player's desktop.
// QZ_SOAK_TRACE prints every event the client applies (seat, number, kind, place) to its log, and
// every tank that moves while its seat stands still.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "AppDelegate.h"
#include "BattleRoadKit.h"
#include "ChildClient.h"
#include "ScriptedPlayer.h"
#include "ServerRoadTestKit.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "battle/InputLayer.h"
#include "common/ScreenScale.h"
#include "entities/JoyStickCtrl.h"
#include "entities/PlayButtonSprite.h"
#include "entities/TankSprite.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/FindEnryRoomDialog.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "result/BattleResultLayer.h"
#include "shell/GuideGlobals.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {
// Frames of battle time an idle client waits with an empty event list before it reports.
constexpr int kSettleFrames = 45;
// A round plays this many frames and up to as many again (the seed says how many).
constexpr int kRoundFrames = 150;

class SoakClient : public ChildClient {
protected:
    SoakClient() : ChildClient("QZ_SOAK_") {}
    void SetUp() override
    {
        ChildClient::SetUp();
        clients = setting("CLIENTS", 8);
        seed = setting("SEED", 1) * 7919 + index;
        useBattleSources(seed);
        applyUdpServerPortSetting(std::getenv("QZ_UDP_SERVER_PORT"));
        useServerForStartup();
        // Its waits for the servers count frames; on a machine shared with seven other clients
        // each frame leaves the servers a moment.
        framePause = std::chrono::microseconds(1000);
        GamePalyLayer::setReplayWatcher([this](const _Event_Data_Info& r) { onReplay(r); });
        if (std::getenv("QZ_SOAK_WINDOW")) openWindow();
    }
    // The director's view becomes a real window (its renderer stays the headless one: only the
    // window's events matter), and the game's application object hears them.
    void openWindow()
    {
        const Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
        window = GLViewImpl::createWithRect("Soak " + std::to_string(index), Rect(Vec2::ZERO, frame), 1.0f, false);
        ASSERT_TRUE(window) << "no window on " << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "no display");
        window->retain();
        Director::getInstance()->setOpenGLView(window);
        app = std::make_unique<AppDelegate>();
    }
    // Takes the input focus from whichever window has it, as a player clicking there does.
    void takeFocus()
    {
        if (!window) return;
        SDL_RaiseWindow(window->getWindow());
        SDL_SetWindowInputFocus(window->getWindow());
        framesUntil([&] { return hasFocus(); }, 120);
        reportFocus();
    }
    bool hasFocus() const { return window && (SDL_GetWindowFlags(window->getWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    void reportFocus()
    {
        say(std::string("focus ") + (hasFocus() ? "1" : "0") + (everInBackground ? " 1" : " 0"));
    }
    void TearDown() override
    {
        // The client's log goes to its log file, which the soak shows when something failed.
        std::fputs(log.text().c_str(), stdout);
        GamePalyLayer::setReplayWatcher(nullptr);
        putBackBattleSources();
        stopServer();
        ServerRoadTest::TearDown();
        app.reset();
        if (window) window->release();
    }
    // One frame of the client, at most 60 a second of wall time (eight clients and the server
    // share the machine), with the battle's clock moving with the frames.
    void frame() override
    {
        paceFrame();
        appliedNow = false;
        ++frameCount;
        if (window) {
            window->pollEvents();
            everInBackground = everInBackground || window->isInBackground();
        }
        step();
        GamePalyLayer* layer = GamePalyLayer::running();
        if (appliedNow) quietFrames = 0;
        if (layer && !layer->getEventQueue().empty()) quietFrames = 0;
        else ++quietFrames;
        countDeaths(layer);
        watchStanding(layer);
    }
    // With QZ_SOAK_TRACE: a tank whose seat stands still that moves all the same (a hiding
    // block drawing it in, a push), with where it went, so a settled difference can be traced.
    void watchStanding(GamePalyLayer* layer)
    {
        if (!trace || !layer || !layer->isMatchRunning()) return;
        for (int s = 0; s < 8; ++s) {
            TankSprite* t = layer->findPlayerTankBySeat(s);
            const int motion = battleRoomInfo.seats[s].motionKind;
            if (t && standing[s].known && motion == kBattleEventStop && standing[s].motion == kBattleEventStop &&
                t->getPosition().distance(standing[s].at) > 0.5f)
                std::printf("standing seat %d moved %.2f,%.2f -> %.2f,%.2f (frame %d, own %d, hidden %d, inside %d)\n",
                            s, standing[s].at.x, standing[s].at.y, t->getPositionX(), t->getPositionY(), frameCount,
                            s == ownSeat() ? 1 : 0, t->isVisible() ? 0 : 1, int(t->_insideHidingBlock));
            standing[s] = {t != nullptr, t ? t->getPosition() : Vec2::ZERO, motion};
        }
    }

    void onReplay(const _Event_Data_Info& r)
    {
        appliedNow = true;
        ++applied;
        if (trace)
            std::printf("applied seat %d seq %d kind %d at %d,%d (frame %d)\n", r.seat, r.seq, r.kind, r.x, r.y,
                        frameCount);
        if (++appliedTimes[battleNumber][{r.seat, r.seq}] == 2) {
            ++duplicates;
            std::printf("event of seat %d number %d (kind %d) applied twice\n", r.seat, r.seq, r.kind);
        }
        if (r.kind == kBattleEventStop && r.seat >= 0 && r.seat < 8) lastStop[r.seat] = {r.seq, r.x, r.y};
        if (GamePalyLayer* layer = GamePalyLayer::running()) measureCorrection(layer, r);
    }

    // How far a remote tank stands from where its stop puts it: how far it drifted while the
    // client moved it by its seat's motion alone.
    void measureCorrection(GamePalyLayer* layer, const _Event_Data_Info& r)
    {
        if (r.kind != kBattleEventStop || r.seat == ownSeat()) return;
        TankSprite* t = layer->findPlayerTankBySeat(r.seat);
        if (!t) return;
        const float d = t->getPosition().distance(Vec2(float(r.x), float(r.y)));
        ++stopsReplayed;
        maxCorrection = std::max(maxCorrection, d);
        maxCorrectionCells = std::max(maxCorrectionCells, d / layer->cellSize());
        if (d > uiScale * 1.5f) ++correctedStops;
    }

    void countDeaths(GamePalyLayer* layer)
    {
        if (!layer || !layer->isMatchRunning()) return;
        for (int s = 0; s < 8; ++s) {
            TankSprite* t = layer->findPlayerTankBySeat(s);
            const bool alive = t && t->getHp() > 0;
            if (wasAlive[s] && !alive) ++deaths[s];
            wasAlive[s] = alive;
        }
    }



    // In the room: the others get ready; the owner starts once every seat is taken and ready.
    void actInRoom()
    {
        CreateRoomLayer* r = room();
        if (!r || ++roomFrames < 30 || roomFrames - lastRoomTap < 90) return;
        const int own = ownSeat();
        if (own < 0) return;
        if (r->ownsRoom()) {
            int seated = 0, ready = 0;
            for (const auto& seat : battleRoomInfo.seats) {
                if (seat.playerId == 0) continue;
                ++seated;
                if (seat.isReady || seat.isOwner) ++ready;
            }
            if (seated < clients || ready < clients) return;
        } else if (battleRoomInfo.seats[own].isReady) {
            return;
        }
        lastRoomTap = roomFrames;
        tapAt(centreOf(r->getButton(CreateRoomLayer::kStart)));
    }

    // The seeded round: the scripted player fights the other side for a number of frames, then
    // lets the stick go (the stop event).
    void playRound(int k)
    {
        std::mt19937 random(uint32_t(seed * 1000003 + k));
        const int frames = kRoundFrames + int(random() % kRoundFrames);
        InputLayer* hud = screenByTag<InputLayer>(kTagBattleInput);
        GamePalyLayer* layer = GamePalyLayer::running();
        TankSprite* own = layer ? layer->findPlayerTankBySeat(ownSeat()) : nullptr;
        if (!hud || !hud->getJoystick() || !own || own->getHp() <= 0 || !player) {
            say("stopped " + std::to_string(k));
            return;
        }
        for (int f = 0; f < frames && !runningBattleResult(); ++f) {
            player->act();
            frame();
        }
        player->letGo();
        if (trace)
            std::printf("round %d let go at %.1f,%.1f (frame %d, next seq %d)\n", k, own->getPositionX() / uiScale,
                        own->getPositionY() / uiScale, frameCount, ctrlEventSeq);
        std::printf("round %d: %s\n", k, player->describe().c_str());
        frame();
        say("stopped " + std::to_string(k));
    }

    // Settles (the event list empty for a while), then what this client sees: per seat with a
    // player, "seat:x,y,hp,alive,deaths,stopSeq,stopX,stopY": where its tank stands (design pixels)
// and the last stop replayed for it (number and place); the applied events and second copies.
    void reportSnapshot(int k)
    {
        quietFrames = 0;
        framesUntil([&] { return quietFrames >= kSettleFrames || runningBattleResult(); }, 60 * 30);
        GamePalyLayer* layer = GamePalyLayer::running();
        if (runningBattleResult() || !layer || !layer->isMatchRunning()) {
            say("ended " + std::to_string(battleNumber));
            return;
        }
        char head[256];
        std::snprintf(head, sizeof head, "snap %d battle %d applied %d dups %d stops %d corrected %d maxfix %.1f %.2f own %d |",
                      k, battleNumber, applied, duplicates, stopsReplayed, correctedStops, maxCorrection / uiScale,
                      maxCorrectionCells, ownSeat());
        std::string line = head;
        for (int s = 0; s < 8; ++s) {
            if (battleRoomInfo.seats[s].playerId == 0) continue;
            TankSprite* t = layer->findPlayerTankBySeat(s);
            char seat[160];
            std::snprintf(seat, sizeof seat, " %d:%.1f,%.1f,%d,%d,%d,%d,%d,%d", s, t ? t->getPositionX() / uiScale : -1.f,
                          t ? t->getPositionY() / uiScale : -1.f, t ? t->getHp() : 0, t && t->getHp() > 0 ? 1 : 0,
                          deaths[s], lastStop[s].seq, lastStop[s].x, lastStop[s].y);
            line += seat;
        }
        say(line);
    }

    // This battle's player at the controls, knowing its seat.
    std::unique_ptr<ScriptedPlayer> player;
    GLViewImpl* window = nullptr;
    std::unique_ptr<AppDelegate> app;
    bool everInBackground = false;
    int clients = 8;
    int64_t seed = 1;
    int roomFrames = 0, lastRoomTap = -1000;
    int battleNumber = 0;
    bool resultSaid = false, backSaid = false;
    int applied = 0, duplicates = 0, quietFrames = 0;
    bool appliedNow = false;
    bool trace = std::getenv("QZ_SOAK_TRACE") != nullptr;
    int frameCount = 0;
    int stopsReplayed = 0, correctedStops = 0;
    float maxCorrection = 0, maxCorrectionCells = 0;
    std::map<int, std::map<std::pair<int, int>, int>> appliedTimes; // battle -> (seat, seq) -> times
    bool wasAlive[8] = {};
    struct StopWord {
        int seq = -1, x = 0, y = 0; // layer pixels, as the replay placed the tank
    };
    StopWord lastStop[8];
    struct Standing {
        bool known = false;
        Vec2 at;
        int motion = 0;
    };
    Standing standing[8];
    int deaths[8] = {};
};

TEST_F(SoakClient, PlaysRoundsInTheRoomUntilTheSoakIsOver)
{
    registerANewPlayer("Soak" + std::to_string(index));
    if (HasFatalFailure()) return;
    // A new role's first session opens no UDP socket (only a log-in does): the soak's players
    // come back through the login screen with the saved account, as a returning player does.
    playerInfo = _PlayerInfo();
    useThisGameServer();
    ASSERT_TRUE(openLoginScreen());
    ASSERT_TRUE(logInByTouch());
    ASSERT_TRUE(framesUntil([] { return screen() && screen()->getServerPanel() != nullptr; }, 3000)) << log.text();
    ASSERT_TRUE(enterGameByTouch());
    ASSERT_TRUE(framesUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 3000)) << log.text();
    ASSERT_TRUE(udpSocket.load() >= 0 && udpEnabled.load()) << "the server did not switch battle datagrams on";
    guideClosed = 1;
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
    ASSERT_TRUE(framesUntil([] { return arena() != nullptr; }, 600));
    ASSERT_TRUE(framesUntil([] { return !arena()->getWaitingBox() && arena()->getNumberOfRunningActions() == 0; }, 600));
    if (index == 0) {
        createRoomByTouch();
        if (HasFatalFailure()) return;
        say("room " + std::to_string(battleRoomInfo.roomId));
    } else {
        joinRoomByTouch(600);
        if (HasFatalFailure()) return;
    }

    int resultFrames = 0;
    bool running = false;
    resultSaid = backSaid = false;
    for (;;) {
        const std::string line = nextLine();
        if (line == "quit") break;
        if (line == "focus") {
            takeFocus();
            continue;
        }
        if (line == "focus?") {
            // The other window's focus reaches this one's events in a frame or two.
            framesUntil([&] { return !hasFocus(); }, 120);
            reportFocus();
            continue;
        }
        GamePalyLayer* layer = GamePalyLayer::running();
        const bool inBattle = layer && layer->isMatchRunning() && !runningBattleResult() &&
            screenByTag<InputLayer>(kTagBattleInput) && screenByTag<InputLayer>(kTagBattleInput)->getAttackButton();
        if (inBattle && !running) {
            running = true;
            ++battleNumber;
            for (StopWord& w : lastStop) w = StopWord();
            for (int s = 0; s < 8; ++s) {
                wasAlive[s] = layer->findPlayerTankBySeat(s) != nullptr;
                deaths[s] = 0;
            }
            player = std::make_unique<ScriptedPlayer>(uint32_t(seed * 31 + battleNumber));
            player->setOwnSeat(ownSeat());
            resultSaid = backSaid = false;
            say("battle " + std::to_string(battleNumber));
        }
        if (line.rfind("go ", 0) == 0) {
            if (inBattle) playRound(std::atoi(line.c_str() + 3));
            else say("ended " + std::to_string(battleNumber));
            continue;
        }
        if (line.rfind("snap ", 0) == 0) {
            if (inBattle) reportSnapshot(std::atoi(line.c_str() + 5));
            else say("ended " + std::to_string(battleNumber));
            continue;
        }
        if (runningBattleResult()) {
            if (running) {
                running = false;
                player.reset();
                say("ended " + std::to_string(battleNumber));
                resultFrames = 0;
            }
            if (!resultSaid) {
                // What the result screen shows: each seat's row on the winners' or the losers' side.
                std::string marks;
                for (const auto& seat : battleRoomInfo.seats) marks += seat.lostFlag != 0 ? '1' : '0';
                say("result " + std::to_string(battleNumber) + " " + std::to_string(ownSeat()) + " " + marks);
                resultSaid = true;
            }
            // A moment on the result screen, then back to the room.
            BattleResultLayer* result = runningBattleResult();
            if (++resultFrames == 120 && !result->getButtons().empty()) tapAt(centreOf(result->getButtons().at(0)));
            if (resultFrames > 600) resultFrames = 0;
        } else if (SceneRegistry::runningScreen() == kScreenPvpRoom) {
            running = false;
            player.reset();
            if (battleNumber > 0 && !backSaid && room() && ownSeat() >= 0) {
                say("back " + std::to_string(battleNumber) + " " + std::to_string(ownSeat()));
                backSaid = true;
            }
            actInRoom();
        }
        frame();
    }
}
} // namespace

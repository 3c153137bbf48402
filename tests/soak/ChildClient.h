// What the soak's and the room road's player programs share: one client per process, settings
// from the environment under a prefix of its own, lines in on standard input and out on
// descriptor 3, frames paced to the wall clock because the server and the other players run in
// real time.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

#include "BattleRoadKit.h"
#include "ServerRoadTestKit.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/FindEnryRoomDialog.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

class ChildClient : public ServerRoadTest {
protected:
    explicit ChildClient(const char* prefix) : _prefix(prefix) {}

    static int envInt(const char* name, int fallback)
    {
        const char* v = std::getenv(name);
        return v && *v ? std::atoi(v) : fallback;
    }
    // The setting NAME under this program's prefix.
    int setting(const char* name, int fallback) const { return envInt((_prefix + name).c_str(), fallback); }

    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerBattleScenes();
        index = setting("INDEX", 0);
        ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
        lastFrame = std::chrono::steady_clock::now();
    }
    int servicePort(ServiceKind kind) const override
    {
        switch (kind) {
        case ServiceKind::Account: return setting("ACCOUNT_PORT", 0);
        case ServiceKind::Game: return setting("GAME_PORT", 0);
        default: return setting("UPDATE_PORT", 0);
        }
    }

    static void say(const std::string& line) { dprintf(kOut, "%s\n", line.c_str()); }
    // The next whole line from the parent, or "" ("quit" once the parent is gone).
    std::string nextLine()
    {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(0, buffer, sizeof buffer)) > 0) input.append(buffer, size_t(n));
        if (n == 0 && input.find('\n') == std::string::npos) return "quit";
        const size_t end = input.find('\n');
        if (end == std::string::npos) return "";
        std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        return line;
    }
    // Waits out the rest of a 60th of a second of wall time since the last frame and moves the
    // battle's clock by one frame.
    void paceFrame()
    {
        const auto due = lastFrame + std::chrono::microseconds(1000000 / 60);
        const auto now = std::chrono::steady_clock::now();
        if (due > now) std::this_thread::sleep_for(due - now);
        lastFrame = std::chrono::steady_clock::now();
        battleClockMicros() += 1000000 / 60;
    }
    // One frame of the program: paceFrame, the step, and what the program watches.
    virtual void frame() = 0;
    bool framesUntil(const std::function<bool()>& condition, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    int ownSeat() const { return battleRoomInfo.seatOfPlayer(playerInfo.playerId); }
    static ArenaLayer* arena() { return screenByTag<ArenaLayer>(kScreenArenaRoomList); }
    static CreateRoomLayer* room() { return screenByTag<CreateRoomLayer>(kScreenPvpRoom); }

    // In the arena: creates a room by touch and waits to stand in its first seat.
    void createRoomByTouch()
    {
        tapAt(centreOf(arena()->getButton(ArenaLayer::kCreateRoom)));
        auto* create = dynamic_cast<CreateRoomDialog*>(arena()->getDialog());
        ASSERT_TRUE(create);
        tapAt(centreOf(create->getButton(RoomEntryDialog::kYes)));
        ASSERT_TRUE(framesUntil([] { return room() && room()->getSeatHero(0); }, 1200)) << log.text();
    }
    // In the arena: waits for the parent's "room N" line, finds that room by its number by touch
    // and waits to be seated.
    void joinRoomByTouch(int waitSeconds)
    {
        std::string line;
        ASSERT_TRUE(framesUntil([&] { return (line = nextLine()).rfind("room ", 0) == 0 || line == "quit"; }, 60 * waitSeconds));
        ASSERT_NE(line, "quit");
        tapAt(centreOf(arena()->getButton(ArenaLayer::kFindRoom)));
        auto* find = dynamic_cast<FindEnryRoomDialog*>(arena()->getDialog());
        ASSERT_TRUE(find);
        find->getNumberField()->setText(line.substr(5).c_str());
        tapAt(centreOf(find->getButton(RoomEntryDialog::kYes)));
        ASSERT_TRUE(framesUntil([&] { return room() && ownSeat() >= 0; }, 1200)) << log.text();
    }

    static constexpr int kOut = 3;
    int index = 0;

private:
    std::string _prefix;
    std::string input;
    std::chrono::steady_clock::time_point lastFrame;
};

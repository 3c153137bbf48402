// Two players in one room against the play server, each its own client program
// (room_road_client) played by touch: the owner picks the canyon, whose level brings monsters, and
// starts; the monsters appear on both screens at the same cells and are fought on both; a
// quick-chat phrase shows over its sender's tank on both screens; the owner quits mid-battle, its
// tank leaves the other's screen and the other wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

#include "PlayServerTestKit.h"
#include "SoakChild.h"
#include "TempFolder.h"

namespace {
using WallClock = std::chrono::steady_clock;

constexpr int kPlayers = 2;
// The canyon's level has two monsters.
constexpr int kLevelMonsters = 2;

struct Player {
    std::unique_ptr<SoakChild> child;
    std::vector<std::string> lines; // everything it said, in order
    bool gone = false;
    bool said(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // The first line that starts with the prefix, or "".
    std::string first(const std::string& prefix) const
    {
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
    std::set<std::string> hits() const
    {
        std::set<std::string> seen;
        for (const std::string& l : lines)
            if (l.rfind("hit ", 0) == 0) seen.insert(l);
        return seen;
    }
    std::map<int, std::string> monsters() const
    {
        std::map<int, std::string> cells;
        for (const std::string& l : lines)
            if (l.rfind("monster ", 0) == 0) {
                const size_t idEnd = l.find(' ', 8);
                cells[std::atoi(l.c_str() + 8)] = l.substr(idEnd + 1);
            }
        return cells;
    }
};

class RoomRoad : public ::testing::Test {
protected:
    // Reads the players' lines until the condition holds or the wall-clock limit passes (a stuck
    // player must not hang the road).
    bool pumpUntil(const std::function<bool()>& condition, int limitSeconds)
    {
        const auto deadline = WallClock::now() + std::chrono::seconds(limitSeconds);
        while (!condition()) {
            if (WallClock::now() > deadline) return false;
            moveServerClock();
            std::vector<pollfd> fds;
            for (auto& p : players) fds.push_back({p.gone ? -1 : p.child->lineFd(), POLLIN, 0});
            ::poll(fds.data(), fds.size(), 50);
            for (size_t i = 0; i < players.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                std::vector<std::string> lines;
                if (!players[i].child->readLines(&lines)) players[i].gone = true;
                for (const std::string& line : lines) {
                    players[i].lines.push_back(line);
                    // The owner's room number goes to the guest.
                    if (i == 0 && line.rfind("room ", 0) == 0) players[1].child->send(line);
                }
            }
            for (auto& p : players)
                if (p.gone) return false;
        }
        return true;
    }
    // The server's steady clock (seat time-outs, the chat's gap) follows the wall clock: the
    // players are real programs talking in real time.
    void moveServerClock()
    {
        const auto now = WallClock::now();
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - serverClockAt);
        if (!server || passed.count() <= 0) return;
        server->advance(passed);
        serverClockAt += passed;
    }
    std::string logs() const
    {
        std::string text;
        for (size_t i = 0; i < players.size(); ++i) {
            text += "---- player " + std::to_string(i) + " said:";
            for (const std::string& l : players[i].lines) text += " [" + l + "]";
            text += "\n" + players[i].child->logTail(3000) + "\n";
        }
        return text;
    }

    std::vector<Player> players;
    RunningPlayServer* server = nullptr;
    WallClock::time_point serverClockAt = WallClock::now();
};

TEST_F(RoomRoad, MonstersChatAndALeaverShowOnBothScreensAndTheOtherWins)
{
    TempFolder data, logFolder;
    RunningPlayServer running(testServerSettings(data.path()));
    ASSERT_TRUE(running.started()) << running.error();
    server = &running;
    serverClockAt = WallClock::now();
    const auto began = WallClock::now();
    for (int i = 0; i < kPlayers; ++i) {
        Player p;
        p.child = std::make_unique<SoakChild>(
            QZ_ROAD_CLIENT, std::vector<std::string>{"--gtest_brief=1"},
            std::vector<std::pair<std::string, std::string>>{
                {"SDL_VIDEODRIVER", "dummy"},
                {"SDL_AUDIODRIVER", "dummy"},
                {"QZ_ROAD_INDEX", std::to_string(i)},
                {"QZ_ROAD_ACCOUNT_PORT", std::to_string(running.port(ServiceKind::Account))},
                {"QZ_ROAD_GAME_PORT", std::to_string(running.port(ServiceKind::Game))},
                {"QZ_ROAD_UPDATE_PORT", std::to_string(running.port(ServiceKind::Update))},
            },
            logFolder.path() + "player" + std::to_string(i) + ".log");
        ASSERT_TRUE(p.child->started());
        players.push_back(std::move(p));
    }
    Player& owner = players[0];
    Player& guest = players[1];

    // The room, the canyon and the start.
    ASSERT_TRUE(pumpUntil([&] { return !owner.first("battle").empty() && !guest.first("battle").empty(); }, 120))
        << logs();
    EXPECT_EQ(owner.first("battle"), "battle 0");
    const std::string guestSeat = guest.first("battle").substr(7);

    // The owner's client brings the level's monsters: both screens show them where they came out,
    // and both see them hit.
    const auto monstersFought = [&](const Player& p) {
        return int(p.monsters().size()) == kLevelMonsters && !p.hits().empty();
    };
    ASSERT_TRUE(pumpUntil([&] { return monstersFought(owner) && monstersFought(guest); }, 120)) << logs();
    EXPECT_EQ(owner.monsters(), guest.monsters());
    // A monster hit on one screen is hit on the other.
    EXPECT_TRUE(pumpUntil([&] { return owner.hits() == guest.hits(); }, 10)) << logs();

    // The guest's quick chat: over the guest's tank on both screens.
    guest.child->send("chat");
    const std::string bubble = "bubble " + guestSeat + " 小心后面！";
    ASSERT_TRUE(pumpUntil([&] { return owner.said(bubble) && guest.said(bubble); }, 30)) << logs();

    // The owner quits: its tank leaves the guest's screen, and the guest wins.
    EXPECT_FALSE(guest.said("gone 0")) << "nobody left yet";
    owner.child->send("leave");
    ASSERT_TRUE(pumpUntil([&] { return owner.said("left") && guest.said("gone 0"); }, 30)) << logs();
    ASSERT_TRUE(pumpUntil([&] { return !guest.first("result ").empty(); }, 60)) << logs();
    EXPECT_EQ(guest.first("result "), "result won");

    const double seconds = std::chrono::duration<double>(WallClock::now() - began).count();
    for (size_t i = 0; i < players.size(); ++i)
        EXPECT_EQ(players[i].child->finish(60), 0) << "player " << i << "\n" << players[i].child->logTail(6000);
    std::printf("room road: %.0f s\n", seconds);
    for (size_t i = 0; i < players.size(); ++i) {
        std::printf("room road: player %zu said", i);
        for (const std::string& l : players[i].lines) std::printf(" [%s]", l.c_str());
        std::printf("\n");
    }
}
} // namespace

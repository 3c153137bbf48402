// Eight clients in one room against the play server, their UDP through a relay that drops,
// delays and reorders datagrams. Each client is its own process (soak_client) playing seeded
// rounds by touch; after every round (every client has let its stick go, the relay has nothing
// held back and each client's event list has been empty for a while) the eight clients' pictures
// of every seat must agree: position, hit points, alive and deaths. No client may apply an
// event twice, crash or leak (its exit code says so in the sanitizer build).
//
// The players fight the other side, so battles end: every client must then show the same result,
// the server must have stored it once (one row per seat), and every client must come back to the
// room in the seat it fought from before the next battle starts.
//
// Two of the clients are two players on one desktop: each has a window of its own on one virtual
// display (and, as every client, a writable folder and UDP port of its own). At the first
// battle's start one takes the focus from the other; the one left without it must go on playing
// and keep its seat through the whole battle, as a window that is merely unfocused does.
//
// QZ_SOAK_SECONDS sets the length of the battle part (120 by default), QZ_SOAK_SEED the seed,
// QZ_SOAK_LOGS a folder that keeps the clients' logs, QZ_SOAK_VERBOSE prints every picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#include "LossyUdpRelay.h"
#include "PlayServerTestKit.h"
#include "SoakChild.h"
#include "TempFolder.h"
#include "VirtualDisplay.h"

namespace {
using WallClock = std::chrono::steady_clock;

constexpr int kClients = 8;
// The two players on one desktop (neither owns the room).
constexpr int kDesktopPlayers[2] = {1, 2};
// Design pixels. Below kSameSpot two views are the same place (the word's truncated fraction
// and the printout's rounding); settled tanks may stand apart up to a hiding block's reach
// (38) and a physics step (see difference()).
constexpr double kSameSpot = 1.0;
constexpr double kSettledTolerance = 42.0;
// A picture may still be on its way (a state sync behind a late copy): asked again this often
// before a difference counts.
constexpr int kSnapshotAttempts = 4;

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct SeatView {
    double x = 0, y = 0;
    int hp = 0, alive = 0, deaths = 0;
    int stopSeq = -1, stopX = 0, stopY = 0;
};
struct Snapshot {
    int applied = 0, dups = 0, stops = 0, corrected = 0;
    double maxFixPixels = 0, maxFixCells = 0;
    int own = -1;
    std::map<int, SeatView> seats;
};

Snapshot parseSnapshot(const std::string& line)
{
    Snapshot s;
    int k = 0, battle = 0;
    std::sscanf(line.c_str(), "snap %d battle %d applied %d dups %d stops %d corrected %d maxfix %lf %lf own %d", &k,
                &battle, &s.applied, &s.dups, &s.stops, &s.corrected, &s.maxFixPixels, &s.maxFixCells, &s.own);
    std::istringstream seats(line.substr(line.find('|') + 1));
    std::string token;
    while (seats >> token) {
        int seat = -1;
        SeatView v;
        if (std::sscanf(token.c_str(), "%d:%lf,%lf,%d,%d,%d,%d,%d,%d", &seat, &v.x, &v.y, &v.hp, &v.alive, &v.deaths,
                        &v.stopSeq, &v.stopX, &v.stopY) == 9)
            s.seats[seat] = v;
    }
    return s;
}

// What the clients disagree on, or "". Hit points, alive and deaths must match, and so must the
// last stop every client replayed for each living seat (its number and the place it put the
// tank: the word, whole design pixels). Where the tanks then stand may differ (*settledGap records how
// far): the physics settles a tank that a truncated stop word put a fraction of a pixel into
// a block or another tank on each client alone, and a hiding block draws a tank within its
// reach to its centre (half a cell) on the clients whose copy came to rest inside that reach.
std::string difference(const std::vector<Snapshot>& views, double* settledGap, int* settledApart)
{
    std::ostringstream out;
    bool apart = false;
    for (const auto& [seat, first] : views[0].seats) {
        const SeatView* remote = nullptr;
        for (size_t i = 0; i < views.size(); ++i) {
            auto found = views[i].seats.find(seat);
            if (found == views[i].seats.end()) {
                out << "client " << i << " has no seat " << seat << "; ";
                continue;
            }
            const SeatView& v = found->second;
            if (v.hp != first.hp || v.alive != first.alive || v.deaths != first.deaths)
                out << "seat " << seat << " on client " << i << ": hp " << v.hp << " alive " << v.alive << " deaths "
                    << v.deaths << " vs client 0: " << first.hp << " " << first.alive << " " << first.deaths << "; ";
            // A hero that died walking sent no last stop: which of its earlier stops a client kept
            // depends on whether its last move came before them, and it no longer stands anywhere.
            const bool stopped = v.alive || first.alive;
            if (stopped && (v.stopSeq != first.stopSeq || v.stopX != first.stopX || v.stopY != first.stopY))
                out << "seat " << seat << " last stop on client " << i << ": " << v.stopSeq << " at " << v.stopX << ","
                    << v.stopY << " vs client 0: " << first.stopSeq << " at " << first.stopX << "," << first.stopY
                    << "; ";
            if (!v.alive) continue;
            if (!remote) {
                remote = &v;
                continue;
            }
            const double gap = std::hypot(v.x - remote->x, v.y - remote->y);
            *settledGap = std::max(*settledGap, gap);
            apart = apart || gap > kSameSpot;
            if (gap > kSettledTolerance)
                out << "seat " << seat << " at " << v.x << "," << v.y << " on client " << i << " vs " << remote->x
                    << "," << remote->y << "; ";
        }
    }
    if (apart) ++*settledApart;
    return out.str();
}

// The room battles the server stored, in order: per battle the seats' lost marks ("00001111",
// seat 0 first), or "bad" for a battle stored other than once per seat.
std::vector<std::string> storedResults(const std::string& path)
{
    std::vector<std::string> battles;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return battles;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT battle, seat, won FROM rooms_results ORDER BY id", -1, &rows, nullptr) ==
        SQLITE_OK) {
        std::map<int64_t, std::string> marks;
        std::vector<int64_t> order;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const int64_t battle = sqlite3_column_int64(rows, 0);
            const int seat = sqlite3_column_int(rows, 1);
            if (!marks.count(battle)) {
                marks[battle] = std::string(8, '-');
                order.push_back(battle);
            }
            std::string& m = marks[battle];
            if (seat < 0 || seat >= 8 || m[size_t(seat)] != '-') m = "bad";
            else m[size_t(seat)] = sqlite3_column_int(rows, 2) ? '0' : '1';
        }
        for (int64_t b : order) battles.push_back(marks[b]);
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return battles;
}

struct ClientState {
    std::unique_ptr<SoakChild> child;
    int battle = 0, ended = 0, stopped = 0;
    std::map<int, std::string> snaps;
    // Per battle: the result screen's seat and lost marks ("seat marks"), and the seat it is back in.
    std::map<int, std::string> results;
    std::map<int, int> backIn;
    std::string focus; // "F B" of its last focus line
    bool gone = false;
};

class EightClientSoak : public ::testing::Test {
protected:
    // Reads the clients' lines until the condition holds or the wall-clock limit passes (the
    // soak's only clock of its own: a stuck client must not hang it).
    bool pumpUntil(const std::function<bool()>& condition, int limitSeconds)
    {
        const auto deadline = WallClock::now() + std::chrono::seconds(limitSeconds);
        while (!condition()) {
            if (WallClock::now() > deadline) return false;
            moveServerClock();
            std::vector<pollfd> fds;
            for (auto& c : clients) fds.push_back({c.gone ? -1 : c.child->lineFd(), POLLIN, 0});
            ::poll(fds.data(), fds.size(), 50);
            for (size_t i = 0; i < clients.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                std::vector<std::string> lines;
                if (!clients[i].child->readLines(&lines)) clients[i].gone = true;
                for (const std::string& line : lines) take(int(i), line);
            }
            for (auto& c : clients)
                if (c.gone) return false;
        }
        return true;
    }
    // The server's steady clock (its request budget, idle and seat time-outs) follows the wall
    // clock here: the clients are real programs talking in real time.
    void moveServerClock()
    {
        const auto now = WallClock::now();
        const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now - serverClockAt);
        if (!server || passed.count() <= 0) return;
        server->advance(passed);
        serverClockAt += passed;
    }
    void take(int from, const std::string& line)
    {
        ClientState& c = clients[size_t(from)];
        if (line.rfind("room ", 0) == 0) {
            for (size_t i = 1; i < clients.size(); ++i) clients[i].child->send(line);
        } else if (line.rfind("battle ", 0) == 0) {
            c.battle = std::atoi(line.c_str() + 7);
        } else if (line.rfind("ended ", 0) == 0) {
            c.ended = std::max(c.ended, std::atoi(line.c_str() + 6));
        } else if (line.rfind("stopped ", 0) == 0) {
            c.stopped = std::atoi(line.c_str() + 8);
        } else if (line.rfind("result ", 0) == 0) {
            const int b = std::atoi(line.c_str() + 7);
            const size_t seat = line.find(' ', 7);
            c.results[b] = seat == std::string::npos ? "" : line.substr(seat + 1);
        } else if (line.rfind("focus ", 0) == 0) {
            c.focus = line.substr(6);
        } else if (line.rfind("back ", 0) == 0) {
            int b = 0, seat = -1;
            std::sscanf(line.c_str(), "back %d %d", &b, &seat);
            c.backIn[b] = seat;
        } else if (line.rfind("snap ", 0) == 0) {
            c.snaps[std::atoi(line.c_str() + 5)] = line;
            if (std::getenv("QZ_SOAK_VERBOSE")) std::printf("client %d: %s\n", from, line.c_str());
        }
    }
    bool all(const std::function<bool(const ClientState&)>& test) const
    {
        return std::all_of(clients.begin(), clients.end(), test);
    }
    bool any(const std::function<bool(const ClientState&)>& test) const
    {
        return std::any_of(clients.begin(), clients.end(), test);
    }
    void sendAll(const std::string& line)
    {
        for (auto& c : clients) c.child->send(line);
    }
    std::string logs() const
    {
        std::string text;
        for (size_t i = 0; i < clients.size(); ++i)
            text += "---- client " + std::to_string(i) + " ----\n" + clients[i].child->logTail(3000) + "\n";
        return text;
    }

    std::vector<ClientState> clients;
    RunningPlayServer* server = nullptr;
    WallClock::time_point serverClockAt = WallClock::now();
};

TEST_F(EightClientSoak, EightClientsAgreeAfterEveryRoundThroughALossyNetwork)
{
    const int seconds = envInt("QZ_SOAK_SECONDS", 120);
    const int seed = envInt("QZ_SOAK_SEED", 1);
    TempFolder data, folders;
    PlayServerSettings settings = testServerSettings(data.path());
    settings.battleDatagrams = true;
    RunningPlayServer running(settings);
    ASSERT_TRUE(running.started()) << running.error();
    server = &running;
    serverClockAt = WallClock::now();
    const LossyUdpRelay::Rates rates{10, 0, 80};
    LossyUdpRelay relay(uint16_t(running.server().udpPort()), rates, uint32_t(seed));
    ASSERT_TRUE(relay.started());

    // QZ_SOAK_LOGS keeps the clients' logs in a folder of one's choice.
    const char* keep = std::getenv("QZ_SOAK_LOGS");
    const std::string logFolder = keep && *keep ? std::string(keep) + "/" : folders.path();
    VirtualDisplay desktop(1280, 720);
    if (!desktop.started())
        std::printf("soak: no virtual display (%s): the two players of one desktop play headless\n",
                    desktop.failure().c_str());
    const auto began = WallClock::now();
    for (int i = 0; i < kClients; ++i) {
        std::vector<std::pair<std::string, std::string>> environment{
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"QZ_SOAK_INDEX", std::to_string(i)},
            {"QZ_SOAK_CLIENTS", std::to_string(kClients)},
            {"QZ_SOAK_SEED", std::to_string(seed)},
            {"QZ_SOAK_ACCOUNT_PORT", std::to_string(running.port(ServiceKind::Account))},
            {"QZ_SOAK_GAME_PORT", std::to_string(running.port(ServiceKind::Game))},
            {"QZ_SOAK_UPDATE_PORT", std::to_string(running.port(ServiceKind::Update))},
            {"QZ_UDP_SERVER_PORT", std::to_string(relay.port())},
        };
        if (desktop.started() && std::count(std::begin(kDesktopPlayers), std::end(kDesktopPlayers), i)) {
            environment[0].second = "x11";
            environment.push_back({"DISPLAY", desktop.name()});
            environment.push_back({"QZ_SOAK_WINDOW", "1"});
            // Nothing is drawn in the window: no GL driver is loaded for it.
            environment.push_back({"SDL_RENDER_DRIVER", "software"});
        }
        ClientState c;
        c.child = std::make_unique<SoakChild>(QZ_SOAK_CLIENT, std::vector<std::string>{"--gtest_brief=1"}, environment,
                                              logFolder + "client" + std::to_string(i) + ".log");
        ASSERT_TRUE(c.child->started());
        clients.push_back(std::move(c));
    }

    // Registration, the room and the first battle.
    ASSERT_TRUE(pumpUntil([&] { return all([](const ClientState& c) { return c.battle >= 1; }); }, 600)) << logs();
    if (desktop.started()) {
        // The first player clicks into its window, then the second into its own.
        ClientState& first = clients[kDesktopPlayers[0]];
        ClientState& second = clients[kDesktopPlayers[1]];
        for (ClientState* c : {&first, &second}) {
            c->focus.clear();
            c->child->send("focus");
            ASSERT_TRUE(pumpUntil([&] { return !c->focus.empty(); }, 60)) << logs();
            EXPECT_EQ(c->focus, "1 0") << "a window that takes the focus has it";
        }
        first.focus.clear();
        first.child->send("focus?");
        ASSERT_TRUE(pumpUntil([&] { return !first.focus.empty(); }, 60)) << logs();
        EXPECT_EQ(first.focus, "0 0") << "the first window lost the focus to the second and stays in the foreground";
    }
    const auto battleBegan = WallClock::now();

    int round = 0, compared = 0, skipped = 0, battle = 1, retried = 0, mismatched = 0, battlesEnded = 0;
    int dups = 0, applied = 0, corrected = 0, stops = 0;
    double maxFixPixels = 0, maxFixCells = 0, settledGap = 0;
    int settledApart = 0;
    std::string firstMismatch;
    // A round that would end past the soak's length is not begun (the last one took this long).
    WallClock::duration lastRound{};
    while (WallClock::now() - battleBegan + lastRound < std::chrono::seconds(seconds)) {
        ASSERT_TRUE(pumpUntil([&] { return all([&](const ClientState& c) { return c.battle >= battle; }); }, 600))
            << "battle " << battle << " did not start on every client\n" << logs();
        const auto roundBegan = WallClock::now();
        ++round;
        sendAll("go " + std::to_string(round));
        const auto endedNow = [&] { return any([&](const ClientState& c) { return c.ended >= battle; }); };
        ASSERT_TRUE(pumpUntil([&] { return endedNow() || all([&](const ClientState& c) { return c.stopped >= round; }); },
                              300))
            << "round " << round << "\n" << logs();
        if (!endedNow()) {
            ASSERT_TRUE(pumpUntil([&] { return relay.flushed(std::chrono::milliseconds(300)); }, 60));
            std::string diff;
            for (int attempt = 0; attempt < kSnapshotAttempts && !endedNow(); ++attempt) {
                for (auto& c : clients) c.snaps.erase(round);
                sendAll("snap " + std::to_string(round));
                ASSERT_TRUE(pumpUntil([&] {
                    return endedNow() || all([&](const ClientState& c) { return c.snaps.count(round) > 0; });
                }, 300)) << "snapshot " << round << "\n" << logs();
                if (endedNow()) break;
                std::vector<Snapshot> views;
                for (auto& c : clients) views.push_back(parseSnapshot(c.snaps[round]));
                diff = difference(views, &settledGap, &settledApart);
                // The counts run on in each client: the latest picture has them all.
                dups = applied = corrected = stops = 0;
                for (const Snapshot& v : views) {
                    dups += v.dups;
                    applied += v.applied;
                    stops += v.stops;
                    corrected += v.corrected;
                    maxFixPixels = std::max(maxFixPixels, v.maxFixPixels);
                    maxFixCells = std::max(maxFixCells, v.maxFixCells);
                }
                if (diff.empty()) {
                    ++compared;
                    break;
                }
                ++retried;
            }
            if (!diff.empty() && !endedNow()) {
                std::printf("soak: round %d never agreed: %s\n", round, diff.c_str());
                ++mismatched;
                if (firstMismatch.empty()) firstMismatch = "round " + std::to_string(round) + ": " + diff;
            }
        }
        if (endedNow()) {
            ++skipped;
            // Every client shows the same result, and the server stored it once; then every client
            // is back in the room, each in the seat it fought from.
            ASSERT_TRUE(pumpUntil([&] { return all([&](const ClientState& c) { return c.results.count(battle) > 0; }); },
                                  120))
                << "battle " << battle << ": not every client shows the result\n" << logs();
            const auto marksOf = [&](size_t i) {
                const std::string& shown = clients[i].results[battle];
                return shown.substr(shown.find(' ') + 1);
            };
            const std::string marks = marksOf(0);
            for (size_t i = 1; i < clients.size(); ++i)
                EXPECT_EQ(marksOf(i), marks) << "battle " << battle << ": the result on client " << i;
            EXPECT_TRUE(marks == "00001111" || marks == "11110000") << "battle " << battle << ": " << marks;
            const std::vector<std::string> stored = storedResults(data.path() + "play.db");
            EXPECT_EQ(stored.size(), size_t(battle)) << "battles stored";
            EXPECT_EQ(stored.empty() ? "" : stored.back(), marks) << "battle " << battle << " as stored";
            ASSERT_TRUE(pumpUntil([&] { return all([&](const ClientState& c) { return c.backIn.count(battle) > 0; }); },
                                  120))
                << "battle " << battle << ": not every client is back in the room\n" << logs();
            for (size_t i = 0; i < clients.size(); ++i)
                EXPECT_EQ(clients[i].backIn[battle], std::atoi(clients[i].results[battle].c_str()))
                    << "client " << i << " after battle " << battle;
            ++battlesEnded;
            ++battle;
        }
        lastRound = WallClock::now() - roundBegan;
    }
    if (desktop.started()) {
        // Unfocused through the battle, and never sent to the background: its seat was kept (above).
        ClientState& first = clients[kDesktopPlayers[0]];
        first.focus.clear();
        first.child->send("focus?");
        ASSERT_TRUE(pumpUntil([&] { return !first.focus.empty(); }, 60)) << logs();
        EXPECT_EQ(first.focus, "0 0");
    }
    const double battleSeconds = std::chrono::duration<double>(WallClock::now() - battleBegan).count();
    const double wallSeconds = std::chrono::duration<double>(WallClock::now() - began).count();
    std::vector<int> codes;
    for (auto& c : clients) codes.push_back(c.child->finish(120));
    const LossyUdpRelay::Counts n = relay.counts();
    std::printf("soak: %.0f s of battle (%.0f s in all), %d rounds, %d compared, %d cut by a battle's end, %d battles "
                "begun, %d ended, %d pictures asked again, %d rounds that never agreed\n",
                battleSeconds, wallSeconds, round, compared, skipped, battle, battlesEnded, retried, mismatched);
    std::printf("soak: relay %d%% drop, %d-%d ms delay: %llu datagrams (%llu from the clients, %llu sources), %llu "
                "dropped, %llu delayed, %llu reordered, %llu forwarded\n",
                rates.dropPercent, rates.minDelayMs, rates.maxDelayMs, (unsigned long long)n.received,
                (unsigned long long)n.upstream, (unsigned long long)n.sources, (unsigned long long)n.dropped,
                (unsigned long long)n.delayed, (unsigned long long)n.reordered, (unsigned long long)n.forwarded);
    std::printf("soak: %d events applied on all clients, %d applied twice; %d remote stops replayed, %d moved a tank "
                "more than a pixel, the farthest %.1f px (%.2f cells)\n",
                applied, dups, stops, corrected, maxFixPixels, maxFixCells);
    std::printf("soak: settled tanks apart by more than %.0f px in %d pictures, at most %.1f px\n", kSameSpot,
                settledApart, settledGap);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], 0) << "client " << i << "\n" << clients[i].child->logTail(6000);
    EXPECT_EQ(dups, 0);
    EXPECT_EQ(mismatched, 0) << firstMismatch;
    EXPECT_GT(compared, 0) << logs();
    // A battle is over in about a minute: the short form (120 s) sees at least one end, the long
    // one (600 s) at least three.
    EXPECT_GE(battlesEnded, std::max(seconds >= 120 ? 1 : 0, seconds / 200)) << logs();
    EXPECT_EQ(n.sources, uint64_t(kClients));
}
} // namespace

// The economy soak: a few dozen scripted players buy, sell, wear, claim, redeem, exchange and
// give to their friends at random against the play server program, which is killed (SIGKILL)
// halfway and started again on the same data. After the kill and at the end the stored records
// must hold exactly what the rules gave and took by every answered request (an unanswered one
// went through or not, as a whole), nothing may be negative, an offer is bought at most once a
// day per player, and the players' wealth (gems, points, and goods at their sale price) never
// exceeds what the rules gave out for nothing: buying and selling makes no value.
//
// QZ_ECONOMY_SECONDS sets the time of requests (12 by default), QZ_ECONOMY_CLIENTS the players
// (24), QZ_ECONOMY_SEED the seed, QZ_ECONOMY_LOGS a folder that keeps the server's logs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EconomyClient.h"
#include "EconomyLedger.h"
#include "EconomyRules.h"
#include "PlayDatabase.h"
#include "PlayServerProcess.h"
#include "PlayerRecord.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"

namespace {
using WallClock = std::chrono::steady_clock;
using L = PlayerRecordLayout;

constexpr int kStoredServerId = 1;
// What the soak's operator grants each player while the server is down: points for the exchange.
constexpr int kGrantedPoints = 1500;

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// A stored record as holdings: gems, points, and the goods in the backpack and worn.
Holdings holdingsOf(const PlayerRecord& r)
{
    Holdings h;
    h.gems = r.values[L::kValueGems];
    h.justice = r.values[L::kValuePointsB];
    h.honor = r.values[L::kValuePointsA];
    if (r.values[L::kValueWeaponId]) h.addGoods({EconomyRules::kWeapon, r.values[L::kValueWeaponId]}, 1);
    if (r.values[L::kValueSkillId]) h.addGoods({EconomyRules::kSkill, r.values[L::kValueSkillId]}, 1);
    if (r.values[L::kValueOutfitItemId]) h.addGoods({EconomyRules::kOutfit, r.values[L::kValueOutfitItemId]}, 1);
    for (int v = L::kValueItemSlot1; v <= L::kValueItemSlot3; ++v)
        if (r.values[v]) h.addGoods({EconomyRules::kItem, L::itemSlotId(r.values[v])}, L::itemSlotCount(r.values[v]));
    for (const auto& p : r.products)
        if (p[0] != 0) h.addGoods({EconomyRules::classOfKind(p[1]), p[0]}, p[2]);
    return h;
}

class EconomySoak : public ::testing::Test {
protected:
    // Every player's stored holdings, read from the server's file while it is down.
    std::vector<Holdings> stored(int players, std::vector<PlayerRecord>* records = nullptr)
    {
        std::vector<Holdings> out(static_cast<size_t>(players));
        PlayDatabase db;
        std::string error;
        EXPECT_TRUE(db.open(data.path() + "play.db", &error)) << error;
        for (int i = 0; i < players; ++i) {
            int64_t account = 0;
            std::string hash;
            PlayerRecord r;
            EXPECT_TRUE(db.findAccount(EconomyClient::accountName(i), &account, &hash) &&
                        db.loadPlayer(account, kStoredServerId, &r))
                << "player " << i;
            out[size_t(i)] = holdingsOf(r);
            if (records) records->push_back(r);
        }
        return out;
    }
    // The stored records against the books: unanswered requests settled, then every player.
    void expectBooksHold(EconomyLedger& ledger, int players, const char* when)
    {
        const std::vector<Holdings> now = stored(players);
        std::string why;
        ASSERT_TRUE(ledger.settle(now, &why)) << when << ": " << why;
        const std::vector<Holdings> expected = ledger.expected();
        for (int i = 0; i < players; ++i) {
            EXPECT_TRUE(expected[size_t(i)] == now[size_t(i)])
                << when << ", player " << i << ": expected vs stored: " << expected[size_t(i)].differenceTo(now[size_t(i)]);
            EXPECT_FALSE(now[size_t(i)].anyNegative()) << when << ", player " << i;
        }
    }

    TempFolder data, logs;
};
} // namespace

TEST_F(EconomySoak, TheBooksHoldThroughAKillAndBuyingAndSellingMakesNoValue)
{
    const int seconds = envInt("QZ_ECONOMY_SECONDS", 12);
    const int players = envInt("QZ_ECONOMY_CLIENTS", 24);
    const uint32_t seed = uint32_t(envInt("QZ_ECONOMY_SEED", 1));
    const char* keep = std::getenv("QZ_ECONOMY_LOGS");
    const std::string logFolder = keep && *keep ? std::string(keep) + "/" : logs.path();
    EconomyRules rules;
    std::string error;
    ASSERT_TRUE(rules.load(QZ_RESOURCE_DIR "/data/csv", &error)) << error;
    const std::map<std::string, int> codes = {{"SOAK100", 100}, {"SOAK35", 35}, {"SOAK7", 7}};
    {
        std::ofstream file(data.path() + "giftcodes.csv");
        for (const auto& [code, gems] : codes) file << code << "," << gems << "\n";
    }
    const auto began = WallClock::now();
    // Every player's account is registered and logged in at once: the passwords' work spreads.
    const std::vector<std::string> options = {"--hash-workers", "4"};
    auto server = std::make_unique<PlayServerProcess>(QZ_PLAYSERVER_PROGRAM, data.path(), QZ_RESOURCE_DIR, options,
                                                      logFolder + "server1.log");
    ASSERT_TRUE(server->ready()) << server->logTail(4000);

    EconomyLedger ledger(rules, players);
    std::vector<std::unique_ptr<EconomyClient>> clients;
    for (int i = 0; i < players; ++i) clients.push_back(std::make_unique<EconomyClient>(i, seed, rules, ledger, codes));
    {
        std::vector<std::string> errors(static_cast<size_t>(players));
        std::vector<std::thread> entering;
        for (int i = 0; i < players; ++i)
            entering.emplace_back([&, i] {
                if (!clients[size_t(i)]->enter(server->accountPort(), server->gamePort(), &errors[size_t(i)]) &&
                    errors[size_t(i)].empty())
                    errors[size_t(i)] = "player " + std::to_string(i) + " did not enter";
            });
        for (std::thread& t : entering) t.join();
        for (const std::string& e : errors) ASSERT_TRUE(e.empty()) << e << "\n" << server->logTail(4000);
    }
    for (int i = 0; i < players; ++i) ledger.setStart(i, clients[size_t(i)]->startHoldings());
    const double enteredAt = std::chrono::duration<double>(WallClock::now() - began).count();
    // Each player's friends are its neighbours in a ring.
    for (int i = 0; i < players; ++i) {
        const int next = (i + 1) % players, previous = (i + players - 1) % players;
        ASSERT_TRUE(clients[size_t(i)]->addFriend(clients[size_t(next)]->playerId()));
        clients[size_t(i)]->setFriends(
            {{next, clients[size_t(next)]->playerId()}, {previous, clients[size_t(previous)]->playerId()}});
    }

    // The players' threads: requests until stopped; a lost connection waits for the server's
    // next start (a new generation of ports).
    std::mutex mutex;
    std::condition_variable changed;
    int generation = 0, lost = 0, gamePort = server->gamePort();
    bool stopping = false, killed = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i)
        threads.emplace_back([&, i] {
            EconomyClient& c = *clients[size_t(i)];
            std::mt19937 pause(seed + uint32_t(i));
            int mine = 0;
            for (;;) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (stopping) return;
                }
                if (!c.step()) {
                    std::unique_lock<std::mutex> lock(mutex);
                    if (!killed) ledger.violation("player " + std::to_string(i) + " lost its connection to a running server");
                    ++lost;
                    changed.notify_all();
                    changed.wait(lock, [&] { return stopping || generation != mine; });
                    if (stopping) return;
                    mine = generation;
                    const int g = gamePort;
                    lock.unlock();
                    std::string why;
                    if (!c.reenter(g, &why)) {
                        ledger.violation(why);
                        return;
                    }
                    continue;
                }
                // Well inside the server's request rate per client.
                std::this_thread::sleep_for(std::chrono::milliseconds(3 + pause() % 10));
            }
        });

    const auto requestsBegan = WallClock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 500));
    const int answeredAtKill = ledger.answeredCount();
    const double killAt = std::chrono::duration<double>(WallClock::now() - requestsBegan).count();
    {
        std::lock_guard<std::mutex> lock(mutex);
        killed = true;
    }
    server->kill();
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return lost == players; }))
            << lost << " of " << players << " players noticed the kill";
    }
    expectBooksHold(ledger, players, "after the kill");
    const int settledAtKill = ledger.settledApplied(), notAppliedAtKill = ledger.settledNotApplied();
    {
        // The operator grants points for the exchange while the server is down.
        PlayDatabase db;
        ASSERT_TRUE(db.open(data.path() + "play.db", &error)) << error;
        for (int i = 0; i < players; ++i) {
            int64_t account = 0;
            std::string hash;
            PlayerRecord r;
            ASSERT_TRUE(db.findAccount(EconomyClient::accountName(i), &account, &hash) &&
                        db.loadPlayer(account, kStoredServerId, &r));
            r.values[L::kValuePointsA] += kGrantedPoints;
            r.values[L::kValuePointsB] += kGrantedPoints;
            ASSERT_TRUE(db.savePlayer(r));
            Holdings grant;
            grant.justice = grant.honor = kGrantedPoints;
            ledger.grant(i, grant);
        }
    }
    server = std::make_unique<PlayServerProcess>(QZ_PLAYSERVER_PROGRAM, data.path(), QZ_RESOURCE_DIR, options,
                                                 logFolder + "server2.log");
    ASSERT_TRUE(server->ready()) << server->logTail(4000);
    {
        std::lock_guard<std::mutex> lock(mutex);
        gamePort = server->gamePort();
        killed = false;
        ++generation;
    }
    changed.notify_all();
    std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 500));
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& t : threads) t.join();
    const double requestSeconds = std::chrono::duration<double>(WallClock::now() - requestsBegan).count();
    EXPECT_EQ(server->stop(), 0) << server->logTail(4000);
    expectBooksHold(ledger, players, "at the end");

    // The figures.
    const EconomyLedger::Totals t = ledger.totals();
    std::vector<PlayerRecord> records;
    const std::vector<Holdings> end = stored(players, &records);
    int64_t gemsHeld = 0, pointsHeld = 0, goodsHeld = 0, wealthHeld = 0;
    for (const Holdings& h : end) {
        gemsHeld += h.gems;
        pointsHeld += h.justice + h.honor;
        for (const auto& [g, n] : h.goods) goodsHeld += n;
        wealthHeld += EconomyLedger::wealthOf(h, rules);
    }
    const std::map<std::string, std::pair<int, int>> counts = ledger.counts();
    std::printf("economy soak: %d players, %.1f s of requests (%.1f s in all, %.1f s to start the server and enter); "
                "killed at %.1f s after %d answers, %d unanswered then: %d had gone through, %d had not\n",
                players, requestSeconds, std::chrono::duration<double>(WallClock::now() - began).count(), enteredAt,
                killAt, answeredAtKill, settledAtKill + notAppliedAtKill, settledAtKill, notAppliedAtKill);
    for (const auto& [kind, n] : counts) std::printf("economy soak: %-12s %6d done %6d refused\n", kind.c_str(), n.first, n.second);
    std::printf("economy soak: gems: %lld at the start + %lld given (claims, codes, mail, sales %lld) - %lld taken "
                "(shop, offers) = %lld held\n",
                (long long)t.gemsStart, (long long)t.gemsGiven + t.gemsFromSales, (long long)t.gemsFromSales,
                (long long)t.gemsTaken, (long long)gemsHeld);
    std::printf("economy soak: points: %lld granted - %lld spent = %lld held; goods: %lld given - %lld taken, %lld "
                "sold back, %lld gifted = %lld held\n",
                (long long)t.pointsGiven, (long long)t.pointsTaken, (long long)pointsHeld, (long long)t.goodsGiven,
                (long long)t.goodsTaken, (long long)t.goodsSold, (long long)t.goodsGifted, (long long)goodsHeld);

    EXPECT_EQ(gemsHeld, t.gemsStart + t.gemsGiven + t.gemsFromSales - t.gemsTaken);
    EXPECT_EQ(pointsHeld, t.pointsGiven - t.pointsTaken);
    EXPECT_EQ(goodsHeld, t.goodsGiven - t.goodsTaken - t.goodsSold);
    // Value comes only from what the rules give for nothing; every purchase, exchange, sale
    // and gift may only keep or lose it.
    std::printf("economy soak: wealth (gems, points, goods at their sale price): %lld given for nothing, %lld held; "
                "the most one trade made: %lld\n",
                (long long)t.freeWealth, (long long)wealthHeld, (long long)t.mostMadeByATrade);
    EXPECT_LE(wealthHeld, t.freeWealth);
    EXPECT_LE(t.mostMadeByATrade, 0);
    for (const std::string& v : ledger.violations()) ADD_FAILURE() << v;
    EXPECT_GT(answeredAtKill, players) << "the kill came after some work";
    EXPECT_GT(counts.count("sell") ? counts.at("sell").first : 0, 0);
    EXPECT_GT(counts.count("gift") ? counts.at("gift").first : 0, 0);
    EXPECT_GT(counts.count("exchange") ? counts.at("exchange").first : 0, 0) << "the granted points were spent";
}

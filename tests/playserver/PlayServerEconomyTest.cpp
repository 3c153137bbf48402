// The play server's economy against a client that bypasses the screens: the special offers'
// goods bought and sold back in a loop make no gems (an offer once a day per player, a sale
// never above what the goods cost), the goods tables are checked when the server starts (goods
// sold cheaper by an offer or the exchange than they sell back for are not bought back), and a
// log-in or a role names a game server of the server list or is refused, one role per account
// and server.
#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "FramePlayerKit.h"
#include "GameLoginService.h"
#include "GoodsCatalog.h"
#include "LogCapture.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "RewardService.h"
#include "ShopService.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"

using namespace std::chrono_literals;

namespace {
// Drives a real play server, run inside the test on a temporary folder and a clock the test moves
// by hand, with raw protocol requests instead of the client's screens. The fixture's start must
// come first: it builds the server and points the player kit at it. Shop requests then go through
// ask, which also picks up the gem balance the server reports, so a test can compare gems before
// and after a purchase or sale. TableBundle lets a test start the server on altered goods tables.
// The last test uses the log-in and role messages directly and then reads the stored roles from
// the database.
constexpr int kEconomyGemValue = PlayerRecordLayout::kValueGems;
constexpr int kStartingGems = 1000;

class PlayServerEconomy : public ::testing::Test, protected FramePlayerKit {
protected:
    void start(const std::string& bundle = QZ_RESOURCE_DIR)
    {
        // The running server goes first, so a second start finds the data folder released and
        // carries on from what the first run stored there.
        server.reset();
        PlayServerSettings settings = testServerSettings(data.path());
        settings.bundleFolder = bundle;
        settings.startingCurrency = kStartingGems;
        // Thirty days of allowed silence: without it, moving the clock on by a day would count as
        // idleness and could drop the players still connected.
        settings.idleSeconds = 30 * 86400;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        // A fresh server is brought to the fixture's time, so after a restart it is still the same
        // day for the daily stock.
        server->advance(clockAt);
        // The kit holds a plain pointer, so it has to be set again whenever the server is
        // replaced.
        kitServer = server.get();
        kitData = data.path();
    }
    void advance(std::chrono::milliseconds by)
    {
        // The fixture keeps its own total because start hands it to the next server; moving only
        // the server would lose the time at a restart.
        clockAt += by;
        server->advance(by);
    }
    Player newPlayer(const std::string& name)
    {
        Player p = join(name);
        // The balance is seeded by hand because later only a gem sync seen by ask changes it; a
        // purchase that brings no sync would read as costing nothing.
        gems[p.id] = kStartingGems;
        return p;
    }
    // The request, and everything up to a heartbeat's answer: the reply; the gem syncs on the
    // way are kept.
    template <class Reply, class Request>
    Reply ask(Player& p, int requestId, const Request& request, int replyId)
    {
        // Expectations rather than assertions, since a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(p.client->send(requestId, request));
        Reply reply;
        bool answered = false;
        for (const ReceivedFrame& f : drain(p)) {
            if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) {
                auto sync = parseBody<game::ProtocolPlayerBaseAttrSyncPacket_1043>(f);
                forEachSlot(sync.field2(), [&](int value, int k) {
                    // The packet holds parallel lists: field2 names the value and field3 at the
                    // same index holds its new amount. It is an absolute balance, so it replaces
                    // the old one and is not added to it.
                    if (value == kEconomyGemValue) gems[p.id] = sync.field3(k);
                });
            }
            if (f.msgId == replyId) {
                reply = parseBody<Reply>(f);
                answered = true;
            }
        }
        // With no reply an empty one is returned, and this failure keeps its default fields from
        // passing for the server's answer.
        EXPECT_TRUE(answered) << "no reply " << replyId;
        return reply;
    }
    int buyOffer(Player& p, int offer)
    {
        game::ProtocolBuyEveryDaySpacilProduct_2110 r;
        r.set_field1(offer);
        return ask<game::ProtocolBuyEveryDaySpacilProductAck_2111>(p, ID_ProtocolBuyEveryDaySpacilProduct_2110, r,
                                                                    ID_ProtocolBuyEveryDaySpacilProductAck_2111)
            .field1();
    }
    int buyProduct(Player& p, int product)
    {
        game::ProtocolBuyProduct_2000 r;
        r.set_field1(product);
        return ask<game::ProtocolBuyProductAck_2001>(p, ID_ProtocolBuyProduct_2000, r, ID_ProtocolBuyProductAck_2001)
            .field1();
    }
    // Returns the whole answer, because callers need both parts: field1 is 0 for a sale made and 1
    // for one refused, field2 is what the sale paid.
    game::ProtocolPlayerSaleItemAckPacket_1051 sell(Player& p, int slot)
    {
        game::ProtocolPlayerSaleItemPacket_1050 r;
        r.set_field1(slot);
        return ask<game::ProtocolPlayerSaleItemAckPacket_1051>(p, ID_ProtocolPlayerSaleItemPacket_1050, r,
                                                               ID_ProtocolPlayerSaleItemAckPacket_1051);
    }
    // Id and kind must both match, as an id alone does not tell a weapon from an item. Gives -1
    // when the backpack has no such goods.
    static int slotOf(const Player& p, int id, int kind)
    {
        for (const auto& [slot, g] : p.backpack)
            if (g.id == id && g.kind == kind) return slot;
        return -1;
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the server needs its folder until it has stopped.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    // A whole number of days, so adding 24h goes from the start of day 20000 to the start of day
    // 20001.
    std::chrono::milliseconds clockAt = 20000 * 24h; // a day of 2024
    std::map<int64_t, int> gems;
};

// A folder laid out as the client's bundle whose tables are the real ones but for the files
// given: the server reads its tables from there.
class TableBundle {
public:
    explicit TableBundle(const std::map<std::string, std::string>& replaced)
    {
        const std::string csv = _root.path() + "data/csv/";
        // Parents come before children, as mkdir makes one level at a time.
        for (const char* folder : {"data", "data/csv", "data/map"})
            ::mkdir((_root.path() + folder).c_str(), 0700);
        // A relative link target would be looked up from the link's own folder, so QZ_RESOURCE_DIR
        // has to be an absolute path.
        EXPECT_EQ(::symlink(QZ_RESOURCE_DIR "/web", (_root.path() + "web").c_str()), 0);
        const std::string real = QZ_RESOURCE_DIR "/data/csv/";
        DIR* dir = ::opendir(real.c_str());
        EXPECT_TRUE(dir) << real;
        while (dirent* e = dir ? ::readdir(dir) : nullptr) {
            const std::string name = e->d_name;
            // A replaced table must not be linked: the write below would follow the link and
            // overwrite the real table. The dot test also skips the folder's own entry and its
            // parent's.
            if (name[0] == '.' || replaced.count(name)) continue;
            EXPECT_EQ(::symlink((real + name).c_str(), (csv + name).c_str()), 0) << name;
        }
        if (dir) ::closedir(dir);
        // The stream is a temporary, closed at the end of its statement, so the text is on disk
        // before a server reads it.
        for (const auto& [name, text] : replaced) std::ofstream(csv + name) << text;
    }
    std::string path() const { return _root.path(); }

private:
    TempFolder _root;
};
} // namespace

TEST_F(PlayServerEconomy, BuyingTheOffersAndSellingTheirGoodsBackMakesNoGems)
{
    start();
    Player p = newPlayer("looper");
    // The loop that once paid: weapon 2 from offer 1 and five of item 101 from offer 3, each
    // sold back at once, four rounds over.
    struct Offer {
        int id, goods, kind, count;
    } offers[] = {{1, 2, ShopService::kKindWeapon, 1}, {3, 101, ShopService::kKindItem, 5}};
    int bought = 0;
    for (int round = 0; round < 4; ++round) {
        for (const Offer& o : offers) {
            const int before = gems[p.id];
            // Round 0 buys both offers; the six attempts of rounds 1 to 3 must be refused and
            // leave the gems alone, which is why the total bought is 2.
            const int result = buyOffer(p, o.id);
            if (round > 0) {
                EXPECT_EQ(result, RewardService::kOfferSoldOut) << "offer " << o.id << " round " << round;
                EXPECT_EQ(gems[p.id], before);
                continue;
            }
            ASSERT_EQ(result, RewardService::kOfferDone) << "offer " << o.id;
            ++bought;
            // The price comes from the balance and not from the table, so the sale is held against
            // what the player really paid.
            const int paid = before - gems[p.id];
            EXPECT_GT(paid, 0);
            const int slot = slotOf(p, o.goods, o.kind);
            ASSERT_GE(slot, 0) << "offer " << o.id << " gives its goods as their kind";
            EXPECT_EQ(p.backpack[slot].count, o.count);
            auto sale = sell(p, slot);
            ASSERT_EQ(sale.field1(), 0);
            EXPECT_LE(sale.field2(), paid) << "offer " << o.id << ": a sale pays no more than the goods cost";
            EXPECT_LE(gems[p.id], before);
        }
    }
    EXPECT_EQ(bought, 2);
    EXPECT_LE(gems[p.id], kStartingGems);
    EXPECT_GE(gems[p.id], 0);
}

TEST_F(PlayServerEconomy, AnOffersStockIsEachPlayersOwnForADayAndOutlivesARestart)
{
    start();
    Player first = newPlayer("first-buyer");
    EXPECT_EQ(buyOffer(first, 3), RewardService::kOfferDone);
    EXPECT_EQ(buyOffer(first, 3), RewardService::kOfferSoldOut);
    EXPECT_EQ(buyOffer(first, 4), RewardService::kOfferDone) << "each offer has its own stock";
    Player second = newPlayer("second-buyer");
    EXPECT_EQ(buyOffer(second, 3), RewardService::kOfferDone) << "and each player";

    // The old connection belongs to the server about to stop. The new one starts at the same clock
    // time, so only stored purchases can make offer 3 sold out.
    first.client.reset();
    start();
    first = logIn("first-buyer");
    EXPECT_EQ(buyOffer(first, 3), RewardService::kOfferSoldOut) << "kept over the restart";
    advance(24h);
    EXPECT_EQ(buyOffer(first, 3), RewardService::kOfferDone) << "a new day's stock";
    EXPECT_EQ(buyOffer(first, 3), RewardService::kOfferSoldOut);
}

TEST(GoodsCatalogTest, TheSampleTablesSellNothingBackAboveItsLowestPrice)
{
    GoodsCatalog catalog;
    std::string error;
    ASSERT_TRUE(catalog.load(QZ_RESOURCE_DIR "/data/csv", &error)) << error;
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(catalog.problems().empty()) << catalog.problems().front();
    EXPECT_EQ(catalog.salePrice(ShopService::kKindWeapon, 2), 800) << "weapon 2's shop price";
    EXPECT_EQ(catalog.salePrice(ShopService::kKindItem, 303), -1) << "goods the shop does not list";
}

TEST_F(PlayServerEconomy, GoodsSoldCheaperElsewhereThanTheyBuyBackAreReportedAtTheStartAndNotBoughtBack)
{
    // Offer 1: weapon 2 (shop price 800) for 600; offer 3: five first-aid kits (50 each) for 250,
    // which is their price; exchange row 3: skill 3003 (900) for 500 honor.
    const TableBundle bundle({{"tejia.csv", "id,type,goods,count,price\n1,1,2,1,600\n3,3,101,5,250\n"},
                              {"exchange.csv", "id,group,type,goods,count,price1,price2\n3,2,2,3003,1,0,500\n"}});
    // Capturing begins before the start, because the tables are checked and reported while the
    // server starts.
    LogCapture log;
    start(bundle.path());
    EXPECT_EQ(log.count("goods tables: weapon 2 sells back for 800 but offer 1 sells 1 for 600"), 1) << log.text();
    EXPECT_EQ(log.count("goods tables: skill 3003 sells back for 900 but exchange row 3 sells 1 for 500"), 1)
        << log.text();
    // Five kits for 250 are 50 each, exactly the sale price, and equal is allowed. Only 800
    // against 600 and 900 against 500 are reported; a third line would mean the check is too
    // strict.
    EXPECT_EQ(log.count("goods tables:"), 2) << "the kits' offer is at their price";

    Player p = newPlayer("checker");
    ASSERT_EQ(buyOffer(p, 1), RewardService::kOfferDone);
    const int weapon = slotOf(p, 2, ShopService::kKindWeapon);
    ASSERT_GE(weapon, 0);
    const int afterOffer = gems[p.id];
    EXPECT_EQ(sell(p, weapon).field1(), 1) << "not bought back until the tables are mended";
    EXPECT_EQ(gems[p.id], afterOffer);
    EXPECT_EQ(p.backpack[weapon].id, 2) << "kept";
    // Goods the check passed still sell.
    ASSERT_EQ(buyProduct(p, 4), ShopService::kBuyDone);
    auto sale = sell(p, slotOf(p, 101, ShopService::kKindItem));
    EXPECT_EQ(sale.field1(), 0);
    EXPECT_EQ(sale.field2(), 50);
}

TEST_F(PlayServerEconomy, ALogInOrARoleOnAServerOfNoListIsRefusedAndAnAccountHasOneRolePerServer)
{
    start();
    // Logs in at the account server and returns the id that the game server's log-in expects. The
    // account must be registered before this is called.
    auto openId = [&](const std::string& account) {
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(account);
        l.set_field2("pass-" + account);
        return accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                           ID_ProtocolServerPlayerLoginAck_50003)
            .field2();
    };
    auto gameLogIn = [&](FrameClient& c, const std::string& account, int serverId) {
        game::ProtocolUserLogin_1003 request;
        request.set_field1(openId(account));
        request.set_field5(serverId);
        EXPECT_TRUE(c.send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(c.nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        return parseBody<game::ProtocolUserLoginAck_1004>(f).ackflag();
    };
    // Returns the server's result code, -1 if the request was ignored and -2 if even the heartbeat
    // went unanswered. Needs a connection on which gameLogIn was already tried, since the role is
    // judged against that log-in.
    auto role = [&](FrameClient& c, int serverId, const std::string& name) {
        game::ProtocolUserRegister_1001 r;
        r.set_field1("");
        r.set_field3(name);
        r.set_field4(GameLoginService::kFirstRoleHero);
        r.set_field5(serverId);
        r.set_field6(0);
        EXPECT_TRUE(c.send(ID_ProtocolUserRegister_1001, r));
        ReceivedFrame f;
        // A role request the server ignores has no answer before a heartbeat's.
        EXPECT_TRUE(c.send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(1)));
        int result = -1;
        while (c.next(&f)) {
            if (f.msgId == ID_ProtocolUserRegisterAck_1002) result = parseBody<game::ProtocolUserRegisterAck_1002>(f).field1();
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return result;
        }
        ADD_FAILURE() << "no heartbeat answer";
        return -2;
    };
    const std::string account = "acct-zones";
    login::ProtocolServerPlayerRegister_50000 r;
    r.set_field1(account);
    r.set_field2("pass-" + account);
    r.set_field3("");
    accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                  ID_ProtocolServerPlayerRegisterAck_50001);

    // server.csv lists servers 1 and 2.
    for (int id : {7777, -1, 0, 3, INT_MAX}) {
        FrameClient c(server->port(ServiceKind::Game));
        EXPECT_EQ(gameLogIn(c, account, id), GameLoginService::kLoginServerRefused) << id;
        EXPECT_EQ(role(c, id, "zone" + std::to_string(id)), -1) << "no log-in, no role: " << id;
    }
    {
        FrameClient c(server->port(ServiceKind::Game));
        // One connection for all four role requests: a refusal must leave the log-in usable, so
        // the third can still succeed. Server 2 is listed, yet refused here because the log-in was
        // for server 1.
        ASSERT_EQ(gameLogIn(c, account, 1), GameLoginService::kLoginNoRole);
        EXPECT_EQ(role(c, 2, "elsewhere"), GameLoginService::kRoleRefused) << "the role names the log-in's server";
        EXPECT_EQ(role(c, 7777, "nowhere"), GameLoginService::kRoleRefused);
        EXPECT_EQ(role(c, 1, "zone-one"), GameLoginService::kRoleCreated);
        EXPECT_EQ(role(c, 1, "zone-one-again"), -1) << "one role per account and server";
    }
    for (int id : {1, 2}) {
        FrameClient c(server->port(ServiceKind::Game));
        // Server 1 now finds the role made above, while server 2 still has none: a role on one
        // server does not count on another.
        const int flag = gameLogIn(c, account, id);
        if (id == 1) {
            EXPECT_EQ(flag, GameLoginService::kLoginAccepted);
            continue;
        }
        ASSERT_EQ(flag, GameLoginService::kLoginNoRole);
        EXPECT_EQ(role(c, 2, "zone-two"), GameLoginService::kRoleCreated);
    }

    // The server is stopped before its database file is opened here; after this the kit must not
    // be used, as its server is gone.
    server.reset();
    PlayDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(data.path() + "play.db", &error)) << error;
    int64_t accountId = 0;
    std::string hash;
    ASSERT_TRUE(db.findAccount(account, &accountId, &hash));
    int roles = 0;
    // Looks under the refused ids as well as the listed ones, so a role stored despite a refusal
    // would be found and not just missing from the replies.
    for (int id : {7777, -1, 0, 1, 2, 3, INT_MAX}) {
        PlayerRecord record;
        if (db.loadPlayer(accountId, id, &record)) {
            ++roles;
            EXPECT_TRUE(id == 1 || id == 2) << id;
        }
    }
    EXPECT_EQ(roles, 2);
}

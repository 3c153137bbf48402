// Players of the play server tests that speak the wire through FrameClient, as a client would:
// an account, a role of a name, the log-in, and what the server sent them with the backpack and
// friend syncs applied. Tests mix it into their fixture and set kitServer and kitData.
#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Game.pb.h"
#include "GameLoginService.h"
#include "Login.pb.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

// The members stand in the order in which drain brace-initialises them from a product sync's
// fields 1, 2, 3 and 6. stock writes the same four to columns 0, 1, 2 and 5 of a stored slot.
// Reordering them would silently mix up the values.
struct Product {
    int id = 0, kind = 0, count = 0, worn = 0;
};

// One logged-in player: the connection and what the server told it.
struct Player {
    std::unique_ptr<FrameClient> client;
    int64_t id = 0;
    std::string name;
    // A slot that no sync has named has no entry here, so look it up with find or count;
    // operator[] would add an empty one.
    std::map<int, Product> backpack;   // slot -> entry, from the product syncs
    std::map<int, int64_t> friends;    // slot -> friend id, from the friend syncs
    // Goes up before each heartbeat is sent, so the first one carries 1.
    int beats = 0;
};

// The helpers check with EXPECT rather than ASSERT, because ASSERT cannot be used in a function
// that returns a value. After a failed step they therefore run on with default data, and the first
// failure reported is the one to read.
class FramePlayerKit {
protected:
    static constexpr int kServerId = 1;
    // Opens a connection to the account service for this one exchange and drops it on return.
    // Reply must be named by the caller, since only Request can be deduced.
    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(kitServer->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }

    // A new account with a role of the name, logged in.
    Player join(const std::string& name)
    {
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1("acct-" + name);
        r.set_field2("pass-" + name);
        r.set_field3("");
        accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                      ID_ProtocolServerPlayerRegisterAck_50001);
        // The account has no role yet, so logIn neither reads an id nor drains; both happen below,
        // once the role is registered.
        Player p = logIn(name, /*expectRole=*/false);
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        role.set_field4(GameLoginService::kFirstRoleHero);
        role.set_field5(kServerId);
        role.set_field6(1);
        EXPECT_TRUE(p.client->send(ID_ProtocolUserRegister_1001, role));
        ReceivedFrame f;
        EXPECT_TRUE(p.client->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        p.id = parseBody<game::ProtocolUserRegisterAck_1002>(f).field3();
        drain(p);
        return p;
    }
    // Works only for a name that join has registered, since the credentials are built from it:
    // "Ann" logs in as "acct-Ann" with "pass-Ann".
    Player logIn(const std::string& name, bool expectRole = true)
    {
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1("acct-" + name);
        l.set_field2("pass-" + name);
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        Player p;
        p.name = name;
        p.client = std::make_unique<FrameClient>(kitServer->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        // This value from the account service's answer ties the game login to the account login,
        // so the account exchange has to come first.
        request.set_field1(ack.field2());
        request.set_field5(kServerId);
        EXPECT_TRUE(p.client->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(p.client->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        if (expectRole) {
            p.id = parseBody<game::ProtocolUserLoginAck_1004>(f).field3();
            drain(p);
        }
        return p;
    }

    // Everything the server sent the player up to a heartbeat's answer, syncs applied; the
    // other frames in order.
    std::vector<ReceivedFrame> drain(Player& p)
    {
        // The heartbeat marks where to stop reading. Each call sends one and reads up to one
        // answer, so no answer is left over to end the next drain early.
        game::ProtocolPlayerHeartBeat_100 b;
        b.set_field1(0);
        b.set_field2(0);
        b.set_field3(0);
        b.set_field4(++p.beats);
        b.set_field5(0);
        b.set_field6(0);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerHeartBeat_100, b));
        std::vector<ReceivedFrame> others;
        ReceivedFrame f;
        while (p.client->next(&f)) {
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return others;
            if (f.msgId == ID_ProtocolPlayerProductDataSyncPacket_1045) {
                auto sync = parseBody<game::ProtocolPlayerProductDataSyncPacket_1045>(f);
                forEachSlot(sync.field2(), [&](int slot, int k) {
                    // The sync packs its entries: k is the place in the message, slot the place in
                    // the backpack.
                    const auto& e = sync.field3(k);
                    p.backpack[slot] = {e.field1(), e.field2(), e.field3(), e.field6()};
                });
            } else if (f.msgId == ID_ProtocolPlayerFriendDataSyncPacket_1054) {
                auto sync = parseBody<game::ProtocolPlayerFriendDataSyncPacket_1054>(f);
                forEachSlot(sync.field2(), [&](int slot, int k) { p.friends[slot] = sync.field3(k).field1(); });
                // Friend syncs are applied and also returned, while product syncs are only
                // applied.
                others.push_back(f);
            } else {
                others.push_back(f);
            }
        }
        ADD_FAILURE() << "no heartbeat answer for " << p.name;
        return others;
    }
    template <class Masks, class F>
    static void forEachSlot(const Masks& masks, F f)
    {
        // Bit b of word w stands for slot 32 * w + b, and k counts the set bits so far. Masks {5,
        // 2} call f(0, 0), f(2, 1) and f(33, 2).
        int k = 0;
        for (int w = 0; w < masks.size(); ++w)
            for (int b = 0; b < 32; ++b)
                if (static_cast<uint32_t>(masks.Get(w)) >> b & 1u) f(32 * w + b, k++);
    }
    static std::vector<ReceivedFrame> withId(const std::vector<ReceivedFrame>& frames, int id)
    {
        std::vector<ReceivedFrame> out;
        for (const auto& f : frames)
            if (f.msgId == id) out.push_back(f);
        return out;
    }
    // Gives the lowest slot holding the id, as the map is ordered by slot, or -1 when there is
    // none.
    static int64_t friendIn(const Player& p, int64_t id)
    {
        for (const auto& [slot, f] : p.friends)
            if (f == id) return slot;
        return -1;
    }

    // Puts entries into a player's stored backpack while the player is off line (a second
    // connection to the server's file), then logs the player in again.
    Player stock(Player p, std::initializer_list<std::pair<int, Product>> entries)
    {
        const std::string name = p.name;
        // Ends the old session before the record is loaded and changed. The caller must go on with
        // the returned player, whose backpack and friends are filled afresh from the new login's
        // syncs.
        p.client.reset();
        PlayDatabase db;
        std::string error;
        EXPECT_TRUE(db.open(kitData + "/play.db", &error)) << error;
        int64_t account = 0;
        std::string hash;
        EXPECT_TRUE(db.findAccount("acct-" + name, &account, &hash));
        PlayerRecord record;
        EXPECT_TRUE(db.loadPlayer(account, kServerId, &record));
        for (const auto& [slot, e] : entries) {
            // r points into the record, so these writes change what savePlayer stores; the columns
            // not named here keep their loaded values.
            int32_t* r = record.products[slot];
            r[0] = e.id;
            r[1] = e.kind;
            r[2] = e.count;
            r[5] = e.worn;
        }
        EXPECT_TRUE(db.savePlayer(record));
        return logIn(name);
    }

    // Only sends; the resulting lines are found by draining a receiving player and passing the
    // frames to lines.
    void chat(Player& p, int channel, const std::string& text, int64_t target = 0)
    {
        game::ProtocolPlayerChatMessage_1070 line;
        line.set_field1(channel);
        line.set_field2(0);
        line.set_field3(0);
        line.set_field4(target);
        line.set_field5(target);
        // Differs from the name join gave the role, so a test can tell whether a delivered line
        // carries the client's text or the role's name.
        line.set_field6("forged name");
        line.set_field7(text);
        EXPECT_TRUE(p.client->send(ID_ProtocolPlayerChatMessage_1070, line));
    }
    static std::vector<game::ProtocolPlayerChatMessageAck_1071> lines(const std::vector<ReceivedFrame>& frames)
    {
        std::vector<game::ProtocolPlayerChatMessageAck_1071> out;
        for (const auto& f : withId(frames, ID_ProtocolPlayerChatMessageAck_1071))
            out.push_back(parseBody<game::ProtocolPlayerChatMessageAck_1071>(f));
        return out;
    }
    // Not owned: the fixture sets it before the first join and keeps the server alive while
    // players are in use. kitData is needed only by stock.
    RunningPlayServer* kitServer = nullptr;
    std::string kitData; // the server's data folder
};

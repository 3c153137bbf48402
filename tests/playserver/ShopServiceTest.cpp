// The play server's shop and backpack over real sockets with the client's frames: buying with
// gems (refused when locked, unpaid or full, never below 0), equipping, taking off, selling for
// the table price, the hero change, and gift codes that count once per player, also after a
// restart; and the gift-code file's lines.
#include <gtest/gtest.h>

#include <fstream>

#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "ShopService.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Plays a shop customer over real sockets and compares the server's answers with a local copy of
// the player's record. startServer brings up a server on the test's data folder, and enter logs a
// player in and loads the values from the login or role reply. Each shop action then goes through
// call, which applies the value and goods syncs arriving before the reply, so a test can check the
// record as soon as the action returns. A restart is a second startServer followed by enter, on
// the same folder.
constexpr int kShopServerId = 1;
constexpr int kGemsValue = PlayerRecordLayout::kValueGems;

class ShopServiceTest : public ::testing::Test {
protected:
    void startServer(int startingGems = 1000)
    {
        // The client goes before the server it is connected to, and the old server before a new
        // one opens the same data folder.
        gameClient.reset();
        server.reset();
        // The folder belongs to the fixture and not to the server, so a second start finds what
        // the first one saved.
        PlayServerSettings settings = testServerSettings(data.path());
        settings.startingCurrency = startingGems;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
    }
    template <class Reply, class Request>
    Reply accountCall(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }
    // A registered account logged in on the game port; with a role of hero 100002 when it has none.
    void enter(const std::string& name, bool fresh)
    {
        // A returning player skips the registration and logs in with the password derived from the
        // same name.
        if (fresh) {
            login::ProtocolServerPlayerRegister_50000 r;
            r.set_field1(name);
            r.set_field2("pass-" + name);
            r.set_field3("");
            accountCall<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                      ID_ProtocolServerPlayerRegisterAck_50001);
        }
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(name);
        l.set_field2("pass-" + name);
        auto ack = accountCall<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                          ID_ProtocolServerPlayerLoginAck_50003);
        // Replaces the connection of an earlier player, so from here on call() speaks for this
        // one.
        gameClient = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        request.set_field1(ack.field2());
        request.set_field5(kShopServerId);
        ASSERT_TRUE(gameClient->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        ASSERT_TRUE(gameClient->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        auto login = parseBody<game::ProtocolUserLoginAck_1004>(f);
        // A flag of 0 means the account already has a role, and its values come with this reply.
        // Otherwise a role is created below and its reply brings them. The slots sent overwrite
        // the local ones, so a value checked after a restart is the server's and not a leftover.
        if (login.ackflag() == 0) {
            for (int i = 0; i < login.field13_size(); ++i) values[i] = login.field13(i);
            return;
        }
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        role.set_field4(100002);
        role.set_field5(kShopServerId);
        role.set_field6(1);
        ASSERT_TRUE(gameClient->send(ID_ProtocolUserRegister_1001, role));
        ASSERT_TRUE(gameClient->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        auto made = parseBody<game::ProtocolUserRegisterAck_1002>(f);
        for (int i = 0; i < made.field13_size(); ++i) values[i] = made.field13(i);
    }
    // Sends the request and reads frames until its reply; the value and goods syncs on the way
    // are applied to the test's copy of the record.
    template <class Reply, class Request>
    Reply call(int requestId, const Request& request, int replyId)
    {
        EXPECT_TRUE(gameClient->send(requestId, request));
        ReceivedFrame f;
        // Syncs are applied before the reply ends the loop. One sent after the reply would stay
        // unread until the next call, and the checks in between would see the old record.
        while (gameClient->next(&f)) {
            if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) applyValues(parseBody<game::ProtocolPlayerBaseAttrSyncPacket_1043>(f));
            if (f.msgId == ID_ProtocolPlayerProductDataSyncPacket_1045) applyGoods(parseBody<game::ProtocolPlayerProductDataSyncPacket_1045>(f));
            if (f.msgId == replyId) return parseBody<Reply>(f);
        }
        // The failure is recorded because an empty reply could pass for success, whose result code
        // is 0.
        ADD_FAILURE() << "no reply " << replyId;
        return Reply();
    }
    // Unpacks a sync that sends only changed slots. field2 is a bit mask in 32-bit words, where
    // bit b of word w stands for slot w * 32 + b, and field3 holds one entry per set bit in the
    // same order. With the words 5 and 2 the slots are 0, 2 and 33, and k runs 0, 1, 2. The cast
    // to unsigned keeps the test of bit 31 well defined.
    template <class Sync, class Each>
    static void walk(const Sync& sync, Each each)
    {
        int k = 0;
        for (int w = 0; w < sync.field2_size(); ++w)
            for (int b = 0; b < 32; ++b)
                if (uint32_t(sync.field2(w)) & (1u << b)) each(w * 32 + b, k++);
    }
    void applyValues(const game::ProtocolPlayerBaseAttrSyncPacket_1043& s)
    {
        walk(s, [&](int slot, int k) { values[slot] = s.field3(k); });
    }
    void applyGoods(const game::ProtocolPlayerProductDataSyncPacket_1045& s)
    {
        // Entries are overwritten and never erased, so a slot that was emptied shows as empty only
        // because the server sends it again with other content.
        walk(s, [&](int slot, int k) { goods[slot] = {s.field3(k).field1(), s.field3(k).field2(), s.field3(k).field3()}; });
    }
    // Takes the shop's product number, not the id of what is bought: product 4 puts item 101 into
    // the backpack and product 8 outfit 201.
    int buy(int product)
    {
        game::ProtocolBuyProduct_2000 r;
        r.set_field1(product);
        return call<game::ProtocolBuyProductAck_2001>(ID_ProtocolBuyProduct_2000, r, ID_ProtocolBuyProductAck_2001).field1();
    }
    int equip(int slot)
    {
        game::ProtocolPlayerEquipItemPacket_1046 r;
        r.set_field1(slot);
        return call<game::ProtocolPlayerEquipItemAckPacket_1047>(ID_ProtocolPlayerEquipItemPacket_1046, r,
                                                                 ID_ProtocolPlayerEquipItemAckPacket_1047)
            .field1();
    }
    // Takes the place on the body, not a backpack slot: position 1 is the outfit.
    int takeOff(int position)
    {
        game::ProtocolPlayerTakeOffEquipItemPacket_1048 r;
        r.set_field1(position);
        return call<game::ProtocolPlayerTakeOffEquipItemAckPacket_1049>(ID_ProtocolPlayerTakeOffEquipItemPacket_1048, r,
                                                                        ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049)
            .field1();
    }
    game::ProtocolPlayerSaleItemAckPacket_1051 sell(int slot)
    {
        game::ProtocolPlayerSaleItemPacket_1050 r;
        r.set_field1(slot);
        return call<game::ProtocolPlayerSaleItemAckPacket_1051>(ID_ProtocolPlayerSaleItemPacket_1050, r,
                                                                ID_ProtocolPlayerSaleItemAckPacket_1051);
    }
    game::ProtocolPlayerGameCodeAck_7003 redeem(const std::string& code)
    {
        game::ProtocolPlayerGameCode_7002 r;
        r.set_field1(code);
        return call<game::ProtocolPlayerGameCodeAck_7003>(ID_ProtocolPlayerGameCode_7002, r,
                                                          ID_ProtocolPlayerGameCodeAck_7003);
    }
    // The lowest slot holding the goods, as the map is ordered, or -1. Both id and kind must
    // match, because ids are told apart only together with their kind.
    int slotOf(int id, int kind) const
    {
        for (const auto& [slot, g] : goods)
            if (g[0] == id && g[1] == kind) return slot;
        return -1;
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::unique_ptr<FrameClient> gameClient;
    // Reading with [] adds a missing slot as 0, so a value the server never sent also reads as 0.
    std::map<int, int> values;
    std::map<int, std::array<int, 3>> goods; // slot -> id, kind, count
};
} // namespace

TEST_F(ShopServiceTest, ABuyIsRefusedWhenLockedUnknownOrUnpaidAndTheGemsNeverGoBelowZero)
{
    // Enough for one weapon at 100 and then one kit at 50, which brings the gems to exactly 0.
    startServer(150);
    enter("buyer1", true);
    EXPECT_EQ(values[kGemsValue], 150);
    struct Case {
        int product, result;
    } refusals[] = {{2, ShopService::kBuyLocked},      // level 8 or VIP 2 asked
                    {10, ShopService::kBuyNoProduct},  // not on sale
                    {999, ShopService::kBuyNoProduct}, // no such row
                    {-1, ShopService::kBuyNoProduct}};
    for (const Case& c : refusals) EXPECT_EQ(buy(c.product), c.result) << c.product;
    // Refusals must change nothing: neither the gems nor the backpack moved.
    EXPECT_EQ(values[kGemsValue], 150);
    EXPECT_TRUE(goods.empty());

    EXPECT_EQ(buy(1), 0);
    EXPECT_EQ(values[kGemsValue], 50);
    ASSERT_GE(slotOf(1, ShopService::kKindWeapon), 0);
    // 50 gems are left against a price of 100. The weapon is known to be on sale and unlocked, so
    // only the payment can fail.
    EXPECT_EQ(buy(1), ShopService::kBuyCannotPay);
    EXPECT_EQ(buy(4), 0) << "50 pays the first-aid kit exactly";
    EXPECT_EQ(values[kGemsValue], 0);
    EXPECT_EQ(buy(4), ShopService::kBuyCannotPay);
    EXPECT_EQ(values[kGemsValue], 0);
    EXPECT_EQ(goods[slotOf(101, ShopService::kKindItem)][2], 1);
}

TEST_F(ShopServiceTest, AFullBackpackRefusesABuyAndItemsStackInTheirSlot)
{
    // Far more than the purchases cost, so a refusal here can only come from the lack of room.
    startServer(100000);
    enter("buyer2", true);
    EXPECT_EQ(buy(4), 0);
    EXPECT_EQ(buy(4), 0);
    EXPECT_EQ(goods[slotOf(101, ShopService::kKindItem)][2], 2) << "one slot, two kits";
    // The kits take one slot and these 19 weapons one each, since weapons do not stack: that fills
    // all 20.
    for (int i = 1; i < 20; ++i) ASSERT_EQ(buy(1), 0) << i;
    const int gems = values[kGemsValue];
    EXPECT_EQ(buy(1), ShopService::kBuyBackpackFull);
    EXPECT_EQ(buy(4), 0) << "a kit still stacks";
    // Only the kit's 50 was taken; the refused weapon cost nothing.
    EXPECT_EQ(values[kGemsValue], gems - 50);
}

TEST_F(ShopServiceTest, GoodsAreEquippedTakenOffAndSoldForTheirTablePrice)
{
    startServer(2000);
    enter("wearer", true);
    // Remembered before anything is equipped, to recognise the weapon when the swap puts it into
    // the backpack.
    const int wornWeapon = values[PlayerRecordLayout::kValueWeaponId];
    ASSERT_EQ(buy(8), 0);
    ASSERT_EQ(buy(1), 0);
    // The outfit costs 600 and the weapon 100: 2000 - 700 = 1300.
    EXPECT_EQ(values[kGemsValue], 1300);
    const int outfit = slotOf(201, ShopService::kKindOutfit);
    ASSERT_GE(outfit, 0);

    EXPECT_EQ(equip(outfit), 0);
    EXPECT_EQ(values[PlayerRecordLayout::kValueOutfitItemId], 201);
    EXPECT_EQ(slotOf(201, ShopService::kKindOutfit), -1);
    // A weapon swaps with the one worn.
    const int weapon = slotOf(1, ShopService::kKindWeapon);
    EXPECT_EQ(equip(weapon), 0);
    EXPECT_EQ(values[PlayerRecordLayout::kValueWeaponId], 1);
    // The old weapon lands in the very slot the new one left, so a swap needs no free slot.
    EXPECT_EQ(goods[weapon][0], wornWeapon);
    struct Case {
        int slot, result;
    } badEquips[] = {{-1, 1}, {20, 1}, {99, 1}, {19, 1}};
    // The backpack's slots run from 0 to 19, so -1, 20 and 99 lie outside it, while 19 is a valid
    // slot with nothing in it. All four give the same result.
    for (const Case& c : badEquips) EXPECT_EQ(equip(c.slot), c.result) << c.slot;

    struct TakeOff {
        int position, result;
    } badTakeOffs[] = {{6, 1}, {-1, 1}, {1 << 20, 1}};
    // Positions that do not exist give 1, unlike an existing position with nothing on it, which
    // gives 2 further down.
    for (const TakeOff& c : badTakeOffs) EXPECT_EQ(takeOff(c.position), c.result) << c.position;
    EXPECT_EQ(takeOff(1), 0);
    EXPECT_EQ(values[PlayerRecordLayout::kValueOutfitItemId], 0);
    // Looked up again, because the outfit need not return to the slot it was equipped from.
    const int back = slotOf(201, ShopService::kKindOutfit);
    ASSERT_GE(back, 0);
    EXPECT_EQ(takeOff(1), 2) << "nothing worn there any more";

    auto sale = sell(back);
    EXPECT_EQ(sale.field1(), 0);
    EXPECT_EQ(sale.field2(), 600);
    // The sale pays the full 600 back: 1300 + 600 = 1900.
    EXPECT_EQ(values[kGemsValue], 1900);
    EXPECT_EQ(slotOf(201, ShopService::kKindOutfit), -1);
    EXPECT_EQ(sell(back).field1(), 1) << "an empty slot";
    EXPECT_EQ(sell(-5).field1(), 1);
    // Neither refused sale paid anything, so selling the same slot twice earns its price once.
    EXPECT_EQ(values[kGemsValue], 1900);

    // The hero: an owned one is taken, another refused.
    game::ProtocolPlayerEquipHeroPacket_1066 hero;
    // enter made the role with hero 100002, so 100001 is one this player does not own.
    hero.set_field1(100001);
    auto refused = call<game::ProtocolPlayerEquipHeroPacketAck_1067>(ID_ProtocolPlayerEquipHeroPacket_1066, hero,
                                                                     ID_ProtocolPlayerEquipHeroPacketAck_1067);
    EXPECT_EQ(refused.field1(), 1);
    hero.set_field1(100002);
    auto taken = call<game::ProtocolPlayerEquipHeroPacketAck_1067>(ID_ProtocolPlayerEquipHeroPacket_1066, hero,
                                                                   ID_ProtocolPlayerEquipHeroPacketAck_1067);
    EXPECT_EQ(taken.field1(), 0);
    EXPECT_EQ(taken.field2(), 100002);
}

TEST_F(ShopServiceTest, AGiftCodeGivesItsGemsOncePerPlayerAlsoAfterARestart)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server starts. One line ends in CR LF and the other in LF, and both codes must work.
    std::ofstream(data.path() + "/giftcodes.csv") << "SPRING,300\r\nWINTER,5\n";
    startServer(0);
    enter("lucky", true);
    EXPECT_EQ(redeem("NOPE").field1(), ShopService::kCodeUnknown);
    EXPECT_EQ(redeem("spring").field1(), ShopService::kCodeUnknown) << "codes are taken as typed";
    // One character over the 32 a code may have.
    EXPECT_EQ(redeem(std::string(33, 'S')).field1(), ShopService::kCodeUnknown);
    auto ok = redeem("SPRING");
    EXPECT_EQ(ok.field1(), 0);
    EXPECT_EQ(ok.field2(), 300);
    EXPECT_EQ(values[kGemsValue], 300);
    EXPECT_EQ(redeem("SPRING").field1(), ShopService::kCodeUsed);
    EXPECT_EQ(values[kGemsValue], 300);

    // Starts new players with 0 gems again, so the 300 found after the login can only come from
    // the saved record.
    startServer(0);
    enter("lucky", false);
    EXPECT_EQ(values[kGemsValue], 300);
    EXPECT_EQ(redeem("SPRING").field1(), ShopService::kCodeUsed) << "kept over the restart";
    // A used code blocks only itself: the same player can still redeem another one.
    EXPECT_EQ(redeem("WINTER").field1(), 0);
    enter("other", true);
    EXPECT_EQ(redeem("SPRING").field1(), 0) << "another player redeems it too";
}

TEST(GiftCodeFileTest, LinesThatDoNotReadAreLeftOut)
{
    // Three lines are kept: GOOD, whose CR is dropped, the code of exactly 32 characters, and
    // ZERO, as 0 is a valid amount. The rest fall out: the comment, no amount, a negative one, one
    // beyond the range of int, a space in the code, an empty code, 33 characters, and text after
    // the number.
    const std::string text = "# comment\nGOOD,10\r\nNOAMOUNT\nNEG,-4\nBIG,99999999999\nSPACE X,5\n,7\n" +
                             std::string(33, 'L') + ",1\n" + std::string(32, 'M') + ",2\nZERO,0\nTRAIL,3x\n";
    const std::map<std::string, int> codes = ShopService::parseGiftCodes(text);
    const std::map<std::string, int> expected = {{"GOOD", 10}, {std::string(32, 'M'), 2}, {"ZERO", 0}};
    // Compares whole maps, so a line kept by mistake fails as surely as one that is lost.
    EXPECT_EQ(codes, expected);
}

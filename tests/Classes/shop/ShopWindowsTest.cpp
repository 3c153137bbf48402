// The shop, the gift-code dialog, the skill shop and the backpack on the sample tables: the
// lock rule, the tabs, the labels and what a buy sends; the bars and their divisors, the free
// boxes, the detail popup, the per-tab selection; the result texts; snapshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>

#include "Game.pb.h"
#include "HeadlessRenderer.h"
#include "ProtocolMessageId.h"
#include "SnapshotCompare.h"
#include "TownTestKit.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/IconSprite.h"
#include "shop/BackpackLayer.h"
#include "shop/GameCodeLayer.h"
#include "shop/MineLayer.h"
#include "shop/ShopHandlers.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScenes.h"
#include "entities/QZSprite.h"
#include "result/BattleResultGlobals.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Drives the shop windows as a player would: a test sets the global player values, opens a screen,
// taps the centres of buttons and cells, and then reads the labels, the cell ids and the messages
// the client sent. Server answers are delivered as protocol messages, so their handlers run too.
// Player values and goods have to be in place before a window opens, as its grid is built from
// them. Looking at the sent messages also empties their queue, so each look covers just what
// happened since the one before. The rules for locks, bars and free boxes are checked directly
// through static functions.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
class ShopTest : public TownTest {
protected:
    // The scenes must be registered before a test can open them. The last call throws away
    // whatever the set-up sent, so a test sees its own messages only.
    void SetUp() override
    {
        TownTest::SetUp();
        registerShopScenes();
        takeSent();
    }
    // The product ids a buy sent since the last look.
    std::vector<int> boughtProducts()
    {
        std::vector<int> ids;
        for (const SentFrame& f : takeSent()) {
            // Other messages are dropped here, and they are gone for a later sentIds() as well,
            // since both helpers empty the same queue.
            if (f.msgId != ID_ProtocolBuyProduct_2000) continue;
            game::ProtocolBuyProduct_2000 m;
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &m));
            ids.push_back(m.field1());
        }
        return ids;
    }
    std::vector<int> sentIds()
    {
        std::vector<int> ids;
        for (const SentFrame& f : takeSent()) ids.push_back(f.msgId);
        return ids;
    }
    // What the id means depends on the window: a product in the shop, with 0 for a locked cell; a
    // slot in the backpack's goods tabs, with 1000 for a free box; a hero id on the heroes tab.
    static std::vector<int> cellIds(CellListCtronller* list)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < list->getItemCount(); ++i) ids.push_back(list->getItem(i)->itemId);
        return ids;
    }
    // A touch on the list's cell as the list reports it.
    template <class W>
    static void touchCell(W* window, size_t index)
    {
        // The list is asked for on each call, because a tab change rebuilds the grid. The index
        // must name an existing cell.
        CellListCtronller* list = window->getList();
        tapAt(centreOf(list->getItem(index)->node));
    }
    // Writes the goods straight into the player record without a message, so it is called before
    // the backpack is opened.
    static void giveGoods(int slot, int id, int kind, int count, int equipped = 0)
    {
        _PlayerProductInfo p;
        p.productId = id;
        p.kind = kind;
        p.count = count;
        p.equipped = equipped;
        playerInfo.storeProduct(slot, p);
    }
};
} // namespace

// Reaching either requirement is enough. With level 8 and VIP 2 asked for, 7/1 is locked, 8/0 is
// open through the level and 1/2 is open through the VIP level.
TEST_F(ShopTest, AProductIsLockedOnlyWhileBothTheLevelAndTheVipLevelAreBelowItsOwn)
{
    _shop_data_Info row;
    row.requiredLevel = 8;
    row.requiredVip = 2;
    struct Case {
        int level, vip;
        bool locked;
    } cases[] = {{1, 0, true}, {7, 1, true}, {8, 0, false}, {1, 2, false}, {30, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ShopLayer::isLocked(row, c.level, c.vip), c.locked) << c.level << "/" << c.vip;
    row.requiredVip = 0;
    EXPECT_FALSE(ShopLayer::isLocked(row, 1, 0)) << "a VIP level of 0 always meets a column of 0";
}

TEST_F(ShopTest, TheTabsListTheirGoodsAndABuySendsOnlyTheProductWhoseLabelsAreShown)
{
    playerInfo.values[_PlayerInfo::kValueLevel] = 1;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 0;
    open(kScreenShop);
    auto* shop = screenByTag<ShopLayer>(kScreenShop);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->getDisplayedTab(), ShopLayer::kTabWeapons);
    EXPECT_EQ(shop->getButton(ShopLayer::kTabWeapons)->getState(), 1);
    // Products 2 and 3 ask for levels 8 and 15 with VIP 2 and 3: locked cells carry 0.
    EXPECT_EQ(cellIds(shop->getList()), (std::vector<int>{1, 0, 0}));

    // Nothing touched: the first cell is the list's selection, but nothing is shown, nothing bought.
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    EXPECT_TRUE(boughtProducts().empty());

    touchCell(shop, 0);
    EXPECT_EQ(shop->getNameLabel()->getString(), "连发枪");
    EXPECT_EQ(shop->getPriceLabel()->getString(), "100");
    // The touch on a locked cell leaves the labels alone but still moves the choice, so the buy
    // below sends nothing until the first cell is touched again.
    touchCell(shop, 1);
    EXPECT_EQ(shop->getNameLabel()->getString(), "连发枪") << "a locked cell keeps the labels";
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    EXPECT_TRUE(boughtProducts().empty()) << "a locked cell buys nothing";
    touchCell(shop, 0);
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    EXPECT_EQ(boughtProducts(), std::vector<int>{1});

    // Props: items of kinds 1 and 3; the labels and the choice go with the old grid.
    tapAt(centreOf(shop->getButton(ShopLayer::kTabProps)));
    EXPECT_EQ(cellIds(shop->getList()), (std::vector<int>{4, 5, 6, 0}));
    EXPECT_EQ(shop->getNameLabel()->getString(), "");
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    EXPECT_TRUE(boughtProducts().empty()) << "never product 4, which the player did not pick";
    // Clothes: outfits (item kind 2); the hidden test product is never listed.
    tapAt(centreOf(shop->getButton(ShopLayer::kTabClothes)));
    EXPECT_EQ(cellIds(shop->getList()), (std::vector<int>{8, 0}));
    EXPECT_EQ(shop->getButton(ShopLayer::kTabClothes)->getState(), 1);
    EXPECT_EQ(shop->getButton(ShopLayer::kTabWeapons)->getState(), 0);
}

TEST_F(ShopTest, TheGiftCodeButtonFollowsTheSwitchAndTheDialogSendsACodeOfAtMost32Characters)
{
    // The shop is opened again after the switch changes. While the switch is 0 the button is not
    // made at all, so getButton gives null.
    giftCodeEnabled = 0;
    open(kScreenShop);
    EXPECT_EQ(screenByTag<ShopLayer>(kScreenShop)->getButton(ShopLayer::kActionGameCode), nullptr);
    giftCodeEnabled = 1;
    open(kScreenShop);
    auto* shop = screenByTag<ShopLayer>(kScreenShop);
    tapAt(centreOf(shop->getButton(ShopLayer::kActionGameCode)));
    GameCodeLayer* dialog = shop->getGameCodeLayer();
    ASSERT_TRUE(dialog);
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionYes)));
    EXPECT_TRUE(sentIds().empty()) << "an empty box sends nothing";
    // One character over the limit: the text is cut to 32 and sent, not refused.
    const std::string code33(33, 'K');
    dialog->getCodeBox()->setText(code33.c_str());
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionYes)));
    std::vector<SentFrame> sent = takeSent();
    // Stops here if nothing was sent, as sent[0] below would then read past the end.
    ASSERT_EQ(sent.size(), 1u);
    game::ProtocolPlayerGameCode_7002 m;
    ASSERT_TRUE(ProtocolCodec::Parse(sent[0].body, &m));
    EXPECT_EQ(m.field1(), std::string(32, 'K'));
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionClose)));
    EXPECT_EQ(shop->getGameCodeLayer(), nullptr);
    // The switch is a global that outlives the window, so it is put back to off.
    giftCodeEnabled = 0;
}

TEST_F(ShopTest, TheResultTextsOfABuyAndOfAGiftCode)
{
    // Null means there is no text to show: for 0, which is success, and for results outside the
    // known range such as 8 and -1. Several results share a text, 1 with 5 and 2 with 7.
    const std::pair<int, const char*> buys[] = {{0, nullptr}, {1, "ItemNotExist"}, {2, "GemIsInsufficient"},
                                                {3, "LevelIsNotEnough"}, {4, "VIPLevelIsNotEnough"},
                                                {5, "ItemNotExist"}, {6, "BackpackFull"},
                                                {7, "GemIsInsufficient"}, {8, nullptr}, {-1, nullptr}};
    for (const auto& [result, key] : buys)
        EXPECT_STREQ(buyResultKey(result), key) << result;
    const std::pair<int, const char*> codes[] = {{0, nullptr}, {1, "TheUsersExisted"}, {2, "GiftCodeError"},
                                                 {3, "HasAlreadyReceived"}, {4, nullptr}};
    for (const auto& [result, key] : codes)
        EXPECT_STREQ(gameCodeResultKey(result), key) << result;
}

TEST_F(ShopTest, ASuccessfulBuyShowsItsPopupInTheWindowOfItsCategory)
{
    open(kScreenSkillShop);
    auto* mine = screenByTag<MineLayer>(kScreenSkillShop);
    ASSERT_TRUE(mine);
    // Attack skills: 3001, 3003, 3005; aid: 3002, 3004 (level 30 opens them all).
    EXPECT_EQ(cellIds(mine->getList()), (std::vector<int>{21, 23, 25}));
    game::ProtocolBuyProductAck_2001 ack;
    ack.set_field1(0);
    ack.set_field2(1); // a weapon: the shop's, which is not open
    deliver(ID_ProtocolBuyProductAck_2001, ack);
    EXPECT_EQ(mine->getSuccessPopup(), nullptr);
    // Product 22 is listed under the aid tab while the attack tab is showing. The popup still
    // appears, so the product's category picks the window and not the open tab.
    ack.set_field2(22);
    deliver(ID_ProtocolBuyProductAck_2001, ack);
    EXPECT_NE(mine->getSuccessPopup(), nullptr);
    HeadlessDirector::step(40);
    EXPECT_EQ(mine->getSuccessPopup(), nullptr) << "gone after its rise";
    tapAt(centreOf(mine->getButton(MineLayer::kTabAid)));
    EXPECT_EQ(cellIds(mine->getList()), (std::vector<int>{22, 24}));
}

// The new goods are seen when their window opens over the town: its plate's badge goes at once.
TEST_F(ShopTest, OpeningTheShopOrTheSkillShopTakesTheBadgeOffItsPlate)
{
    struct PlateCase {
        int feature;
        unsigned bit;
        int otherFeature;
    };
    const PlateCase kPlates[] = {{kScreenShop, kNewContentShop, kScreenSkillShop},
                                 {kScreenSkillShop, kNewContentSkillShop, kScreenShop}};
    for (const PlateCase& c : kPlates) {
        SCOPED_TRACE(c.feature);
        // Both badges are set anew for each case, so that opening one window can be seen to clear
        // its own bit and leave the other. Shifts bind tighter than the bitwise or, so no brackets
        // are needed.
        newContentFlags = 1u << kNewContentShop | 1u << kNewContentSkillShop;
        MainMenuLayer* t = openTown();
        ASSERT_NE(t->getPlate(c.feature)->getChildByTag(MainMenuLayer::kBadgeTag), nullptr);
        tapAt(centreOf(t->getBuilding(c.feature)));
        // Gives the window time to open over the town before it is looked for.
        HeadlessDirector::step(20);
        ASSERT_NE(overlay()->getFeatureWindow(c.feature), nullptr);
        EXPECT_EQ(t->getPlate(c.feature)->getChildByTag(MainMenuLayer::kBadgeTag), nullptr);
        EXPECT_EQ(newContentFlags >> c.bit & 1u, 0u);
        EXPECT_NE(t->getPlate(c.otherFeature)->getChildByTag(MainMenuLayer::kBadgeTag), nullptr)
            << "the other building's news is still new";
    }
    newContentFlags = 0;
}

// A buy or a sale answered while the town is up shows the currencies on its panel again.
TEST_F(ShopTest, ABuyOrASaleRefreshesTheTownsPanel)
{
    openTown();
    // Changing the value does not touch the panel by itself, so the label can show 1234 only if
    // the answer's handler refreshes it.
    playerInfo.values[5] = 1234;
    game::ProtocolBuyProductAck_2001 bought;
    bought.set_field1(0);
    bought.set_field2(1);
    deliver(ID_ProtocolBuyProductAck_2001, bought);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "1234");
    playerInfo.values[5] = 1300;
    game::ProtocolPlayerSaleItemAckPacket_1051 sold;
    sold.set_field1(0);
    sold.set_field2(66);
    deliver(ID_ProtocolPlayerSaleItemAckPacket_1051, sold);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "1300");
    // The value is changed once more before the refused sale: a refresh made by mistake would show
    // "1" instead of the old 1300.
    playerInfo.values[5] = 1;
    sold.set_field1(3);
    deliver(ID_ProtocolPlayerSaleItemAckPacket_1051, sold);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "1300") << "a refused sale changes nothing";
}

// The result is value * 100 / divisor, cut to a whole number and held within 0 to 100: 199 of 200
// gives 99, 500 of 200 gives 100 and -5 of 10 gives 0. A divisor of 0 or less gives -1, which
// means no bar, as opposed to an empty one.
TEST_F(ShopTest, TheBarsAreIntegerQuotientsAndAZeroDivisorShowsNoBar)
{
    struct Case {
        long long value, divisor;
        int percent;
    } cases[] = {{50, 200, 25}, {30 + 20, 200, 25}, {199, 200, 99}, {0, 10, 0},
                 {500, 200, 100}, {-5, 10, 0}, {10, 0, -1}, {10, -90, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(BackpackLayer::barPercent(c.value, c.divisor), c.percent) << c.value << "/" << c.divisor;

    // The sample's full bars (430, 300, 3000, 100 - 10) and hero 1 (attack 40, life 1200, speed 1)
    // with weapon 1 (bonus 40) and no outfit.
    playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
    // Attack adds hero and weapon, 40 + 40 = 80, and 8000 / 430 gives 18. Life is 1200 * 100 /
    // 3000 = 40. The outfit bar is -1 although its divisor is 300, because nothing is worn.
    auto bars = BackpackLayer::barPercents();
    EXPECT_EQ(bars[BackpackLayer::kBarAttack], 80 * 100 / 430);
    EXPECT_EQ(bars[BackpackLayer::kBarOutfit], -1);
    EXPECT_EQ(bars[BackpackLayer::kBarLife], 40);
    const int speed = tables().GetHeroInfo(1)->speed;
    // A lower speed value fills more of the bar. Speed 1 gives 99 * 100 / 90 = 110, which is why
    // the expected value is capped at 100.
    EXPECT_EQ(bars[BackpackLayer::kBarSpeed], std::min(100, (100 - speed) * 100 / (100 - 10)));
    playerInfo.values[_PlayerInfo::kValueOutfitItemId] = 202;
    EXPECT_EQ(BackpackLayer::barPercents()[BackpackLayer::kBarOutfit], 10);
}

TEST_F(ShopTest, FreeBoxesCountTheBackpacksEmptySlotsWithinTheRecord)
{
    // Three of the slots are taken, so a size of 10 leaves 7 and an oversized backpack leaves 100
    // - 3 = 97. The outfit in slot 1 is equipped but still takes up its slot.
    giveGoods(0, 1, 1, 1);
    giveGoods(1, 201, 4, 1, 1);
    giveGoods(2, 101, 3, 4);
    EXPECT_EQ(BackpackLayer::freeBoxCount(10), 7);
    EXPECT_EQ(BackpackLayer::freeBoxCount(0), 0);
    EXPECT_EQ(BackpackLayer::freeBoxCount(-3), 0);
    EXPECT_EQ(BackpackLayer::freeBoxCount(1 << 30), 97) << "never more than the record's 100 slots";

    playerInfo.values[_PlayerInfo::kValueBackpackSize] = 10;
    open(kScreenBackpack);
    auto* pack = screenByTag<BackpackLayer>(kScreenBackpack);
    ASSERT_TRUE(pack);
    // The first cell carries 0 because weapon 1 lies in slot 0: the id is the slot, not the
    // product. The seven cells of 1000 are the free boxes, which follow the goods.
    EXPECT_EQ(cellIds(pack->getList()), (std::vector<int>{0, 1000, 1000, 1000, 1000, 1000, 1000, 1000}));
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabOutfits)));
    EXPECT_EQ(pack->getList()->getItemCount(), 7u) << "the equipped outfit is on no tab";
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabItems)));
    // The item lies in slot 2, so its cell carries 2 and not its product id 101.
    EXPECT_EQ(cellIds(pack->getList()).front(), 2);
}

TEST_F(ShopTest, TheDetailShowsTheTouchedGoodsAndEachTabKeepsItsOwnSelection)
{
    playerInfo.values[_PlayerInfo::kValueBackpackSize] = 10;
    giveGoods(0, 2, 1, 1);
    giveGoods(3, 101, 3, 4);
    playerInfo.heroData[0] = 1;
    playerInfo.heroData[1] = 2;
    open(kScreenBackpack);
    auto* pack = screenByTag<BackpackLayer>(kScreenBackpack);
    touchCell(pack, 0);
    ASSERT_TRUE(pack->getDetailPopup());
    EXPECT_EQ(pack->getDetailTitle()->getString(), "光束炮  x1");
    EXPECT_EQ(pack->getSelection(), 0);
    // Any touch closes it first; a free box leaves no selection.
    touchCell(pack, 1);
    EXPECT_EQ(pack->getDetailPopup(), nullptr);
    EXPECT_EQ(pack->getSelection(), -1);
    // With a selection of -1 neither equipping nor selling may send anything.
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionEquip)));
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionSell)));
    EXPECT_TRUE(sentIds().empty());

    tapAt(centreOf(pack->getButton(BackpackLayer::kTabItems)));
    // The first cell of this tab is the item in slot 3, and that slot stays this tab's selection
    // while the other tabs are visited.
    touchCell(pack, 0);
    EXPECT_EQ(pack->getDetailTitle()->getString(), "急救包  x4");
    // Heroes: 3 columns of portraits; the hero chosen is a hero id, never a slot elsewhere.
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabHeroes)));
    EXPECT_EQ(cellIds(pack->getList()), (std::vector<int>{1, 2}));
    touchCell(pack, 1);
    // Here the selection is the hero id 2, although the cell touched has index 1.
    EXPECT_EQ(pack->getSelection(), 2);
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionSell)));
    EXPECT_TRUE(sentIds().empty()) << "no sale on the heroes tab";
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabWeapons)));
    EXPECT_EQ(pack->getSelection(), -1) << "the weapons tab's own selection";
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionEquip)));
    EXPECT_TRUE(sentIds().empty()) << "hero 2 is not taken as backpack slot 2";
    // No cell is touched after coming back: the equip request must use the slot chosen earlier,
    // which is 3.
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabItems)));
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionEquip)));
    std::vector<SentFrame> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    game::ProtocolPlayerEquipItemPacket_1046 equip;
    ASSERT_TRUE(ProtocolCodec::Parse(sent[0].body, &equip));
    EXPECT_EQ(equip.field1(), 3);
    EXPECT_FALSE(equip.has_field2()) << "no room";
}

TEST_F(ShopTest, TheEquipmentSlotsShowThePlayerValuesAndTheTakeOffButtonTakesOffTheChosenSlot)
{
    playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
    // An item slot packs two numbers, the item id in the upper bits and the count in the lower 16.
    // Here that is item 101 with a count of 3, shown by slot icon 4, and below it item 999 with a
    // count of 2, for slot icon 5.
    playerInfo.values[_PlayerInfo::kValueItemSlot2] = 101 << 16 | 3;
    playerInfo.values[_PlayerInfo::kValueItemSlot3] = 999 << 16 | 2;
    open(kScreenBackpack);
    auto* pack = screenByTag<BackpackLayer>(kScreenBackpack);
    EXPECT_NE(pack->getSlotIcon(0)->getIconPicture(), nullptr);
    EXPECT_EQ(pack->getSlotIcon(1)->getIconPicture(), nullptr);
    EXPECT_EQ(pack->getSlotIcon(4)->getCountLabel()->getString(), "3");
    EXPECT_EQ(pack->getSlotIcon(5)->getIconPicture(), nullptr) << "an item without its row: an empty slot";
    EXPECT_EQ(pack->getValueLabel()->getString(), "1500");
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionTakeOff)));
    EXPECT_TRUE(sentIds().empty()) << "no slot chosen";
    // No tap on the button follows: the touch on the filled slot icon alone sends the request,
    // which carries the slot's index 4.
    tapAt(centreOf(pack->getSlotIcon(4)));
    std::vector<SentFrame> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    game::ProtocolPlayerTakeOffEquipItemPacket_1048 off;
    ASSERT_TRUE(ProtocolCodec::Parse(sent[0].body, &off));
    EXPECT_EQ(off.field1(), 4);
}

TEST_F(ShopTest, SnapshotsOfTheShopAndTheBackpack)
{
    useFrameSize(1136, 640);
    // The player's equipment and goods are fixed before either scene is built, so that the
    // pictures come out the same on each run.
    playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
    playerInfo.values[_PlayerInfo::kValueOutfitItemId] = 201;
    playerInfo.values[_PlayerInfo::kValueBackpackSize] = 12;
    giveGoods(0, 2, 1, 1);
    giveGoods(1, 3, 1, 1);
    // The casts give both entries one type, which the braced list needs for its element type to be
    // deduced.
    for (int screen : {int(kScreenShop), int(kScreenBackpack)}) {
        HeadlessRenderer renderer(1136, 640);
        renderer.show(SceneRegistry::getInstance().createScene(screen));
        // Lets the newly shown window run for some frames before its picture is taken.
        renderer.step(10);
        SDL_Surface* frame = renderer.frame();
        const std::string name = screen == kScreenShop ? "shop" : "backpack";
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/") + name + ".png", 8, 80);
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << name << ": " << r.report;
    }
}

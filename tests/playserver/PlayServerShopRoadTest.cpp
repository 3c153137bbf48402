// The shop and the backpack against the real play server over loopback, by touch, for a new
// player: an outfit bought with the starting gems (the balance falls), a buy the player cannot
// pay refused with its text and nothing changed, a gift code that works once, the outfit
// equipped (its slot and its bar show), a stage fought with it and won, the outfit taken off
// and sold for its table price (the balance rises).
#include <gtest/gtest.h>

#include <fstream>

#include "BattleRoadKit.h"
#include "PlayServerTestKit.h"
#include "ServerRoadTestKit.h"
#include "TempFolder.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "entities/QZSprite.h"
#include "lobby/PveSelectLayer.h"
#include "login/CreateRoleLayer.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/LocalizedText.h"
#include "shell/TankNBodySprite.h"
#include "shop/BackpackLayer.h"
#include "shop/GameCodeLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScenes.h"
#include "tables/GameSwitches.h"

USING_NS_CC;

namespace {
constexpr int kOutfitProduct = 8; // outfit 201 for 600 gems, open from level 1
constexpr int kOutfitId = 201;

class PlayServerShopRoad : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerShopScenes();
        registerBattleScenes();
        std::ofstream(data.path() + "/giftcodes.csv") << "# code,gems\nWELCOME,300\nbad line\n";
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        useBattleSources(5);
        useServerForStartup();
        giftCodeEnabled = 1;
    }
    void TearDown() override
    {
        giftCodeEnabled = 0;
        putBackBattleSources();
        stopServer();
        ServerRoadTest::TearDown();
    }

    void registerANewPlayer(const std::string& name)
    {
        // The role's reply and the town's loading; a loaded machine takes longer.
        ASSERT_NO_FATAL_FAILURE(ServerRoadTest::registerANewPlayer(name, 6000));
        // This player skips the new player's guide.
        guideClosed = 1;
        guideStepArmed = 0;
        step(5);
    }

    static MainMenuExtLayer* overlay() { return screenByTag<MainMenuExtLayer>(kTagTownOverlay); }
    // A building of the town, tapped, and its window once it has popped in.
    template <class W>
    W* openBuilding(int feature)
    {
        tapAt(centreOf(screenByTag<MainMenuLayer>(kScreenTown)->getBuilding(feature)));
        step(20);
        return overlay() ? overlay()->getPopupAs<W>(feature) : nullptr;
    }
    void closeWindow(WindowLayer* window)
    {
        tapAt(centreOf(window->getButton(0)));
        step(20);
    }
    // The server's answer: the waiting box of the overlay gone.
    bool answered()
    {
        return stepUntil([] { return overlay() && overlay()->getWaitingBox() == nullptr; }, 600);
    }
    static int gems() { return playerInfo.values[5]; }
    static int slotOf(int id, int kind)
    {
        for (int i = 0; i < _PlayerInfo::kProductSlots; ++i)
            if (playerInfo.products[i].productId == id && playerInfo.products[i].kind == kind) return i;
        return -1;
    }
    template <class W>
    static void touchCellWithId(W* window, int id)
    {
        CellListCtronller* list = window->getList();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->itemId == id) tapAt(centreOf(list->getItem(i)->node));
    }

};
} // namespace

TEST_F(PlayServerShopRoad, BuyEquipFightAndSellAnOutfitAndAGiftCodeWorksOnce)
{
    registerANewPlayer("Shopper");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return gems() == 1000; }, 300)) << "the starting gems";

    // The shop: the clothes tab, the outfit touched and bought; the balance falls.
    auto* shop = openBuilding<ShopLayer>(kScreenShop);
    ASSERT_TRUE(shop);
    tapAt(centreOf(shop->getButton(ShopLayer::kTabClothes)));
    touchCellWithId(shop, kOutfitProduct);
    EXPECT_EQ(shop->getPriceLabel()->getString(), "600");
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return gems() == 400; }, 300)) << log.text();
    EXPECT_NE(shop->getSuccessPopup(), nullptr);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "400");
    const int boughtSlot = slotOf(kOutfitId, 4);
    ASSERT_GE(boughtSlot, 0) << "the outfit in the backpack";

    // The same again cannot be paid: its text, and nothing changes.
    step(40);
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return overlay()->getMessageBox() != nullptr; }, 60));
    EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("GemIsInsufficient"));
    step(30);
    EXPECT_EQ(gems(), 400);
    EXPECT_EQ(slotOf(kOutfitId, 4), boughtSlot);
    EXPECT_EQ(playerInfo.products[boughtSlot].count, 1);
    overlay()->closeMessageDialog();
    step(20);

    // A gift code: once its gems, then its text.
    tapAt(centreOf(shop->getButton(ShopLayer::kActionGameCode)));
    GameCodeLayer* dialog = shop->getGameCodeLayer();
    ASSERT_TRUE(dialog);
    dialog->getCodeBox()->setText("WELCOME");
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionYes)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return gems() == 700; }, 300)) << log.text();
    step(120);
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionYes)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return overlay()->getMessageBox() != nullptr; }, 60));
    EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("HasAlreadyReceived"));
    step(30);
    EXPECT_EQ(gems(), 700);
    overlay()->closeMessageDialog();
    step(20);
    tapAt(centreOf(dialog->getButton(GameCodeLayer::kActionClose)));
    closeWindow(shop);

    // The backpack: the outfit on its tab, equipped; its slot and its bar show.
    auto* pack = openBuilding<BackpackLayer>(kScreenBackpack);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->getValueLabel()->getString(), "700");
    EXPECT_EQ(pack->getBar(BackpackLayer::kBarOutfit), nullptr);
    ASSERT_TRUE(pack->getHeroFigure());
    EXPECT_EQ(pack->getHeroFigure()->getDecoration(TankNBodySprite::kDecorationDown), nullptr);
    const float attackBefore = pack->getBar(BackpackLayer::kBarAttack)->getPercentage();
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabOutfits)));
    touchCellWithId(pack, boughtSlot);
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionEquip)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return playerInfo.values[_PlayerInfo::kValueOutfitItemId] == kOutfitId; }, 300));
    ASSERT_TRUE(stepUntil([&] { return pack->getBar(BackpackLayer::kBarOutfit) != nullptr; }, 60));
    EXPECT_NE(pack->getSlotIcon(1)->getIconPicture(), nullptr);
    EXPECT_NE(pack->getHeroFigure()->getDecoration(TankNBodySprite::kDecorationDown), nullptr) << "the figure wears it";
    EXPECT_EQ(pack->getBar(BackpackLayer::kBarAttack)->getPercentage(), attackBefore);
    EXPECT_EQ(slotOf(kOutfitId, 4), -1) << "worn, not in the backpack";
    closeWindow(pack);

    // A stage fought with it: the Rocket, the first terrain, the first stage, played by touch.
    tapAt(centreOf(screenByTag<MainMenuLayer>(kScreenTown)->getBuilding(kScreenStageChoice)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; })) << log.text();
    auto* map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
    tapAt(centreOf(map->getButton(1)));
    step(20);
    auto* list = map->getPopupAs<PveSelectLayer>(kScreenStageList);
    ASSERT_TRUE(list);
    MenuItem* fight = stageRowButton(list, 0, 1);
    ASSERT_TRUE(fight);
    tapAt(centreOf(fight));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenBattle; }, 10)) << log.text();
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueOutfitItemId], kOutfitId) << "the battle's hero wears it";
    ScriptedPlayer player(3);
    ASSERT_TRUE(playUntilResult(player, [this] { step(); }, kRoadBattleFrames)) << player.describe();
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultWon);
    ASSERT_TRUE(stepUntil([] { return gems() == 750; }, 300)) << "the stage's gems";
    tapAt(centreOf(runningBattleResult()->getButtons().at(0)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; }, 300)) << log.text();
    tapAt(centreOf(screenByTag<FightChoiceLayer>(kScreenStageChoice)->getButton(FightChoiceLayer::kBackAction)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 300)) << log.text();
    step(5);

    // Taken off (its slot touched) and sold: the balance rises by the table price.
    pack = openBuilding<BackpackLayer>(kScreenBackpack);
    ASSERT_TRUE(pack);
    tapAt(centreOf(pack->getSlotIcon(1)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return slotOf(kOutfitId, 4) >= 0; }, 300)) << log.text();
    ASSERT_TRUE(stepUntil([&] { return pack->getBar(BackpackLayer::kBarOutfit) == nullptr; }, 60));
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueOutfitItemId], 0);
    EXPECT_EQ(pack->getHeroFigure()->getDecoration(TankNBodySprite::kDecorationDown), nullptr);
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabOutfits)));
    touchCellWithId(pack, slotOf(kOutfitId, 4));
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionSell)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([] { return gems() == 1350; }, 300)) << log.text();
    ASSERT_TRUE(stepUntil([&] { return pack->getSaleGainSign() != nullptr; }, 60));
    EXPECT_EQ(slotOf(kOutfitId, 4), -1);
    EXPECT_EQ(pack->getValueLabel()->getString(), "1350");
}

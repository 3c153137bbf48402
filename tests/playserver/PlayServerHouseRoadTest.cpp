// The hero house and the mail box by touch, through the client's own screens and dispatcher
// against the real play server: a new player finds the welcome mail, takes its gift, finds the
// item in the backpack, and a second receive gets nothing; a player of the hero house's level
// recruits a hero with the gift's gems and keeps it over a restart.
#include <gtest/gtest.h>

#include <cstring>

#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "ServerRoadTestKit.h"
#include "TempFolder.h"
#include "TownTestKit.h"
#include "entities/QZSprite.h"
#include "house/HouseScenes.h"
#include "house/MailLayer.h"
#include "house/WinHouseLayer.h"
#include "login/CreateRoleLayer.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"

USING_NS_CC;

namespace {
constexpr int kRoadGems = 5;
constexpr int kWelcomeItem = 301; // the first pair of the welcome gift's reward row

class PlayServerHouseRoad : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerHouseScenes();
        startServer();
        useServerForStartup();
    }
    void TearDown() override
    {
        stopServer();
        ServerRoadTest::TearDown();
    }
    void startServer()
    {
        PlayServerSettings settings = testServerSettings(data.path());
        // The gems spent here are the welcome mail's.
        settings.startingCurrency = 0;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        accountServerPort = server->port(ServiceKind::Account);
    }
    // The town, the guide set aside: this road is not the guide's.
    void leaveTheGuide()
    {
        runningScene()->removeChildByTag(kTagGuideLayer);
        guideClosed = 1;
    }
    // A new role by one-key registration and the role screen, into the town.
    void registerANewPlayer(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(ServerRoadTest::registerANewPlayer(name));
        leaveTheGuide();
    }
    // Back into the town through the login screen, with the saved account.
    void logInAgain()
    {
        playerInfo = _PlayerInfo();
        useThisGameServer();
        ASSERT_TRUE(openLoginScreen());
        ASSERT_TRUE(logInByTouch());
        ASSERT_TRUE(stepUntil([] { return screen() && screen()->getServerPanel() != nullptr; }, 3000)) << log.text();
        ASSERT_TRUE(enterGameByTouch());
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 3000)) << log.text();
        leaveTheGuide();
    }
    void restartServer()
    {
        resetNetwork();
        server.reset();
        startServer();
    }
    // The window the town's building opens, by touch.
    template <class Window>
    Window* tapBuilding(int feature)
    {
        auto* town = screenByTag<MainMenuLayer>(kScreenTown);
        if (!town || !town->getBuilding(feature)) return nullptr;
        tapAt(centreOf(town->getBuilding(feature)));
        step(30);
        auto* ext = screenByTag<MainMenuExtLayer>(kTagTownOverlay);
        return ext ? dynamic_cast<Window*>(ext->getFeatureWindow(feature)) : nullptr;
    }
    static int backpackCount(int itemId)
    {
        int n = 0;
        for (const _PlayerProductInfo& p : playerInfo.products) n += p.productId == itemId ? p.count : 0;
        return n;
    }
    static bool ownsHero(int heroId)
    {
        for (int32_t h : playerInfo.heroData)
            if (h == heroId) return true;
        return false;
    }

};
} // namespace

TEST_F(PlayServerHouseRoad, ANewPlayerTakesTheWelcomeGiftOnceAndRecruitsAHeroKeptOverARestart)
{
    registerANewPlayer("Letters");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return playerInfo.mails[0].state == 1; }, 300)) << "the welcome mail";
    EXPECT_EQ(backpackCount(kWelcomeItem), 0);

    MailLayer* mail = tapBuilding<MailLayer>(kScreenMail);
    ASSERT_TRUE(mail) << log.text();
    ASSERT_EQ(mail->getList()->getItemCount(), 1u);
    tapAt(centreOf(mail->getList()->getItem(0)->node));
    EXPECT_EQ(mail->getDetailLabel()->getString(), "系统赠送你50个宝石");
    EXPECT_FALSE(mail->getIcons().empty()) << "the gift's items";
    tapAt(centreOf(mail->getButton(MailLayer::kActionReceive)));
    ASSERT_TRUE(stepUntil([] { return playerInfo.mails[0].state == 2 && backpackCount(kWelcomeItem) > 0; }, 300))
        << log.text();
    EXPECT_EQ(playerInfo.values[kRoadGems], 50);
    const int items = backpackCount(kWelcomeItem);

    // Taking it again gets nothing: the box asks for nothing, and nothing arrives.
    tapAt(centreOf(mail->getList()->getItem(0)->node));
    tapAt(centreOf(mail->getButton(MailLayer::kActionReceive)));
    step(60);
    EXPECT_EQ(backpackCount(kWelcomeItem), items);
    EXPECT_EQ(playerInfo.values[kRoadGems], 50);
    tapAt(centreOf(mail->getButton(MailLayer::kActionClose)));
    step(30);

    // The hero house opens at level 3: the role grows up on the server between two sessions.
    restartServer();
    {
        server.reset();
        PlayDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
        PlayerRecord record;
        ASSERT_TRUE(db.loadPlayer(1, 1, &record));
        record.values[PlayerRecordLayout::kValueLevel] = 3;
        ASSERT_TRUE(db.savePlayer(record));
    }
    startServer();
    logInAgain();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return playerInfo.mails[0].state == 2; }, 300)) << "the taken gift stays taken";
    auto* house = tapBuilding<WinHouseLayer>(kScreenHeroHouse);
    ASSERT_TRUE(house) << log.text();
    Node* hero2 = nullptr;
    for (size_t i = 0; _CellInfo* item = house->getList()->getItem(i); ++i)
        if (item->node->getTag() == 2) hero2 = item->node;
    ASSERT_TRUE(hero2);
    tapAt(centreOf(hero2));
    tapAt(centreOf(house->getButton(WinHouseLayer::kActionRecruit)));
    ASSERT_TRUE(stepUntil([] { return ownsHero(2); }, 300)) << log.text();
    ASSERT_TRUE(stepUntil([] { return playerInfo.values[kRoadGems] == 20; }, 300)) << "the price paid";

    restartServer();
    logInAgain();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ownsHero(2)) << "kept over the restart";
    EXPECT_EQ(playerInfo.values[kRoadGems], 20);
}

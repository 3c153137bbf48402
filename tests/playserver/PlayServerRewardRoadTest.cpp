// The rewards by touch through the client's own screens and dispatcher against the real play
// server over loopback: a new player in the town signs in on the calendar (and is refused the
// same day), finds no online gift before it is due, claims it once the server's clock has
// passed its time, is refused an exchange it cannot pay, and reads both boards with its rank.
#include <gtest/gtest.h>

#include "PlayServerTestKit.h"
#include "ServerRoadTestKit.h"
#include "TownTestKit.h"
#include "TempFolder.h"
#include "login/CreateRoleLayer.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "rewards/DailyPrivilegeLayer.h"
#include "rewards/DailySignInLayer.h"
#include "rewards/HeroLeaderLayer.h"
#include "rewards/OnlineGiftLayer.h"
#include "rewards/RewardScenes.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "shell/_CellInfo.h"

USING_NS_CC;
using namespace std::chrono_literals;

namespace {
class PlayServerRewardRoad : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerRewardScenes();
        PlayServerSettings settings = testServerSettings(data.path());
        settings.idleSeconds = 86400;
        // The offer must be refused for want of gems.
        settings.startingCurrency = 0;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        // A day's 10:00 on the server, so the test's minutes stay inside one day.
        server->advance(std::chrono::hours(24 * 20000 + 10));
        useServerForStartup();
    }
    void TearDown() override
    {
        stopServer();
        ServerRoadTest::TearDown();
    }

    // From the first screen to the town of a new role: the update, one-key registration, the
    // server panel and the role screen. The guide is left out: its pointer would take the touches.
    void enterTheTownAsANewPlayer(const std::string& name)
    {
        guideClosed = 1;
        registerANewPlayer(name);
    }
    static MainMenuExtLayer* overlay() { return screenByTag<MainMenuExtLayer>(kTagTownOverlay); }
    // Taps the message box away when one is up; its text, or "" when none was.
    std::string dismissMessage()
    {
        MessageDialogLayer* box = overlay()->getMessageBox();
        if (!box) return "";
        const std::string text = box->getMessage();
        step(20);
        tapAt(centreOf(box->getCloseButton()));
        step(20);
        return text;
    }
    static MenuItem* claimButton(Node* row)
    {
        for (Node* child : row->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                for (Node* item : menu->getChildren())
                    if (auto* m = dynamic_cast<MenuItem*>(item)) return m;
        return nullptr;
    }
    void closeWindows()
    {
        overlay()->closeAllPopups();
        step(30);
    }

};
} // namespace

TEST_F(PlayServerRewardRoad, SignInClaimTheOnlineGiftWhenDueBeRefusedAnOfferAndReadTheBoards)
{
    enterTheTownAsANewPlayer("Roadie");
    MainMenuExtLayer* town = overlay();
    ASSERT_TRUE(town);

    // The calendar: sign in, then again the same day.
    tapAt(centreOf(town->getButton(MainMenuExtLayer::kActionSignIn)));
    step(30);
    auto* calendar = WindowLayer::findOpenWindow<DailySignInLayer>();
    ASSERT_TRUE(calendar);
    tapAt(centreOf(calendar->getButton(DailySignInLayer::kActionSignIn)));
    auto marks = [&] {
        int n = 0;
        for (Node* child : calendar->getChildren()) n += child->getLocalZOrder() == DailySignInLayer::kCheckZ;
        return n;
    };
    ASSERT_TRUE(stepUntil([&] { return marks() == 1; })) << log.text();
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueSignedDays], 1);
    EXPECT_EQ(playerInfo.values[5], 1) << "the first day's gem";
    step(60);
    tapAt(centreOf(calendar->getButton(DailySignInLayer::kActionSignIn)));
    ASSERT_TRUE(stepUntil([&] { return town->getMessageBox() != nullptr; })) << log.text();
    EXPECT_EQ(dismissMessage(), getLocalizedText("Checked"));
    closeWindows();

    // The online gift: nothing to claim before its thirty minutes.
    tapAt(centreOf(town->getButton(MainMenuExtLayer::kActionOnlineGift)));
    step(30);
    auto* online = WindowLayer::findOpenWindow<OnlineGiftLayer>();
    ASSERT_TRUE(online && online->getList()->getItemCount() == 6);
    EXPECT_FALSE(claimButton(online->getList()->getItem(0)->node));
    closeWindows();
    server->advance(30min);
    // The next heartbeat brings the reached tier.
    ASSERT_TRUE(stepUntil([] { return (playerInfo.values[_PlayerInfo::kValueNewsBits] & 0x10) != 0; }, 1200))
        << log.text();
    tapAt(centreOf(town->getButton(MainMenuExtLayer::kActionOnlineGift)));
    step(30);
    online = WindowLayer::findOpenWindow<OnlineGiftLayer>();
    ASSERT_TRUE(online);
    MenuItem* claim = claimButton(online->getList()->getItem(0)->node);
    ASSERT_TRUE(claim);
    tapAt(centreOf(claim));
    ASSERT_TRUE(stepUntil([] { return (playerInfo.values[_PlayerInfo::kValueOnlineGiftsTaken] & 1) != 0; }))
        << log.text();
    ASSERT_TRUE(stepUntil([&] { return town->getMessageBox() != nullptr; })) << log.text();
    EXPECT_EQ(dismissMessage(), getLocalizedText("SuccessfulOperation"));
    EXPECT_FALSE(claimButton(online->getList()->getItem(0)->node)) << "rebuilt: taken";
    closeWindows();

    // The special offers: a first offer the new player's one gem cannot pay for.
    tapAt(centreOf(town->getButton(MainMenuExtLayer::kActionSpecialOffers)));
    step(30);
    auto* offers = WindowLayer::findOpenWindow<DailyPrivilegeLayer>();
    ASSERT_TRUE(offers && offers->getList()->getItemCount() > 0);
    MenuItem* buy = claimButton(offers->getList()->getItem(0)->node);
    ASSERT_TRUE(buy);
    tapAt(centreOf(buy));
    ASSERT_TRUE(stepUntil([&] { return town->getMessageBox() != nullptr; })) << log.text();
    EXPECT_EQ(dismissMessage(), getLocalizedText("GemIsInsufficient"));
    EXPECT_EQ(playerInfo.values[5], 1);
    closeWindows();

    // The boards: the only player is first on both.
    town->openFeature(kScreenHeroLeader);
    step(30);
    auto* boards = WindowLayer::findOpenWindow<HeroLeaderLayer>();
    ASSERT_TRUE(boards);
    ASSERT_TRUE(stepUntil([&] { return boards->getList()->getItemCount() == 1; })) << log.text();
    auto nameOfRank1 = [&] {
        return dynamic_cast<Label*>(boards->getList()->getItem(0)->node->getChildByTag(HeroLeaderLayer::kNameLabelTag))
            ->getString();
    };
    EXPECT_EQ(nameOfRank1(), "Roadie");
    tapAt(centreOf(boards->getButton(HeroLeaderLayer::kTabExperience)));
    ASSERT_EQ(boards->getList()->getItemCount(), 1u);
    EXPECT_EQ(nameOfRank1(), "Roadie");
    tapAt(centreOf(boards->getButton(HeroLeaderLayer::kActionReceive)));
    ASSERT_TRUE(stepUntil([] { return (playerInfo.values[_PlayerInfo::kValueBillboardGiftBits] & 1) != 0; }))
        << log.text();
}

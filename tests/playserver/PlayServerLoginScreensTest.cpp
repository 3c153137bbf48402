// The login road through the client's own screens and dispatcher against the real play server
// over loopback: one-key registration on the login form, the account login it leads to, the
// server panel, the game login (no role yet), the role request the role screen will send, and
// the town.
#include <gtest/gtest.h>

#include <cstring>

#include "LoginTestKit.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"

USING_NS_CC;

namespace {
class PlayServerLoginScreens : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        setNetHostText(accountServerHost, "127.0.0.1");
        accountServerPort = server->port(ServiceKind::Account);
        useServerList("1,1,Local,127.0.0.1," + std::to_string(server->port(ServiceKind::Game)) + ",,0,\n");
    }
    void TearDown() override
    {
        resetNetwork();
        server.reset();
        LoginTest::TearDown();
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};
} // namespace

TEST_F(PlayServerLoginScreens, OneKeyRegistrationOnTheLoginFormLeadsToTheTown)
{
    UserLoginLayer* s = openLoginScreen();
    tapAt(centreOf(s->getEnterButton()));
    ASSERT_TRUE(s->getLoginDialog());
    ButtonSprite* oneKey = nullptr;
    for (ButtonSprite* b : s->getLoginDialog()->getButtons())
        if (b->getActionId() == LoginDialogLayer::kActionOneKey) oneKey = b;
    ASSERT_TRUE(oneKey);
    tapAt(centreOf(oneKey));

    ASSERT_TRUE(stepUntil([&] { return s->getServerPanel() != nullptr; }, 3000)) << log.text();
    const std::string issued = tables().GetGameSaveValue("UserName");
    EXPECT_EQ(issued.size(), 10u);
    EXPECT_EQ(issued[0], 'p');
    EXPECT_EQ(tables().GetGameSaveValue("UserPass").size(), 10u);
    EXPECT_EQ(accountLoggedIn.load(), 1);
    EXPECT_GE(std::strlen(openId), 32u);

    tapAt(centreOf(s->getServerPanel()->getChildByTag(UserLoginLayer::kActionEnterGame)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenRoleCreation; }, 3000)) << log.text();

    // What the role screen sends on its confirm button.
    ASSERT_EQ(MessageCommand::getInstance()->SendUserRegister("Scout", 100001, 0), 0);
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 3000)) << log.text();
    EXPECT_EQ(playerInfo.getName(), "Scout");
    EXPECT_GT(playerInfo.playerId, 0);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 1);
    EXPECT_EQ(playerInfo.heroId, 100001);
    EXPECT_FALSE(log.contains(tables().GetGameSaveValue("UserPass")));
}

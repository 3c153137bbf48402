// The set-up every road against the play server shares: a server on a temporary folder, the
// client's update and download list pointed at it, and a new role made by touch into the town.
#pragma once

#include <memory>
#include <string>

#include "../Classes/login/StartupTestKit.h"
#include "PlayServerTestKit.h"
#include "TempFolder.h"
#include "login/CreateRoleLayer.h"
#include "login/LoginDialogLayer.h"
#include "windows/FeatureWindowRegistry.h"

class ServerRoadTest : public StartupTest {
protected:
    // The first screen's update and its download list come from the running server.
    void useServerForStartup()
    {
        UpdateSettings settings;
        settings.port = servicePort(ServiceKind::Update);
        StratGameLayer::setUpdateSettings(settings);
        useDownloadList("1,1,127.0.0.1," + std::to_string(servicePort(ServiceKind::Account)) +
                        ",Local,http://127.0.0.1/update,\n");
    }
    void useThisGameServer()
    {
        useServerList("1,1,Local,127.0.0.1," + std::to_string(servicePort(ServiceKind::Game)) + ",,0,\n");
    }
    // A server of another process (the soak's clients) gives its ports instead.
    virtual int servicePort(ServiceKind kind) const { return server->port(kind); }
    // The client's connections first, so nothing talks to a server that is gone.
    void stopServer()
    {
        resetNetwork();
        server.reset();
        FeatureWindowRegistry::getInstance().clear();
    }

    // From the first screen to the town of a new role, by touch: the update, one-key
    // registration, the server panel and the role screen. The guide is left to the caller.
    void registerANewPlayer(const std::string& name, int townFrames = 3000)
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenLogin; }, 3000)) << log.text();
        useThisGameServer();
        UserLoginLayer* s = screen();
        ASSERT_TRUE(s);
        tapAt(centreOf(s->getEnterButton()));
        ASSERT_TRUE(s->getLoginDialog());
        for (ButtonSprite* b : s->getLoginDialog()->getButtons())
            if (b->getActionId() == LoginDialogLayer::kActionOneKey) {
                tapAt(centreOf(b));
                break;
            }
        ASSERT_TRUE(stepUntil([&] { return s->getServerPanel() != nullptr; }, 3000)) << log.text();
        ASSERT_TRUE(enterGameByTouch());
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenRoleCreation; }, 3000))
            << log.text();
        auto* role = screenByTag<CreateRoleLayer>(kScreenRoleCreation);
        ASSERT_TRUE(role);
        role->getNameBox()->setText(name.c_str());
        tapAt(centreOf(role->getButton(CreateRoleLayer::kActionEnter)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, townFrames))
            << log.text();
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

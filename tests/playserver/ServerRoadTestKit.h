// The set-up every road against the play server shares: a server on a temporary folder, the
// client's update and download list pointed at it, a new role made by touch into the town, and
// the new player's guide followed by touch into the first stage and back.
#pragma once

#include <memory>
#include <string>

#include "../Classes/login/StartupTestKit.h"
#include "BattleRoadKit.h"
#include "PlayServerTestKit.h"
#include "TempFolder.h"
#include "TownTestKit.h"
#include "entities/QZSprite.h"
#include "lobby/FightChoiceLayer.h"
#include "lobby/PveSelectLayer.h"
#include "login/CreateRoleLayer.h"
#include "login/LoginDialogLayer.h"
#include "net/GameGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "tables/TablesManager.h"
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

    // A new player's guide shows its dialog, then a pointer on the control of its step: the
    // test touches what a player sees, the dialog and then the pointer.
    void touchGuidePointer(int stepId, const cocos2d::Vec2& control)
    {
        touchGuidePointerWhere(stepId, [&](const cocos2d::Vec2& pointer) {
            EXPECT_LT(pointer.distance(control), 8.0f) << "step " << stepId << " points at its control";
        });
    }
    // The pointer on a control's drawn box (a label, a picture), not only near its centre.
    void touchGuidePointerOn(int stepId, const cocos2d::Node* control)
    {
        touchGuidePointerWhere(stepId, [&](const cocos2d::Vec2& pointer) {
            const cocos2d::Size& size = control->getContentSize();
            const cocos2d::Vec2 low = control->convertToWorldSpace(cocos2d::Vec2::ZERO);
            const cocos2d::Vec2 high = control->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
            EXPECT_TRUE(cocos2d::Rect(low.x, low.y, high.x - low.x, high.y - low.y).containsPoint(pointer))
                << "step " << stepId << " points at (" << pointer.x << ", " << pointer.y << "), off its control";
        });
    }
    template <class Check>
    void touchGuidePointerWhere(int stepId, const Check& check)
    {
        auto guide = [] {
            cocos2d::Scene* scene = cocos2d::Director::getInstance()->getRunningScene();
            return scene ? dynamic_cast<GuideLayer*>(scene->getChildByTag(kTagGuideLayer)) : nullptr;
        };
        ASSERT_TRUE(stepUntil([&] { return guide() && (guide()->getMarker() || guide()->isDialogShown()); }, 120))
            << "step " << stepId;
        if (guide()->isDialogShown()) {
            tapAt(cocos2d::Vec2(20, 20));
            ASSERT_TRUE(stepUntil([&] { return guide()->getMarker() != nullptr; }, 120)) << "step " << stepId;
        }
        EXPECT_EQ(guideStepId, stepId);
        const cocos2d::Vec2 pointer = centreOf(guide()->getMarker());
        check(pointer);
        tapAt(pointer);
    }

    // From the town of a new role, as its guide leads: the Rocket to the map, the first terrain
    // to its stages, and the first stage's fight button to its battle.
    void enterTheFirstStage()
    {
        EXPECT_EQ(guideStepId, kGuideFirstStepId);
        auto* town = screenByTag<MainMenuLayer>(kScreenTown);
        ASSERT_TRUE(town);
        touchGuidePointer(1, centreOf(town->getBuilding(kScreenStageChoice)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; })) << log.text();
        auto* map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
        ASSERT_TRUE(map);
        touchGuidePointer(2, centreOf(map->getButton(1)));
        step(20);
        auto* list = map->getPopupAs<PveSelectLayer>(kScreenStageList);
        ASSERT_TRUE(list);
        // The first stage's box, pointed at by its name, clear of its rewards and its edit button.
        cocos2d::Node* box = list->getList()->getItem(0)->node;
        const cocos2d::Node* name = nullptr;
        for (cocos2d::Node* child : box->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                if (label->getString() == TablesManager::getInstance()->GetPveDataInfo(1)->name) name = label;
        ASSERT_TRUE(name);
        touchGuidePointerOn(3, name);
        cocos2d::MenuItem* fight = stageRowButton(list, 0, 1);
        ASSERT_TRUE(fight);
        touchGuidePointer(4, centreOf(fight));
        EXPECT_EQ(guideStepId, 5) << "the guide's last step shows nothing";
        EXPECT_EQ(pveStageId, 1);
        EXPECT_EQ(GameType, kGameTypePveStage);
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenBattle; }, 10)) << log.text();
    }

    // The result screen's return button to the map, and the map's back button to the town.
    void backToTheTown()
    {
        BattleResultLayer* result = runningBattleResult();
        ASSERT_TRUE(result && !result->getButtons().empty());
        tapAt(centreOf(result->getButtons().at(0)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; }, 300))
            << log.text();
        tapAt(centreOf(screenByTag<FightChoiceLayer>(kScreenStageChoice)->getButton(FightChoiceLayer::kBackAction)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 300)) << log.text();
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

// Shared by the town and lobby screen tests: the screen test fixture with the town and lobby
// scenes and the town's windows registered, the game's dispatch table installed for replies,
// and a player who has a name, a hero, a level above every gate and a few values to show.
#pragma once
#include <string>

#include "DispatchTable.h"
#include "ProtocolCodec.h"
#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "lobby/FightChoiceLayer.h"
#include "lobby/LobbyScenes.h"
#include "lobby/PveSelectLayer.h"
#include "net/PlayerInfo.h"
#include "net/_NetPacketInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/EventLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/MessageDispatcher.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"
#include "town/MainMenuExtLayer.h"
#include "town/MainMenuLayer.h"
#include "town/TownScenes.h"
#include "windows/FeatureWindowRegistry.h"

// The town's and the lobby's scenes and the town's windows, registered afresh; fixtures of other
// kinds (the login road's) use it too.
inline void registerTownAndLobbyScreens()
{
    FeatureWindowRegistry::getInstance().clear();
    registerTownScenes();
    registerLobbyScenes();
}

// The button with the tag on a row of the stage list (its fight or map-edit button); null when
// the row has none.
inline cocos2d::MenuItem* stageRowButton(PveSelectLayer* list, int row, int tag)
{
    cocos2d::MenuItem* found = nullptr;
    for (cocos2d::Node* child : list->getList()->getItem(row)->node->getChildren())
        if (auto* menu = dynamic_cast<cocos2d::Menu*>(child))
            for (cocos2d::Node* item : menu->getChildren())
                if (item->getTag() == tag) found = dynamic_cast<cocos2d::MenuItem*>(item);
    return found;
}

class TownTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerTownAndLobbyScreens();
        EventLayer::installDispatcher(&gameDispatchTable());
        playerInfo.playerId = 4242;
        playerInfo.setName("Sandy");
        playerInfo.heroId = 1;
        playerInfo.values[_PlayerInfo::kValueLevel] = 30;
        playerInfo.values[_PlayerInfo::kValueVipLevel] = 2;
        playerInfo.values[5] = 1500;
        playerInfo.values[_PlayerInfo::kValuePointsA] = 37;
        playerInfo.values[_PlayerInfo::kValuePointsB] = 38;
        playerInfo.values[_PlayerInfo::kValueBackpackSize] = 40;
        // A player past the new-player guide: its overlay would take the touches of every test.
        guideClosed = 1;
    }
    void TearDown() override
    {
        HeadlessDirector::reset();
        EventLayer::installDispatcher(nullptr);
        FeatureWindowRegistry::getInstance().clear();
        ScreenTest::TearDown();
    }

    // A screen's scene as the registry builds it, running (its first frame done).
    static cocos2d::Scene* open(int screenId)
    {
        return HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(screenId));
    }
    static MainMenuLayer* openTown()
    {
        open(kScreenTown);
        return town();
    }
    static MainMenuLayer* town() { return screenByTag<MainMenuLayer>(kScreenTown); }
    static MainMenuExtLayer* overlay() { return screenByTag<MainMenuExtLayer>(kTagTownOverlay); }
    static FightChoiceLayer* stageChoice() { return screenByTag<FightChoiceLayer>(kScreenStageChoice); }
    // The screen a switch asked for (the loading scene's target), or -1 when none waits.
    static int pendingSwitch()
    {
        if (!TransitionLoadingLayer::isSwitchPending()) return -1;
        HeadlessDirector::step(1);
        for (cocos2d::Node* child : runningScene()->getChildren())
            if (auto* loading = dynamic_cast<TransitionLoadingLayer*>(child)) return loading->getTarget();
        return -1;
    }

    // The click sounds played since the recorder was last cleared.
    int clicks() const
    {
        int n = 0;
        for (const auto& call : audio->effectsPlayed()) n += call.path.find("sfx_click") != std::string::npos;
        return n;
    }

    // A reply through the game's dispatch table, as the event layer hands it on.
    template <class M>
    static void deliver(int msgId, const M& message)
    {
        _NetPacketInfo record;
        record.msgId = msgId;
        EXPECT_TRUE(ProtocolCodec::Serialize(message, &record.body));
        gameDispatchTable().dispatch(record);
    }
};

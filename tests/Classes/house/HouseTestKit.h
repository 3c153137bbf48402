// Shared by the hero house, mail box and union tests: the town with its overlay, the house's
// windows registered, a player past the guide, and what the overlay's message box shows.
#pragma once
#include <string>

#include "HeadlessRenderer.h"
#include <SDL.h>

#include "SnapshotCompare.h"
#include "common/ScreenScale.h"
#include "TownTestKit.h"
#include "house/HouseScenes.h"
#include "shell/MessageDialogLayer.h"

class HouseTest : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        registerHouseScenes();
    }
    // The town, and the feature's window opened over it by the overlay, its pop-in done.
    template <class Window>
    Window* openOverTown(int feature)
    {
        openTown();
        overlay()->openFeature(feature);
        HeadlessDirector::step(30);
        return dynamic_cast<Window*>(overlay()->getFeatureWindow(feature));
    }
    static std::string shownText()
    {
        MessageDialogLayer* box = overlay() ? overlay()->getMessageBox() : nullptr;
        return box ? box->getMessage() : std::string();
    }
};

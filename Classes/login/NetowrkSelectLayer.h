// The first scene (screen 7): a white page with the logo, and the update servers of
// download.csv. With exactly one row the resource update starts by itself after 2 seconds;
// with several the player taps the button of one, which decides the update address and the
// account server. The game comes back here after a lost game connection.
#pragma once
#include "cocos2d.h"
#include "shell/BaseLayer.h"

class CellListCtronller;

class NetowrkSelectLayer : public BaseLayer {
public:
    static constexpr float kAutoAdvanceSeconds = 2.0f;

    // The layer at z 7 without a tag; no event layer and no guide.
    static cocos2d::Scene* createScene();
    CREATE_FUNC(NetowrkSelectLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    void showLogo();
    void buildServerList();
    // A row's button: its tag is the row id.
    void onServerChosen(cocos2d::Ref* item);
    void onAutoAdvance(cocos2d::Node* runner);

    CellListCtronller* getRowList() const { return m_rowList; }

protected:
    NetowrkSelectLayer() = default;

private:
    cocos2d::Size m_winSize;
    CellListCtronller* m_rowList = nullptr;
};

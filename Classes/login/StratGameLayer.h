// The resource update (screen 8): between the update-server choice and the login. The layer
// shows a loading picture, a progress bar with its percentage and a status text, and drives the
// resource updater (account/ResourceUpdater.h) once per frame: the time list, then when it
// changed the md5 list and every changed file, one at a time. Once the update has finished it
// loads the two hero sprite sheets and every data table and switches to the login screen.
//
// A failed update stays on this screen with its reason and a retry button, which runs the whole
// flow again; nothing of the failed run is recorded as current.
#pragma once
#include <memory>
#include <string>

#include "account/UpdateSettings.h"
#include "cocos2d.h"
#include "common/Clock.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonPad.h"

class ActionProcessSprite;
class ButtonSprite;
class ResourceUpdater;

class StratGameLayer : public BaseLayer {
public:
    // Frames between two status texts.
    static constexpr int kStatusFrames = 30;
    static constexpr int kRetryAction = 1;

    // The layer at z 8 without a tag; no event layer: no server message is handled here.
    static cocos2d::Scene* createScene();
    CREATE_FUNC(StratGameLayer);
    ~StratGameLayer() override;
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // The per-frame percentage (never above 100) on the label and the bar.
    void showProgress();
    // Runs the whole update again after a failure.
    void retry();

    // The downloads' port and limits, the clock of their time limits and the random numbers of
    // the picture choice, for every layer made afterwards (tests; the defaults are the shipping
    // values, the system clock and rand()).
    static void setUpdateSettings(const UpdateSettings& settings);
    static void setClock(Clock clock);
    static void setRandomSource(std::function<int()> source);

    const ResourceUpdater* updater() const { return _updater.get(); }
    cocos2d::Label* getStatusLabel() const { return m_statusLabel; }
    cocos2d::Label* getPercentLabel() const { return m_percentLabel; }
    ActionProcessSprite* getProgressBar() const { return m_progressBar; }
    cocos2d::Sprite* getBackground() const { return m_background; }
    // Shown only while the update has failed.
    cocos2d::Label* getFailureLabel() const { return _failureLabel; }
    ButtonSprite* getRetryButton() const { return _retryButton; }

protected:
    StratGameLayer();

private:
    void startUpdate();
    void afterStep();
    void finishUpdate();
    void showFailure();
    void hideFailure();
    void setStatus(const char* text);

    std::unique_ptr<ResourceUpdater> _updater;
    std::string m_updateUrl;
    cocos2d::Size m_winSize;
    cocos2d::Label* m_percentLabel = nullptr;
    ActionProcessSprite* m_progressBar = nullptr;
    cocos2d::Label* m_statusLabel = nullptr;
    cocos2d::Sprite* m_background = nullptr;
    cocos2d::Label* _failureLabel = nullptr;
    ButtonSprite* _retryButton = nullptr; // a child, in the pad while shown
    ButtonPad _pad{this};
    int m_frameCounter = 0;
    int m_dotPhase = 0;
    bool _progressShown = false;
    bool _filesStarted = false;
    bool m_finished = false;
};

/*
 * Drives a scene's per-frame network work and guide step on the main thread. The dispatch table
 * and the clock are shared by every event layer, so a new scene's layer goes on with the same
 * ones, while the challenge countdown belongs to the single layer and starts at 0. The log-off
 * check ends the frame, after the network steps have run, because it stops the network threads and
 * leaves the screen.
 */
#include "shell/EventLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/HeartbeatTiming.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/ReceivePacing.h"
#include "net/SocketManager.h"
#include "net/_NetPacketInfo.h"
#include "shell/BattleEventTarget.h"
#include "shell/GuidePlacement.h"
#include "shell/MessageDispatcher.h"
#include "shell/ScreenLookup.h"
#include "shell/StoreAccount.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/GameSwitches.h"

USING_NS_CC;

namespace {
const MessageDispatcher* installed = nullptr;

Clock& layerClock()
{
    static Clock clock;
    return clock;
}
} // namespace

void EventLayer::installDispatcher(const MessageDispatcher* dispatcher)
{
    installed = dispatcher;
}

const MessageDispatcher* EventLayer::installedDispatcher()
{
    return installed;
}

void EventLayer::setClock(Clock clock)
{
    layerClock() = std::move(clock);
}

const Clock& EventLayer::clock()
{
    return layerClock();
}

EventLayer::EventLayer()
{
    heartbeatTiming.restartSampling();
}

bool EventLayer::init()
{
    if (!Layer::init()) return false;
    // Each scene's layer restarts the heartbeat timer.
    lastHeartbeatTime = static_cast<int>(clock().wallSeconds());
    scheduleUpdate();
    return true;
}

void EventLayer::onExit()
{
    Director::getInstance()->purgeCachedData();
    Layer::onExit();
}

void EventLayer::update(float)
{
    sendHeartbeatWhenDue();
    takeReceivedRecords(
        [this](_NetPacketInfo& record) {
            // Records of another kind are taken without being dispatched. The switch test on the
            // next line runs after the handler, so a switch asked for by this very record already
            // counts.
            if (record.kind == 0) dispatchMessage(&record);
            return !TransitionLoadingLayer::isSwitchPending();
        },
        clock());
    applyUdpEvents();
    countDownChallenge();
    runGuideFrame();
    checkLogout();
}

void EventLayer::sendHeartbeatWhenDue()
{
    const int now = static_cast<int>(clock().wallSeconds());
    // With heartbeatSeconds at 30 and the last heartbeat at second 100, second 129 returns here
    // and second 130 sends.
    if (now - lastHeartbeatTime.load() < heartbeatSeconds) return;
    lastHeartbeatTime = now;
    const int seq = heartbeatSeq.load();
    // The number wraps to 1, not 0: 999998 is followed by 999999, then by 1.
    heartbeatSeq = seq >= kHeartbeatSeqLast ? 1 : seq + 1;
    MessageCommand::getInstance()->SendHeartBeat();
}

void EventLayer::dispatchMessage(_NetPacketInfo* record)
{
    if (!record) return;
    if (!installed) {
        log("no dispatch table installed: record %d dropped", record->msgId);
        return;
    }
    installed->dispatch(*record);
}

void EventLayer::applyUdpEvents()
{
    UdpBattleSink sink;
    // The battle layer is looked up afresh each frame, because the sink captures a plain pointer.
    // Without a battle on screen the sink stays empty, and the events are applied all the same.
    if (auto* battle = findOnScreen<BattleEventTarget>(kScreenBattle))
        sink = [battle](const UdpBattleEvent& event) { battle->queueBattleEvent(event); };
    SocketManager::GetInstance()->ApplyUdpEvents(sink, uiScale);
}

void EventLayer::countDownChallenge()
{
    // A countdown of 2 becomes 1, then 0, and the challenge lapses in that second frame. A pending
    // challenge with the countdown at 0 is cleared at the next update, so set both together.
    if (_challengeCountdown > 0) --_challengeCountdown;
    if (_challengeCountdown == 0 && challengePending) {
        challengePending = 0;
        challengerName.clear();
        challengerId = 0;
    }
}

void EventLayer::checkLogout()
{
    if (!logoutRequested) return;
    // Cleared before the switch, so that the next scene's layer does not log off again.
    logoutRequested = 0;
    stopNetworkThreads();
    TransitionLoadingLayer::switchTo(kScreenLogin);
}

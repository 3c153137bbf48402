// The invisible layer of every scene with network traffic (tag 0, z 1; the registry adds it).
// Its update is the main thread's one contact with the network, once per frame:
//   1. the heartbeat, every heartbeatSeconds (define.csv "HeartBeatSeconds") since the layer
//      was made or the last heartbeat;
//   2. received records to the dispatcher, oldest first: one a frame normally, more while a
//      backlog waits, none after a handler asked for a scene switch (those wait for the next
//      scene's layer);
//   3. the battle control events received by UDP, all of them, to the battle layer;
//   4. a pending friend challenge lapses when its countdown runs out;
//   5. the new-player guide's step is placed;
//   6. a log-off reported by the store account service stops the network and returns to the
//      login screen.
// The dispatcher is the table of contents installed at start-up (Classes/DispatchTable.cpp).
#pragma once
#include "cocos2d.h"
#include "common/Clock.h"

class MessageDispatcher;
struct _NetPacketInfo;

class EventLayer : public cocos2d::Layer {
public:
    // Frames a challenge invitation stays open: 15 seconds.
    static constexpr int kChallengeFrames = 900;
    static constexpr int kHeartbeatSeqLast = 999999;

    CREATE_FUNC(EventLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    // The table every event layer hands records to; null drops them. Installed once by
    // AppDelegate (and by tests); the table outlives every layer.
    static void installDispatcher(const MessageDispatcher* dispatcher);
    static const MessageDispatcher* installedDispatcher();
    // The clock of every event layer (the heartbeat timer, the receive budget); the system's
    // until set.
    static void setClock(Clock clock);
    static const Clock& clock();

    // One received record through the installed table; null does nothing. The caller keeps
    // the record.
    void dispatchMessage(_NetPacketInfo* record);
    // The log-off step: when logoutRequested is set, clears it, stops the network threads and
    // switches to the login screen.
    void checkLogout();

    // A challenge invitation arrived: it lapses after this many frames unless answered.
    void setChallengeCountdown(int frames) { _challengeCountdown = frames; }
    int getChallengeCountdown() const { return _challengeCountdown; }

protected:
    EventLayer();

private:
    void sendHeartbeatWhenDue();
    void applyUdpEvents();
    void countDownChallenge();

    int _challengeCountdown = 0;
};

// How the event layer hands received records to the dispatcher, once per frame on the main
// thread. One record a frame is the normal pace. When a backlog builds (the lists and syncs a
// server sends right after the login can pass the ring's 500 slots), more are taken a frame,
// within a time budget, so the backlog is worked off in a few frames instead of many seconds.
// The pump never loses a frame meanwhile: it stops reading while the ring is full.
//
// The event layer's step 3 is one call:
//   takeReceivedRecords([&](_NetPacketInfo& rec) {
//       if (rec.kind == 0) dispatchMessage(&rec);
//       return !sceneSwitchRequested();   // later records belong to the next scene's layer
//   }, clock);
#pragma once
#include <cstdint>
#include <functional>

#include "common/Clock.h"

struct _NetPacketInfo;

// Up to this many waiting records are worked off at the normal pace (a second's worth).
constexpr int kReceiveCalmBacklog = 60;
// The most records one frame takes, and the time they may use (a quarter of a 60 Hz frame).
constexpr int kReceiveMaxRecordsPerFrame = 64;
constexpr int64_t kReceiveFrameBudgetMs = 4;

// Records to take this frame with this many waiting: 0 for none, 1 up to the calm backlog,
// then one more for each record beyond it, up to the per-frame maximum.
int receiveQuota(int waiting);

// Takes this frame's share of recvQueue, oldest first: each record goes to handle and is
// destroyed after it. Once the ring is empty, a connection loss that did not fit in the ring
// (takeConnectionLost) comes as local event 100, so it follows the frames that came before it.
// Stops at the quota, when the budget is spent (one record is always taken), or when handle
// returns false. The budget runs on the clock's steady reading. Returns the records handled.
int takeReceivedRecords(const std::function<bool(_NetPacketInfo&)>& handle, const Clock& clock);

/*
 * Decides how many received records a frame may take and feeds them to the handler one by one. The
 * quota is fixed from the ring's count at the start, so records arriving meanwhile do not lengthen
 * the loop.
 */
#include "net/ReceivePacing.h"

#include <algorithm>
#include <memory>

#include "net/LocalNetEvent.h"
#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"

int receiveQuota(int waiting)
{
    if (waiting <= 0) return 0;
    if (waiting <= kReceiveCalmBacklog) return 1;
    // With 61 waiting this gives 2, with 100 it gives 41, and from 123 on it stays at 64.
    return std::min(kReceiveMaxRecordsPerFrame, 1 + waiting - kReceiveCalmBacklog);
}

int takeReceivedRecords(const std::function<bool(_NetPacketInfo&)>& handle, const Clock& clock)
{
    // At least one try: a loss kept aside is not counted in the ring.
    const int quota = std::max(1, receiveQuota(recvQueue.count()));
    const int64_t start = clock.steadyMillis();
    int handled = 0;
    while (handled < quota) {
        std::unique_ptr<_NetPacketInfo> rec(recvQueue.get());
        if (!rec) rec.reset(takeConnectionLost());
        if (!rec) break;
        ++handled;
        if (!handle(*rec) || clock.steadyMillis() - start >= kReceiveFrameBudgetMs) break;
    }
    return handled;
}

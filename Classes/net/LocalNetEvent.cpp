/*
 * Makes the client's own events as packet records and puts them into recvQueue. An ordinary event
 * that does not fit is deleted, while a connection loss moves to keptLoss until takeConnectionLost
 * hands it over. A mutex guards keptLoss, because storing and taking can happen on different
 * threads.
 */
#include "net/LocalNetEvent.h"

#include <memory>
#include <mutex>

#include "base/Log.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"

// The cases cover the whole LocalNetEvent enum; an id added there needs a case here too, or it is
// not recognised as local.
bool isLocalNetEventId(int32_t msgId)
{
    switch (msgId) {
    case kLocalNetEventAccountLoginAccepted:
    case kLocalNetEventAccountLoginRefused:
    case kLocalNetEventAccountText:
    case kLocalNetEventGameConnected:
    case kLocalNetEventGameConnectionLost:
    case kLocalNetEventAccountConnected:
    case kLocalNetEventAccountRegisterConnected:
    case kLocalNetEventAccountOneKeyConnected:
        return true;
    default:
        return false;
    }
}

namespace {
_NetPacketInfo* makeLocalNetEvent(int32_t id, int32_t arg, const std::string& body, uint64_t connection)
{
    auto* rec = new _NetPacketInfo;
    rec->kind = 0;
    rec->msgId = id;
    rec->arg = arg;
    rec->body = body;
    rec->connection = connection;
    rec->local = true;
    return rec;
}

std::mutex keptLossLock;
std::unique_ptr<_NetPacketInfo> keptLoss;
} // namespace

int pushLocalNetEvent(int32_t id, int32_t arg, const std::string& body, uint64_t connection)
{
    _NetPacketInfo* rec = makeLocalNetEvent(id, arg, body, connection);
    if (recvQueue.push(rec) != 0) {
        cocos2d::log("recvQueue full: local event %d lost", id);
        delete rec;
        return -1;
    }
    return 0;
}

void pushGameConnectionLost(uint64_t connection)
{
    std::unique_ptr<_NetPacketInfo> rec(
        makeLocalNetEvent(kLocalNetEventGameConnectionLost, 0, std::string(), connection));
    if (recvQueue.push(rec.get()) == 0) {
        // Ownership passes to the queue only after a successful push; until then the unique_ptr
        // still owns the record.
        rec.release();
        return;
    }
    cocos2d::log("recvQueue full: the connection loss waits until the ring is drained");
    std::lock_guard<std::mutex> guard(keptLossLock);
    // A newer loss replaces and frees one still waiting, so at most one is kept.
    keptLoss = std::move(rec);
}

_NetPacketInfo* takeConnectionLost()
{
    std::lock_guard<std::mutex> guard(keptLossLock);
    return keptLoss.release();
}

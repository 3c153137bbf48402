#include "net/LocalNetEvent.h"

#include "base/Log.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/_NetPacketInfo.h"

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

int pushLocalNetEvent(int32_t id, int32_t arg, const std::string& body, uint64_t connection)
{
    auto* rec = new _NetPacketInfo;
    rec->kind = 0;
    rec->msgId = id;
    rec->arg = arg;
    rec->body = body;
    rec->connection = connection;
    rec->local = true;
    if (recvQueue.push(rec) != 0) {
        cocos2d::log("recvQueue full: local event %d lost", id);
        delete rec;
        return -1;
    }
    return 0;
}

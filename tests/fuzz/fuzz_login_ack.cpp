// Hostile account-server answers to the log-in through the handler that stores the open id.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzQuietLog.h"
#include "base/Log.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    Singleton<MessageCommand>::getInstance()->HandleServerPlayerLoginAck(
        std::string(reinterpret_cast<const char*>(data), size));
    // Whatever arrived, the stored id stays terminated inside its array.
    if (openId[sizeof openId - 1] != 0) __builtin_trap();
    recvQueue.clear();
    return 0;
}

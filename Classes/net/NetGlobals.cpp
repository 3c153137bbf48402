#include "net/NetGlobals.h"

#include "common/FixedText.h"

std::atomic<int> accountSocket{-1};
std::atomic<int> gameSocket{-1};
std::atomic<int> udpSocket{-1};

std::atomic<int> netRunning{1};
std::atomic<uint8_t> gameThreadRunning{0};
std::atomic<uint8_t> accountThreadRunning{0};
std::atomic<int> gameConnected{0};

char gameServerHost[32] = {};
std::atomic<int> gameServerPort{5000};
std::atomic<int> serverId{0};
char accountServerHost[32] = {};
std::atomic<int> accountServerPort{0};
std::atomic<int> accountLoginMode{0};
char openId[128] = {};

std::atomic<int> udpEnabled{0};
std::atomic<int> udpLocalPort{5333};
std::atomic<int> udpServerPort{53};

std::atomic<int> heartbeatSeq{0};
std::atomic<int> lastHeartbeatTime{0};
std::atomic<int> currentSceneId{0};

std::atomic<int> httpConnectTimeoutMs{10000};
std::atomic<int> httpTimeoutMs{30000};
std::atomic<int> httpVerbose{0};

bool setNetHostText(char (&dest)[32], const char* text)
{
    if (setFixedTextWhole(dest, text ? text : "")) return true;
    dest[0] = 0;
    return false;
}

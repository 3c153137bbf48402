/*
 * Defines the network state that the threads share and checks settings before they reach it. A
 * refused port leaves the old value in place, while a refused host text leaves its global empty.
 * The session words come from one macro list, expanded once to define them and once to reset them,
 * so a word's start and reset values cannot differ.
 */
#include "net/NetGlobals.h"

#include <cstdlib>

#include "base/Log.h"
#include "common/FixedText.h"

std::atomic<int> accountSocket{-1};
std::atomic<int> gameSocket{-1};
std::atomic<int> udpSocket{-1};

std::atomic<int> netRunning{1};
std::atomic<uint8_t> gameThreadRunning{0};
std::atomic<uint8_t> accountThreadRunning{0};
std::atomic<int> gameConnected{0};

char gameServerHost[32] = {};
char gameServerName[32] = {};
std::atomic<int> gameServerPort{5000};
char accountServerHost[32] = {};
std::atomic<int> accountServerPort{0};
char openId[128] = {};

std::atomic<int> udpLocalPort{5333};
// Not 53: a server of our own listens there, and that port would need root.
std::atomic<int> udpServerPort{7210};

namespace {
bool applyPortSetting(const char* name, const char* setting, std::atomic<int>& into)
{
    // An absent or empty setting keeps the current port without a log line.
    if (!setting || !*setting) return false;
    char* end = nullptr;
    long port = std::strtol(setting, &end, 10);
    // strtol stops at the first character it cannot use, so "80x" fails because end is not at the
    // terminator. It also accepts signs, so "+80" would pass the range test without the look at
    // the first character.
    if (*end != '\0' || port < 0 || port > 65535 || setting[0] == '-' || setting[0] == '+' || setting[0] == ' ') {
        cocos2d::log("%s \"%.16s\" is no port (0 to 65535); UDP stays on port %d", name, setting, into.load());
        return false;
    }
    into = static_cast<int>(port);
    return true;
}
} // namespace

bool applyUdpPortSetting(const char* setting)
{
    return applyPortSetting("QZ_UDP_PORT", setting, udpLocalPort);
}

bool applyUdpServerPortSetting(const char* setting)
{
    return applyPortSetting("QZ_UDP_SERVER_PORT", setting, udpServerPort);
}

std::atomic<int> httpConnectTimeoutMs{10000};
std::atomic<int> httpTimeoutMs{30000};
std::atomic<int> httpVerbose{0};

// The words of one login session with their start values, written once.
#define NET_SESSION_WORDS(X) \
    X(serverId, 0) \
    X(accountLoginMode, 0) \
    X(accountLoggedIn, 0) \
    X(udpEnabled, 0) \
    X(battleDatagramTicket, 0) \
    X(heartbeatSeq, 0) \
    X(lastHeartbeatTime, 0) \
    X(currentSceneId, 0)

// A word added to the list also needs its extern declaration in the header.
#define DEFINE_WORD(name, value) std::atomic<int> name{value};
NET_SESSION_WORDS(DEFINE_WORD)
#undef DEFINE_WORD

void resetNetSession()
{
#define RESET_WORD(name, value) name.store(value);
    NET_SESSION_WORDS(RESET_WORD)
#undef RESET_WORD
    setFixedText(openId, std::string());
}

bool setNetHostText(char (&dest)[32], const char* text)
{
    // A null text is handled as an empty one.
    if (setFixedTextWhole(dest, text ? text : "")) return true;
    dest[0] = 0;
    return false;
}

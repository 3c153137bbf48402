// A profile's own UDP port comes from the setting QZ_UDP_PORT; a bad value keeps the port.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "net/NetGlobals.h"

TEST(UdpPortSetting, ANumberReplacesThePortAndAnythingElseIsLoggedAndIgnored)
{
    struct Case {
        const char* setting;
        int port; // after the call, from 5333
        bool logged;
    };
    const Case cases[] = {
        {"5400", 5400, false}, {"0", 0, false},       {"65535", 65535, false}, {nullptr, 5333, false},
        {"", 5333, false},     {"65536", 5333, true}, {"-1", 5333, true},      {"53x", 5333, true},
        {" 53", 5333, true},   {"+53", 5333, true},   {"port", 5333, true},
    };
    const int before = udpLocalPort;
    for (const Case& c : cases) {
        const char* name = c.setting ? c.setting : "(unset)";
        udpLocalPort = 5333;
        LogCapture log;
        EXPECT_EQ(applyUdpPortSetting(c.setting), c.port != 5333) << name;
        EXPECT_EQ(udpLocalPort.load(), c.port) << name;
        EXPECT_EQ(log.contains("QZ_UDP_PORT"), c.logged) << name;
    }
    udpLocalPort = before;
}

// The play server's UDP port from QZ_UDP_SERVER_PORT, read by the same rules; the default is a
// port a server of our own can take without root.
TEST(UdpPortSetting, TheServersPortComesFromItsOwnSettingAndDefaultsAboveTheReservedPorts)
{
    const int before = udpServerPort;
    EXPECT_GT(before, 1023);
    LogCapture log;
    EXPECT_TRUE(applyUdpServerPortSetting("7300"));
    EXPECT_EQ(udpServerPort.load(), 7300);
    EXPECT_FALSE(applyUdpServerPortSetting("70000"));
    EXPECT_EQ(udpServerPort.load(), 7300);
    EXPECT_TRUE(log.contains("QZ_UDP_SERVER_PORT"));
    udpServerPort = before;
}

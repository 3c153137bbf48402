// The soak's hostile network: what it forwards goes to the right place each way, each client
// source gets an upstream of its own, and its drops and delays are counted.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "LossyUdpRelay.h"
#include "ScriptedUdpPeer.h"

TEST(LossyUdpRelay, ForwardsBothWaysWithAnUpstreamSourcePerClient)
{
    ScriptedUdpPeer server, alice, bob;
    LossyUdpRelay relay(server.port(), {0, 0, 0}, 1);
    ASSERT_TRUE(relay.started());
    ASSERT_TRUE(alice.sendTo(relay.port(), "from alice"));
    ASSERT_TRUE(bob.sendTo(relay.port(), "from bob"));
    ASSERT_TRUE(server.waitForDatagrams(2));
    std::set<uint16_t> sources;
    uint16_t aliceUpstream = 0;
    for (const auto& d : server.datagrams()) {
        sources.insert(d.fromPort);
        if (d.bytes == "from alice") aliceUpstream = d.fromPort;
    }
    EXPECT_EQ(sources.size(), 2u) << "the server tells the two clients apart";
    EXPECT_EQ(sources.count(relay.port()), 0u);

    // The server answers alice's source: only alice hears it, from the relay's own port.
    ASSERT_TRUE(server.sendTo(aliceUpstream, "to alice"));
    ASSERT_TRUE(alice.waitForDatagrams(1));
    EXPECT_EQ(alice.datagrams()[0].bytes, "to alice");
    EXPECT_EQ(alice.datagrams()[0].fromPort, relay.port());
    EXPECT_FALSE(bob.waitForDatagrams(1, std::chrono::milliseconds(100)));
    const LossyUdpRelay::Counts n = relay.counts();
    EXPECT_EQ(n.received, 3u);
    EXPECT_EQ(n.forwarded, 3u);
    EXPECT_EQ(n.upstream, 2u);
    EXPECT_EQ(n.sources, 2u);
    EXPECT_EQ(n.dropped + n.delayed + n.reordered, 0u);
}

TEST(LossyUdpRelay, DropsAndDelaysByItsRates)
{
    ScriptedUdpPeer server, client;
    {
        LossyUdpRelay dropAll(server.port(), {100, 0, 0}, 1);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(client.sendTo(dropAll.port(), "x"));
        for (int i = 0; i < 100 && dropAll.counts().received < 20; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(dropAll.counts().dropped, 20u);
        EXPECT_TRUE(server.datagrams().empty());
    }
    // Held 20 to 40 ms each: all come, all counted as delayed, and some overtake others.
    LossyUdpRelay slow(server.port(), {0, 20, 40}, 7);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(client.sendTo(slow.port(), std::to_string(i)));
    ASSERT_TRUE(server.waitForDatagrams(200));
    const LossyUdpRelay::Counts n = slow.counts();
    EXPECT_EQ(n.delayed, 200u);
    EXPECT_GT(n.reordered, 0u);
    EXPECT_TRUE(slow.flushed(std::chrono::milliseconds(0)));
}

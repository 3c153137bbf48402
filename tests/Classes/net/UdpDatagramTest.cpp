/*
 * Builds UDP datagrams in memory, passes them to UdpDatagram::read and checks what comes back. A
 * control event must return with its four fields intact. Echoes, empty input, bodies that do not
 * parse, an unknown kind and an overlong datagram must all give false, and the log must hold a
 * line exactly where the case names one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game.pb.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "net/UdpDatagram.h"

namespace game = com::Qandorix::protocol::game;

namespace {
std::string controlBody(int32_t word, int32_t f2, int32_t f3, std::initializer_list<int32_t> values)
{
    game::ProtocolUserCtrlEventAck_1040 ack;
    ack.set_field1(word);
    ack.set_field2(f2);
    ack.set_field3(f3);
    for (int32_t v : values) ack.add_field4(v);
    std::string body;
    ProtocolCodec::Serialize(ack, &body);
    return body;
}

bool readDatagram(const std::string& bytes, UdpControlEvent* event)
{
    return UdpDatagram::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), event);
}
} // namespace

TEST(UdpDatagram, ReadsAControlEventAndDropsEverythingElse)
{
    UdpControlEvent event;
    std::string good = UdpDatagram::make(UdpDatagram::kControlEvent,
        controlBody(static_cast<int32_t>(0x21064032u), 7 << 16 | 3, 5 << 16 | 0x0102, {9, -10}));
    ASSERT_TRUE(readDatagram(good, &event));
    EXPECT_EQ(static_cast<uint32_t>(event.word), 0x21064032u);
    EXPECT_EQ(event.field2, 7 << 16 | 3);
    EXPECT_EQ(event.field3, 5 << 16 | 0x0102);
    EXPECT_EQ(event.values, (std::vector<int32_t>{9, -10}));

    game::ProtocolEchoPacket_4000 echo;
    echo.set_field1(123456789);
    std::string echoBody;
    ProtocolCodec::Serialize(echo, &echoBody);

    struct Case {
        std::string bytes;
        const char* logged; // nullptr: dropped without a word
    };
    // The body "\x08" is a protobuf tag for field 1 with its value cut off, and "\xff" is a varint
    // that never ends, so neither parses. The kind 3 case has a complete body, so its kind alone
    // can refuse it. The last case starts with the datagram accepted above, so its length alone
    // can.
    const Case cases[] = {
        {UdpDatagram::make(UdpDatagram::kEcho, echoBody), nullptr},
        {"", nullptr},
        {UdpDatagram::make(UdpDatagram::kEcho, "\xff"), "UDP echo dropped"},
        {UdpDatagram::make(UdpDatagram::kControlEvent, "\x08"), "UDP control event dropped"},
        {UdpDatagram::make(UdpDatagram::kControlEvent, ""), "UDP control event dropped"}, // required fields
        {UdpDatagram::make(3, controlBody(1, 2, 3, {})), "kind 3 dropped"},
        {good + std::string(UdpDatagram::kMaxSize, '\0'), "longer than 512"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the empty-log check sees the lines of this read alone.
        LogCapture log;
        EXPECT_FALSE(readDatagram(c.bytes, &event));
        if (c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        else EXPECT_TRUE(log.lines().empty());
    }
}

// The dispatcher's frame: entries take their id from their class, a body is parsed once before
// the handler and dropped with a log line when it does not parse, local events come only from
// the client itself, and unknown ids are ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "net/_NetPacketInfo.h"
#include "shell/MessageDispatcher.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// The handlers are plain functions with no object to write to, so they report here. It outlives
// each test and is emptied in SetUp.
std::vector<std::string> calls;

void onOneKey(const login::ProtocolServerOneKeyRegister_50008& m)
{
    calls.push_back("50008 " + std::to_string(m.field1()));
}
void onEcho(const game::ProtocolEchoPacket_4000& m)
{
    calls.push_back("4000 " + std::to_string(m.field1()));
}
// A local handler receives the raw record, body included, where the wire handlers above receive a
// parsed message.
void onLocal(const _NetPacketInfo& r)
{
    calls.push_back("local " + std::to_string(r.msgId) + " " + r.body);
}
// Takes the same message class as onEcho but leaves a different text, which shows which of two
// entries for one id was kept.
void onOtherEcho(const game::ProtocolEchoPacket_4000&)
{
    calls.push_back("second 4000");
}

// By default the record looks like one that came over the network; only local = true marks it as
// the client's own.
_NetPacketInfo record(int msgId, std::string body, bool local = false)
{
    _NetPacketInfo r;
    r.msgId = msgId;
    r.body = std::move(body);
    r.local = local;
    return r;
}

// Gives the bytes of a complete message: for 5 they are 08 05, the key of field 1 as a varint and
// then the value.
std::string oneKey(int value)
{
    login::ProtocolServerOneKeyRegister_50008 m;
    m.set_field1(value);
    std::string body;
    ProtocolCodec::Serialize(m, &body);
    return body;
}

class MessageDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    LogCapture log;
};
} // namespace

TEST_F(MessageDispatcherTest, EntriesTakeTheirIdFromTheirClassAndRefuseASecondEntry)
{
    MessageDispatcher table({
        MessageDispatcher::wire<login::ProtocolServerOneKeyRegister_50008>(onOneKey),
        MessageDispatcher::wire<game::ProtocolEchoPacket_4000>(onEcho),
        MessageDispatcher::wire<game::ProtocolEchoPacket_4000>(onOtherEcho),
        MessageDispatcher::local(100, "lost", onLocal),
        MessageDispatcher::local(100, "lost again", onLocal),
    });
    // Five entries go in and three stay. They come out in ascending id order, 100 first although
    // it was listed after the wire entries, and the size is checked before they are indexed.
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.entries()[0].msgId, 100);
    EXPECT_TRUE(table.entries()[0].local);
    EXPECT_EQ(table.entries()[1].msgId, ID_ProtocolEchoPacket_4000);
    EXPECT_EQ(table.entries()[2].msgId, ID_ProtocolServerOneKeyRegister_50008);
    // One refusal for the repeated wire class and one for the repeated local id.
    EXPECT_EQ(log.count("a second entry"), 2);
    // The body is field 1 as a varint with value 7, so the handler that ran reports 7.
    table.dispatch(record(ID_ProtocolEchoPacket_4000, "\x08\x07"));
    EXPECT_EQ(calls, std::vector<std::string>{"4000 7"}) << "the first entry stays";
}

TEST_F(MessageDispatcherTest, TheHandlerSeesOnlyAParsedCompleteMessage)
{
    MessageDispatcher table({MessageDispatcher::wire<login::ProtocolServerOneKeyRegister_50008>(onOneKey)});
    struct Case {
        const char* name;
        std::string body;
        bool handled;
    };
    // Each bad body fails for its own reason: 08 alone announces a varint that never comes, and 0d
    // announces field 1 as four fixed bytes where a varint belongs. In the last case 50 01 is
    // field 10, which the class doesn't know, and an unknown field does not spoil the message.
    // Lengths are given explicitly because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"complete", oneKey(1), true},
        {"empty: the required field is missing", "", false},
        {"truncated varint", std::string("\x08", 1), false},
        {"wrong wire type", std::string("\x0d\x01\x00\x00\x00", 5), false},
        {"garbage", std::string("\xff\xff\xff\xff", 4), false},
        {"unknown field beside it", oneKey(5) + std::string("\x50\x01", 2), true},
    };
    for (const auto& c : cases) {
        calls.clear();
        log.clear();
        table.dispatch(record(ID_ProtocolServerOneKeyRegister_50008, c.body));
        EXPECT_EQ(calls.size(), c.handled ? 1u : 0u) << c.name;
        // The drop line has to appear exactly when the handler did not run, and it names both the
        // id and the full class.
        EXPECT_EQ(log.contains("message 50008 (com.Qandorix.protocol.login.ProtocolServerOneKeyRegister_50008) "
                               "dropped"),
                  !c.handled)
            << c.name << "\n"
            << log.text();
    }
}

TEST_F(MessageDispatcherTest, LocalEventsComeOnlyFromTheClientItself)
{
    MessageDispatcher table({
        MessageDispatcher::local(100, "lost", onLocal),
        MessageDispatcher::wire<game::ProtocolEchoPacket_4000>(onEcho),
    });
    // The id has an entry, but the record is not marked local, so the two kinds don't match and
    // the handler stays silent.
    table.dispatch(record(100, "from a server"));
    EXPECT_TRUE(calls.empty()) << "a frame with a local event's id is no local event";
    table.dispatch(record(100, "pushed", true));
    // The reverse mismatch. The body is a valid message, so only the local mark can be what keeps
    // it from onEcho.
    table.dispatch(record(ID_ProtocolEchoPacket_4000, "\x08\x01", true));
    EXPECT_EQ(calls, std::vector<std::string>{"local 100 pushed"}) << "nor is a local record a wire message";
}

TEST_F(MessageDispatcherTest, IdsWithoutAnEntryAreIgnoredQuietly)
{
    MessageDispatcher table({MessageDispatcher::wire<game::ProtocolEchoPacket_4000>(onEcho)});
    // 4001 sits right beside the registered 4000, and 0 and 65535 are the ends of the 16-bit
    // range.
    for (int id : {0, 1, 99, 4001, 65535}) {
        // These bytes would parse as an echo message, so only the missing entry can stop them.
        // Both kinds of record are tried for each id.
        table.dispatch(record(id, "\x08\x01"));
        table.dispatch(record(id, "", true));
    }
    EXPECT_TRUE(calls.empty());
    // Unlike a body that fails to parse, an unknown id leaves no log line.
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(MessageDispatcherTest, TheGameTableHasOneEntryPerIdWithItsClass)
{
    const int local[] = {1, 4, 5, 10, 100, 150, 151, 152};
    const int wire[] = {101, 1002, 1004, 50001, 50003, 50009};
    for (int id : local) EXPECT_NE(gameDispatchTable().find(id, true), nullptr) << id;
    for (int id : wire) {
        const MessageDispatcher::Entry* entry = gameDispatchTable().find(id, false);
        ASSERT_NE(entry, nullptr) << id;
        const std::string name = entry->name;
        // Compares the end of the class name with an underscore and the id: for 101 the last four
        // characters must be "_101". The underscore keeps a longer number with the same ending
        // from passing.
        EXPECT_EQ(name.substr(name.size() - std::to_string(id).size() - 1), "_" + std::to_string(id)) << name;
    }
}

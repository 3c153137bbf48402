/*
 * Lets the request senders run against connections on socket pairs and turns what they queue into
 * values a test can compare. SetUp empties both queues and registers the two connections; after a
 * sender has run, takeSent drains sendQueue and splits each record into header fields and body,
 * and dumpWireFields makes the body readable. The queues, package values, message clock and
 * SocketManager outlive a test, so SetUp and TearDown both reset them.
 */
#include "SenderTestKit.h"

#include <cstdio>
#include <cstring>

#include "net/MessageCommand.h"
#include "net/NetFrameHeader.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "net/_NetPacketInfo.h"
#include "tables/ServerListGlobals.h"

namespace {
// Reads a base-128 number, lowest seven bits first, and moves at past it: AC 02 gives 0x2C + (2 <<
// 7) = 300. False when the bytes run out or when ten bytes in a row have the top bit set.
bool readVarint(const std::string& s, size_t& at, uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= s.size()) return false;
        uint8_t b = static_cast<uint8_t>(s[at++]);
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Quotes and backslashes become hex too, so a bare quote in the result marks only the start or end
// of the text.
std::string quoted(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}
} // namespace

std::string dumpWireFields(const std::string& body)
{
    std::string out;
    size_t at = 0;
    while (at < body.size()) {
        uint64_t tag;
        if (!readVarint(body, at, tag)) return out + " !broken";
        // The low three bits are the wire type and the rest the field number: tag 0x1A is field 3
        // of type 2.
        std::string item = std::to_string(tag >> 3) + ":";
        switch (tag & 7) {
        case 0: {
            uint64_t v;
            if (!readVarint(body, at, v)) return out + " !broken";
            // A negative number travels as its 64-bit two's complement, so the cast shows -1
            // instead of 18446744073709551615.
            item += std::to_string(static_cast<int64_t>(v));
            break;
        }
        case 2: {
            uint64_t n;
            // n is compared with the bytes left, because at + n could wrap around for a huge n and
            // pass the check.
            if (!readVarint(body, at, n) || n > body.size() - at) return out + " !broken";
            item += quoted(body.substr(at, n));
            at += n;
            break;
        }
        case 1:
        case 5: {
            size_t n = (tag & 7) == 1 ? 8 : 4;
            if (body.size() - at < n) return out + " !broken";
            uint64_t v = 0;
            // Lowest byte first: 01 02 00 00 becomes 0x201 and prints as f32:201.
            for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(body[at + i])) << (8 * i);
            at += n;
            char hex[24];
            std::snprintf(hex, sizeof hex, "f%zu:%llx", n * 8, static_cast<unsigned long long>(v));
            item += hex;
            break;
        }
        default: return out + " !broken";
        }
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

void resetSenderInputs()
{
    std::memset(packageValue1, 0, sizeof packageValue1);
    std::memset(packageValue2, 0, sizeof packageValue2);
    Singleton<MessageCommand>::getInstance()->setClock(Clock());
}

void SenderTest::SetUp()
{
    GameStateTest::SetUp();
    SocketManager* mgr = SocketManager::GetInstance();
    // Comes before attachConnection, which reads the manager's generation and registers with it.
    mgr->Reset();
    recvQueue.clear();
    sendQueue.clear();
    netRunning = 1;
    resetSenderInputs();
    gameConnection = attachConnection(gamePair, ConnectionRole::Game);
    accountConnection = attachConnection(accountPair, ConnectionRole::Account);
}

std::unique_ptr<SocketConnection> attachConnection(SocketPair& pair, ConnectionRole role)
{
    SocketManager* mgr = SocketManager::GetInstance();
    auto connection = std::make_unique<SocketConnection>(role, "", 0, mgr->Generation());
    connection->socket = pair.releaseLocal();
    EXPECT_TRUE(mgr->PublishSocket(*connection));
    // The manager is given the raw pointer while the caller gets the ownership. A failed
    // expectation does not stop the function, so the connection is returned in that case as well.
    EXPECT_EQ(mgr->AddConnection(connection.get()), 0);
    return connection;
}

void SenderTest::TearDown()
{
    closeConnections();
    SocketManager::GetInstance()->Reset();
    recvQueue.clear();
    sendQueue.clear();
    netRunning = 1;
    resetSenderInputs();
    GameStateTest::TearDown();
}

// The pointers stay set, so after a test that calls this itself, TearDown passes the same
// connections to CloseConnection again.
void SenderTest::closeConnections()
{
    SocketManager* mgr = SocketManager::GetInstance();
    if (gameConnection) mgr->CloseConnection(*gameConnection);
    if (accountConnection) mgr->CloseConnection(*accountConnection);
}

std::vector<SentFrame> SenderTest::takeSent()
{
    std::vector<SentFrame> out;
    while (_NetPacketInfo* rec = sendQueue.get()) {
        // The queue hands out a raw pointer; this frees the record at the end of each turn.
        std::unique_ptr<_NetPacketInfo> owned(rec);
        SentFrame f;
        // A record too short for a header still yields a frame, with zero fields and an empty
        // body, so it shows in the count.
        if (rec->body.size() >= NetFrameHeader::kSize) {
            NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(rec->body.data()));
            f.msgId = h.msgId;
            f.bodyLength = h.bodyLength;
            f.roomId = h.roomId;
            f.reserved = h.reserved;
            f.body = rec->body.substr(NetFrameHeader::kSize);
        }
        f.connection = rec->connection;
        out.push_back(f);
    }
    return out;
}

SentFrame SenderTest::takeOnlyFrame()
{
    std::vector<SentFrame> sent = takeSent();
    EXPECT_EQ(sent.size(), 1u);
    // The ring is empty by now whatever the count was. With no frame the test goes on with a
    // default one instead of reading past the end.
    return sent.empty() ? SentFrame() : sent.front();
}

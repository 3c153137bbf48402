/*
 * Sends battle control events through MessageCommand and compares the wire fields of the queued
 * frames with fixed numbers. Each send takes its sequence number from the global ctrlEventSeq, so
 * the tests set that counter before they send.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SenderTestKit.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/SafeQueue.h"
#include "tables/BattleRoomInfo.h"

namespace {
class ControlEventSenderTest : public SenderTest {
protected:
    MessageCommand& mc() { return *Singleton<MessageCommand>::getInstance(); }
};
} // namespace

TEST_F(ControlEventSenderTest, EachEventTakesTheNextSequenceNumberAndWrapsAfter64999)
{
    battleRoomInfo.roomId = 3;
    ctrlEventSeq = 0; // as the room screen leaves it
    ASSERT_EQ(mc().SendUserCtrlEventBlock(1, 1, 0), 0);
    ASSERT_EQ(mc().SendUserCtrlEventItem(2, 0, 0, 0), 0);
    ctrlEventSeq = 64999;
    ASSERT_EQ(mc().SendUserCtrlEventPlayerDeath(1, 0, 0), 0);
    ASSERT_EQ(mc().SendUserCtrlEventMonsterDeath(9, 0, 0), 0);
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 4u);
    // The first word -805302271 is 0xD0001001: kind 13, seat 0, position 1, 1. The second, 196610,
    // is room 3 times 65536 plus 2.
    const char* expected[] = {
        "1:-805302271 2:196610 3:0",
        "1:-536870912 2:196610 3:65536 4:0 4:0",
        "1:-805306368 2:196608 3:-35192832 4:1 4:0", // 64999 in bits 16-31
        "1:-805306368 2:196609 3:0 4:9 4:0",
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].roomId, 3) << i;
        EXPECT_EQ(dumpWireFields(sent[i].body), expected[i]) << i;
    }
    EXPECT_EQ(ctrlEventSeq, 1);
}

TEST_F(ControlEventSenderTest, AHitCarriesItsSecondValueOnlyWhenNeitherPartIsNegative)
{
    battleRoomInfo.roomId = 1;
    struct Case {
        int subKind, a, b, index, c, d;
        const char* fields;
    };
    // In field 4, 40 * 65536 + 300 gives 2621740. The second pair, 7 and 8, gives 524295 in a
    // repeated field 4. A pair of zeros is still sent; one negative part drops it.
    const Case cases[] = {
        {1, 300, 40, 1201, -1, -1, "1:-268435456 2:66737 3:1 4:2621740"},
        {1, 300, 40, 1201, 0, 0, "1:-268435456 2:66737 3:1 4:2621740 4:0"},
        {1, 300, 40, 1201, 5, -1, "1:-268435456 2:66737 3:1 4:2621740"},
        {1, 300, 40, 1201, -1, 5, "1:-268435456 2:66737 3:1 4:2621740"},
        {2, 300, 40, 1201, 7, 8, "1:-268435456 2:66737 3:2 4:2621740 4:524295"},
        // Sub-kind, index and the halves keep to their widths.
        {0x1FE, -1, 1, 0x12345, -1, -1, "1:-268435456 2:74565 3:254 4:131071"},
    };
    for (const Case& c : cases) {
        // With sequence number 0, field 3 shows the sub-kind alone.
        ctrlEventSeq = 0;
        ASSERT_EQ(mc().SendUserCtrlEventHit(c.subKind, c.a, c.b, c.index, 0, c.c, c.d), 0);
        EXPECT_EQ(dumpWireFields(takeOnlyFrame().body), c.fields) << c.fields;
    }
}

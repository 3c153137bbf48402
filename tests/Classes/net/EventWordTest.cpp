/*
 * Checks the packing of battle events and player options into 32-bit words, and the counter that
 * numbers the events. Expected words are written out as numbers, so a moved bit shows up even when
 * packing and unpacking have changed together. Parts too large for their place are cut to their
 * own bits and must not spill into a neighbour, while volumes are held to a range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "net/GameGlobals.h"
#include "net/WordPacking.h"

TEST(BattleEventWord, PacksEachPartIntoItsBits)
{
    struct Case {
        int kind, seat, x, y;
        uint32_t word;
    };
    // In hexadecimal the first digit is the kind, the second the seat, the next three x and the
    // last three y. So 0xD3005009 is kind 13, seat 3, x 5 and y 9. An x of -1 fills its three
    // digits with FFF and leaves the seat at 0.
    const Case cases[] = {
        {1, 0, 0, 0, 0x10000000u},
        {13, 3, 5, 9, 0xD3005009u},
        {15, 7, 4095, 4095, 0xF7FFFFFFu},
        {2, 4, 1976, 1976, 0x247B87B8u},
        // Out of range: each part keeps its own bits and leaves its neighbours alone.
        {16, 0, 0, 0, 0x00000000u},
        {1, 16, 0, 0, 0x10000000u},
        {1, 0, 4096, 0, 0x10000000u},
        {1, 0, 0, 4096, 0x10000000u},
        {1, 0, -1, 0, 0x10FFF000u},
        {1, 0, 0, -1, 0x10000FFFu},
        {-1, 0, 0, 0, 0xF0000000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packEventWord(c.kind, c.seat, c.x, c.y), c.word)
            << "kind " << c.kind << " seat " << c.seat << " x " << c.x << " y " << c.y;
    }
}

TEST(BattleEventWord, PositionsAreDividedByTheScreenScaleAndTruncatedTowardZero)
{
    struct Case {
        float x, y, scale;
        uint32_t word;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each coordinate is treated by itself: in the last case x is not a number and becomes 0,
    // while y still gives 10, or 0x00A. A scale of 0 turns both into 0.
    const Case cases[] = {
        {150.9f, 75.0f, 1.5f, 0x10064032u},  // 100.6 -> 100, 50
        {300.0f, 0.5f, 1.0f, 0x1012C000u},
        {-1.4f, 2.9f, 1.0f, 0x10FFF002u},    // -1.4 -> -1 (0xFFF in 12 bits), 2.9 -> 2
        {1000.0f, 1000.0f, 0.0f, 0x10000000u}, // a broken scale gives 0, not undefined
        {nan, 10.0f, 1.0f, 0x1000000Au},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packEventWordAt(1, 0, c.x, c.y, c.scale), c.word) << c.x << "," << c.y << " / " << c.scale;
    }
    EXPECT_EQ(toDesignUnits(-1.4f, 1.0f), -1);
    EXPECT_EQ(toDesignUnits(-0.9f, 1.0f), 0);
    // Huge values are held to a thousand million, because converting a float that does not fit
    // into an int is undefined.
    EXPECT_EQ(toDesignUnits(1e30f, 1.0f), 1000000000);
}

TEST(BattleEventWord, RoomValueAndSequenceWordsMaskEachPart)
{
    EXPECT_EQ(packRoomValueWord(17, 2), 17 * 65536 + 2);
    // The value keeps its low 16 bits only, so 0x12345 becomes 0x2345 and the room stays 3.
    EXPECT_EQ(packRoomValueWord(3, 0x12345), 3 * 65536 + 0x2345);
    EXPECT_EQ(static_cast<uint32_t>(packRoomValueWord(-1, 0)), 0xFFFF0000u); // the 16-bit room id, unsigned
    EXPECT_EQ(static_cast<uint32_t>(packRoomValueWord(40000, -1)), 0x9C40FFFFu);

    EXPECT_EQ(packSequenceWord(0, 0, 0), 0);
    EXPECT_EQ(static_cast<uint32_t>(packSequenceWord(64999, 0, 0)), 64999u << 16);
    // The sequence number fills the upper 16 bits, and the two other parts take one byte each
    // below it.
    EXPECT_EQ(packSequenceWord(7, 3, 1), 7 << 16 | 3 << 8 | 1);
    EXPECT_EQ(packSequenceWord(7, 0x1FF, 0x2FF), 7 << 16 | 0xFF << 8 | 0xFF);
    EXPECT_EQ(packSequenceWord(65536 + 5, 0, 0), 5 << 16);

    // The first argument goes into the low half and the second into the high half, the reverse of
    // packRoomValueWord, where the first argument is the high one.
    EXPECT_EQ(packHalfWords(300, 40), 40 << 16 | 300);
    EXPECT_EQ(packHalfWords(-1, 5), 5 << 16 | 0xFFFF);
    EXPECT_EQ(static_cast<uint32_t>(packHalfWords(0, -2)), 0xFFFE0000u);
    EXPECT_EQ(packHalfWords(0x12345, 0), 0x2345);
}

TEST(ControlEventWords, UnpackingGivesBackEveryPartThePackerWrote)
{
    struct Case {
        ControlEvent event;
        ControlEventWords words;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, {0x10000000, 0, 0}},
        {{13, 3, 5, 9, 17, 2, 41, 0, 0}, {static_cast<int32_t>(0xD3005009u), 17 << 16 | 2, 41 << 16}},
        // Every part at its widest: the words' sign bits belong to kind, room and sequence.
        {{15, 7, 4095, 4095, 65535, 65535, 65535, 255, 255},
         {static_cast<int32_t>(0xF7FFFFFFu), static_cast<int32_t>(0xFFFFFFFFu), static_cast<int32_t>(0xFFFFFFFFu)}},
        {{2, 4, 1976, 1976, 40000, 7, 64999, 3, 1},
         {0x247B87B8, static_cast<int32_t>(0x9C400007u), static_cast<int32_t>(64999u << 16 | 3 << 8 | 1)}},
    };
    for (const auto& c : cases) {
        const ControlEventWords packed = packControlEvent(c.event);
        EXPECT_EQ(packed.word, c.words.word) << "kind " << c.event.kind;
        EXPECT_EQ(packed.field2, c.words.field2) << "kind " << c.event.kind;
        EXPECT_EQ(packed.field3, c.words.field3) << "kind " << c.event.kind;
        // Unpacks the expected words, not the ones just packed, so a mistake made the same way in
        // both directions cannot cancel out.
        const ControlEvent back = unpackControlEvent(c.words);
        // Both arrays list the parts in the same order, and the index in a failure message counts
        // along it.
        const int got[] = {back.kind, back.seat, back.x, back.y, back.roomId, back.value, back.sequence, back.facing, back.low};
        const int want[] = {c.event.kind, c.event.seat, c.event.x, c.event.y, c.event.roomId, c.event.value,
                            c.event.sequence, c.event.facing, c.event.low};
        for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << "kind " << c.event.kind << " part " << i;
    }
    // Only moves, stops, fire, skills and items carry a position to scale back.
    EXPECT_TRUE(controlEventCarriesPosition(kBattleEventStop));
    EXPECT_TRUE(controlEventCarriesPosition(kBattleEventItem3));
    EXPECT_TRUE(controlEventCarriesPosition(12));
    EXPECT_FALSE(controlEventCarriesPosition(kBattleEventDestroyed));
    EXPECT_FALSE(controlEventCarriesPosition(kBattleEventStateSync));
}

TEST(PlayerConfigWord, PacksTheOptionsIntoTheirBits)
{
    struct Case {
        float music, effects;
        int size, style, floating;
        uint32_t word;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // From the lowest byte up come music, effects and size, then four bits each for style and
    // floating. The start values 40, 60 and 95 percent are 0x28, 0x3C and 0x5F. In the last case a
    // size of 300 keeps 0x2C, style 17 keeps 1 and 0x13 keeps 3.
    const Case cases[] = {
        {0.4f, 0.6f, 95, 1, 0, 0x015F3C28u}, // the start values
        {1.0f, 1.0f, 100, 2, 1, 0x12646464u},
        {0.0f, 0.0f, 0, 0, 0, 0u},
        {0.53f, 0.59f, 50, 0, 0, 0x00323B35u}, // single-precision products 52.999996 and 58.999996 rounded
        {0.534f, 0.016f, 20, 1, 0, 0x01140235u},
        // Out of range: volumes held to 0..255, integer options masked to their widths.
        {3.0f, -0.5f, 0, 0, 0, 0x000000FFu},
        {nan, 0.0f, 300, 17, 0x13, 0x312C0000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(packPlayerConfigWord(c.music, c.effects, c.size, c.style, c.floating)), c.word)
            << c.music << " " << c.effects << " " << c.size << " " << c.style << " " << c.floating;
    }
}

TEST(PlayerConfigWord, AStoredWordGivesBackTheSamePercentages)
{
    // Every whole percent a slider can leave, through the word and back.
    for (int percent = 0; percent <= 100; ++percent) {
        const float volume = percent / 100.0f;
        // The effects volume runs from 100 down while the music runs up, so one loop takes both
        // bytes through every percentage.
        const PlayerConfig back = unpackPlayerConfigWord(packPlayerConfigWord(volume, 1.0f - volume, 95, 1, 0));
        EXPECT_FLOAT_EQ(back.musicVolume, volume) << percent;
        // Packing the unpacked values again must give the same two bytes, or a volume would drift
        // a little with each save and load. The mask leaves out the other options.
        EXPECT_EQ(packPlayerConfigWord(back.musicVolume, back.effectsVolume, 95, 1, 0) & 0xFFFF,
                  percent | (100 - percent) << 8)
            << percent;
    }
    // Read from the low byte up, the word holds 0x28, 0x4B and 0x64, which are 40, 75 and 100,
    // then style 1 and floating 2.
    const PlayerConfig c = unpackPlayerConfigWord(static_cast<int32_t>(0x21644B28u));
    EXPECT_FLOAT_EQ(c.musicVolume, 0.40f);
    EXPECT_FLOAT_EQ(c.effectsVolume, 0.75f);
    EXPECT_EQ(c.joystickSizePercent, 100);
    EXPECT_EQ(c.joystickStyle, 1);
    EXPECT_EQ(c.floatingJoystick, 2);
}

TEST(CtrlEventSeq, CountsToSixtyFourNineNineNineThenWrapsToZero)
{
    struct Case {
        int start, taken, next;
    };
    // The number handed out is the one stored before the call; only the stored one moves on. A
    // counter already past the limit, such as 70000, is handed out once as it is and then starts
    // again at 0.
    const Case cases[] = {
        {0, 0, 1}, {1, 1, 2}, {64998, 64998, 64999}, {64999, 64999, 0}, {70000, 70000, 0},
    };
    for (const auto& c : cases) {
        ctrlEventSeq = c.start;
        EXPECT_EQ(takeCtrlEventSeq(), c.taken) << c.start;
        EXPECT_EQ(ctrlEventSeq, c.next) << c.start;
    }
    // The counter is global, so it is given a fixed value here and does not keep the last case's
    // result.
    ctrlEventSeq = 1;
}

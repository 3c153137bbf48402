/*
 * Packs control events and player settings into 32-bit words at fixed bit positions, and unpacks
 * them again. Integers are masked to their field's width, so an oversized value loses its high
 * bits instead of spilling into a neighbouring field; volumes are clamped instead. Shifts are done
 * on unsigned values, and the packers and unpackers must agree on every position.
 */
#include "net/WordPacking.h"

#include <cmath>

namespace {
// A negative value keeps its low bits: -1 in a 12-bit field becomes 4095, and unpacking returns
// 4095, not -1.
uint32_t bits(int value, uint32_t mask)
{
    return static_cast<uint32_t>(value) & mask;
}

// Two's complement reading of the word (what the wire's int32 fields carry).
int32_t asInt32(uint32_t word)
{
    return static_cast<int32_t>(word);
}

uint32_t volumeByte(float volume)
{
    float product = volume * 100.0f;
    if (!(product >= 0.0f)) return 0; // negative or not a number
    // Masking instead would turn 256 into 0, making a very loud setting silent.
    if (product > 255.0f) return 255;
    // Rounded: 0.53 x 100 is 52.999996 in single precision, and a cut would store 52.
    return static_cast<uint32_t>(std::lround(product));
}
} // namespace

BattleEventWord packEventWord(int kind, int seat, int x, int y)
{
    // Kind 2, seat 3, x 100, y 50 gives 0x23064032.
    return bits(kind, 0xF) << 28 | bits(seat, 0xF) << 24 | bits(x, 0xFFF) << 12 | bits(y, 0xFFF);
}

int toDesignUnits(float points, float uiScale)
{
    // A zero scale gives infinity or NaN here, which the next test turns into 0.
    float units = points / uiScale;
    if (!std::isfinite(units)) return 0;
    // Far beyond any map; keeps the conversion defined. The word keeps 12 bits anyway.
    if (units > 1.0e9f) return 1000000000;
    if (units < -1.0e9f) return -1000000000;
    // Cuts toward zero: 7.9 becomes 7 and -0.5 becomes 0.
    return static_cast<int>(units);
}

BattleEventWord packEventWordAt(int kind, int seat, float x, float y, float uiScale)
{
    return packEventWord(kind, seat, toDesignUnits(x, uiScale), toDesignUnits(y, uiScale));
}

int32_t packRoomValueWord(int roomId, int value)
{
    return asInt32(bits(roomId, 0xFFFF) << 16 | bits(value, 0xFFFF));
}

int32_t packSequenceWord(int sequence, int bits8to15, int bits0to7)
{
    // The sequence wraps at 16 bits: 65537 is stored as 1.
    return asInt32(bits(sequence, 0xFFFF) << 16 | bits(bits8to15, 0xFF) << 8 | bits(bits0to7, 0xFF));
}

int32_t packHalfWords(int low, int high)
{
    // The low half comes first here, unlike in packRoomValueWord: (1, 2) gives 0x00020001 here and
    // 0x00010002 there.
    return asInt32(bits(high, 0xFFFF) << 16 | bits(low, 0xFFFF));
}

ControlEventWords packControlEvent(const ControlEvent& event)
{
    ControlEventWords words;
    words.word = asInt32(packEventWord(event.kind, event.seat, event.x, event.y));
    words.field2 = packRoomValueWord(event.roomId, event.value);
    words.field3 = packSequenceWord(event.sequence, event.facing, event.low);
    return words;
}

ControlEvent unpackControlEvent(const ControlEventWords& words)
{
    // Unsigned before shifting: with kind 9 the top bit is set, and a signed shift by 28 would
    // give -7.
    const uint32_t word = static_cast<uint32_t>(words.word);
    const uint32_t field2 = static_cast<uint32_t>(words.field2);
    const uint32_t field3 = static_cast<uint32_t>(words.field3);
    ControlEvent event;
    event.kind = static_cast<int>(word >> 28);
    event.seat = static_cast<int>(word >> 24 & 0xF);
    event.x = static_cast<int>(word >> 12 & 0xFFF);
    event.y = static_cast<int>(word & 0xFFF);
    event.roomId = static_cast<int>(field2 >> 16);
    event.value = static_cast<int>(field2 & 0xFFFF);
    event.sequence = static_cast<int>(field3 >> 16);
    event.facing = static_cast<int>(field3 >> 8 & 0xFF);
    event.low = static_cast<int>(field3 & 0xFF);
    return event;
}

bool controlEventCarriesPosition(int kind)
{
    return kind <= 12;
}

int32_t packPlayerConfigWord(float musicVolume, float effectsVolume, int joystickSizePercent, int joystickStyle,
                             int floatingJoystick)
{
    return asInt32(volumeByte(musicVolume) | volumeByte(effectsVolume) << 8 | bits(joystickSizePercent, 0xFF) << 16 |
                   bits(joystickStyle, 0xF) << 24 | bits(floatingJoystick, 0xF) << 28);
}

PlayerConfig unpackPlayerConfigWord(int32_t word)
{
    const uint32_t w = static_cast<uint32_t>(word);
    PlayerConfig config;
    // Volumes return in steps of 0.01, at most 2.55: 0.537 is stored as 54 and read as 0.54.
    config.musicVolume = static_cast<float>(w & 0xFF) / 100.0f;
    config.effectsVolume = static_cast<float>(w >> 8 & 0xFF) / 100.0f;
    config.joystickSizePercent = static_cast<int>(w >> 16 & 0xFF);
    config.joystickStyle = static_cast<int>(w >> 24 & 0xF);
    config.floatingJoystick = static_cast<int>(w >> 28 & 0xF);
    return config;
}

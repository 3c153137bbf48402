// The packed 32-bit words the client puts into its requests: the battle event word, the
// room/value word and the sequence word of a control event, two 16-bit halves in one int32,
// and the player's options word.
//
// Every part is masked to its width and the word is built in unsigned arithmetic: values in
// range give exactly the documented bits, and an out-of-range value can never spill into a
// neighbouring part (nor shift into the sign bit, which C++ leaves undefined).
#pragma once
#include <cstdint>

// The kind part of a battle event word.
enum BattleEventKind : int {
    kBattleEventStop = 1,
    kBattleEventMoveLeft = 2,
    kBattleEventMoveRight = 3,
    kBattleEventMoveUp = 4,
    kBattleEventMoveDown = 5,
    kBattleEventFire = 6,
    kBattleEventSkill = 7,
    kBattleEventItem1 = 8,
    kBattleEventItem2 = 9,
    kBattleEventItem3 = 10,
    kBattleEventDestroyed = 13,
    kBattleEventItemPicked = 14,
    kBattleEventStateSync = 15,
};

// Field 1 of a control event: kind in bits 28-31, seat in bits 24-27, x in bits 12-23, y in
// bits 0-11.
using BattleEventWord = uint32_t;
BattleEventWord packEventWord(int kind, int seat, int x, int y);
// The same from a position in screen points: x and y are divided by the screen scale and
// truncated toward zero, so that every screen size shares one coordinate space.
BattleEventWord packEventWordAt(int kind, int seat, float x, float y, float uiScale);
// Points to design units: divided by the scale, truncated toward zero. A result that is not a
// finite number (a zero or broken scale) gives 0 instead of an undefined conversion.
int toDesignUnits(float points, float uiScale);

// Field 2 of a control event: the 16-bit room id (taken without sign) in bits 16-31 and a
// 16-bit value in bits 0-15.
int32_t packRoomValueWord(int roomId, int value);
// Field 3 of a control event: the sequence number in bits 16-31, bits 8-15 (the facing of
// a move) and bits 0-7 (the speed, or a sub-kind).
int32_t packSequenceWord(int sequence, int bits8to15, int bits0to7);
// low in bits 0-15, high in bits 16-31.
int32_t packHalfWords(int low, int high);

// A battle control event with its three words taken apart: what the senders pack and what the
// UDP intake, the TCP relay and the battle read. Every part is read without sign at its width.
struct ControlEvent {
    int kind = 0;     // event word bits 28-31
    int seat = 0;     // bits 24-27
    int x = 0;        // bits 12-23
    int y = 0;        // bits 0-11
    int roomId = 0;   // field 2 bits 16-31
    int value = 0;    // field 2 bits 0-15: weapon, skill or item id, destroyed code, target
    int sequence = 0; // field 3 bits 16-31
    int facing = 0;   // field 3 bits 8-15
    int low = 0;      // field 3 bits 0-7: the speed or a sub-kind
};
// Fields 1 to 3 of the control event messages.
struct ControlEventWords {
    int32_t word = 0;
    int32_t field2 = 0;
    int32_t field3 = 0;
};
ControlEventWords packControlEvent(const ControlEvent& event);
ControlEvent unpackControlEvent(const ControlEventWords& words);
// Kinds up to 12 carry the tank's position in design units, which a receiver multiplies back by
// its screen scale; kinds 13 to 15 carry a map cell (or 0) and are never scaled.
bool controlEventCarriesPosition(int kind);

// PlayerConfigWord: music volume x 100 in bits 0-7, effects volume x 100 in bits 8-15 (both
// rounded to the nearest whole percent, so a volume stored and read back stays the same),
// joystick size in percent in bits 16-23, joystick style in bits 24-27, floating joystick in
// bits 28-31. A volume product outside 0..255 (or not a number) is held to that range.
int32_t packPlayerConfigWord(float musicVolume, float effectsVolume, int joystickSizePercent, int joystickStyle,
                             int floatingJoystick);

// The options a stored PlayerConfigWord gives back: each volume its byte / 100.
struct PlayerConfig {
    float musicVolume = 0;
    float effectsVolume = 0;
    int joystickSizePercent = 0;
    int joystickStyle = 0;
    int floatingJoystick = 0;
};
PlayerConfig unpackPlayerConfigWord(int32_t word);

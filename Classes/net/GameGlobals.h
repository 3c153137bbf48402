// Process-wide game state that the request senders read and that no record holds: each value
// is written by the screen or handler that owns it and lives for the whole run; the start
// values noted here are resetGameGlobals'. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "common/GameType.h"

// The battle game type, a GameTypeValue. Set by the lobby and the room replies.
extern int GameType;
// The battle's map id: set by the lobby and the battle start, and by the loading transition for
// a training battle. 0 at start.
extern int battleMapId;
// The pve.csv stage of the next stage battle (game type 0): set by the stage list's fight
// button, reset to 0 when the stage choice opens. 0 at start.
extern int pveStageId;
// The map.csv id of the map the editor replaces (and the room shows); 0 when none. 0 at start.
extern int editedMapId;
// The level of a room battle: pvpMapId for the pvp.csv and union_pvp.csv rows of types 2 and
// 4, roomLevelId for every online type; the room screens and the battle start set both to the
// same id. 0 at start.
extern int pvpMapId;
extern int roomLevelId;
// Training battles: the own tank's hit points and armour when it reached the exit, which the
// next training level starts with. 0 at start.
extern int trainingCarriedHp;
extern int trainingCarriedArmour;
// Training battles: the progress counter (the rounds played) and the pass it is in (the counter
// divided by the training table's row count). 0 at start.
extern int trainingLevelCounter;
extern int trainingPass;
// The battle map's scale: set by the lobby before a battle, 1.0 again when the battle ends. The
// battle's fighters are drawn at uiScale x mapScale. 1.0 at start.
extern float mapScale;
// Set by the battle's end-of-battle check once the battle is over (the town clears it); from
// then on hits change no hit points, except in training. 0 at start.
extern uint8_t battleOverFlag;
// The arena mode value: 1 when the arena room list opens, then the play reply's value. Sent
// with room creation and the game start.
extern int arenaModeValue;

// The player's options, edited in the settings window and restored from the player record at
// login; packed into the options word when the settings are saved.
extern float musicVolume;       // 0..1, 0.4 at start
extern float effectsVolume;     // 0..1, 0.6 at start
extern int joystickSizePercent; // 95 at start
extern int joystickSize;        // the stick's radius; 150 at start, the battle's HUD sets 155
extern int joystickStyle;       // 1 at start
extern int floatingJoystick;    // 0 at start

// The leaderboard cache: both texts of the last leaderboard reply and the local day number on
// which it was taken. The leaderboard is asked for at most once a day while both are filled.
extern std::string billboardFirstText;
extern std::string billboardSecondText;
extern int billboardDay;
// The time-zone offset in whole hours west of UTC (east is negative), set when the login
// screen opens; local day numbers are counted in it.
extern int hoursWestOfUtc;

// The last system notice the server sent, shown scrolling over the town. Empty at start.
extern std::string systemNotice;

// Mean heartbeat round trip in microseconds, 0 until measured; sent with every heartbeat.
extern int averageDelay;

// Sequence number of the next battle control event, shared by every builder of control
// events. 1 at start; the town sets 1 and the room screen 0 when they open.
extern int ctrlEventSeq;
constexpr int kCtrlEventSeqLast = 64999;
// Takes the current number and advances the counter: numbers run 0 to 64999, then 0.
int takeCtrlEventSeq();

// The pending friend challenge: set when an invitation arrives, cleared when it lapses (the
// event layer counts it down) or is answered. 0 and empty at start.
extern int challengePending;
extern std::string challengerName;
extern int64_t challengerId;

// Every value above back to its start value (part of resetGameState).
void resetGameGlobals();

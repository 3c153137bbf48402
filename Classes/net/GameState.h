// The process-wide state that a login fills: the player record and the values kept beside it,
// the room record, the game globals, the network's session words, the heartbeat measurements
// and the recent chat lines. The login screen resets it when it opens, so nothing of an earlier
// login survives; tests reset it to start from the state a fresh process has. Main thread only.
//
// Not part of it, and left to their owners: the connections (descriptors, threads, the running
// flag), the chosen servers, the settings, the tables and the define.csv switches.
#pragma once

// Every part back to its start value.
void resetGameState();

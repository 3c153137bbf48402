// Process-wide values that go with the server lists.
#pragma once

// Longest texts the fixed buffers hold (a terminator follows).
constexpr int kPackageValueLength = 127;
constexpr int kUpdateUrlLength = 1023;
constexpr int kServerHostLength = 31;

// package.csv: sent with the game-server login and the registration; empty until it is read.
extern char packageValue1[kPackageValueLength + 1];
extern char packageValue2[kPackageValueLength + 1];

// The server.csv row id of the game server chosen on the login screen; 0 until one is chosen
// (the update-server screen sets it back to 0).
extern int selectedServerId;

// The download.csv row chosen on the update-server screen; TablesManager::GetUpdateUrl uses it
// when the list has more than one row.
extern int chosenUpdateServerId;

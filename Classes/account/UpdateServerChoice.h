// Applying the update-server choice: the chosen download.csv row names both the update
// address and the account server that the login connects to.
#pragma once
#include <string>

// Points the account connection at the chosen row's host and port and returns the row's
// update address. With no row to use, returns "" and leaves the network settings alone.
std::string useChosenUpdateServer();

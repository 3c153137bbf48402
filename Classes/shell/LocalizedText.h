// Texts the player sees, looked up by key in the language table.
#pragma once
#include <string>

// The language.csv text of the key, empty when the key is absent.
std::string getLocalizedText(const std::string& key);

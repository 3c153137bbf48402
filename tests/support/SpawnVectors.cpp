/*
 * Copies the inherited variables the caller does not name, adds the caller's non-empty ones, and
 * then builds null-terminated pointer arrays over the stored strings.
 */
#include "SpawnVectors.h"

extern char** environ;

SpawnVectors::SpawnVectors(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& environment)
{
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The = is part of the match, so setting PATH does not drop PATHEXT.
        for (const auto& kv : environment) replaced = replaced || entry.compare(0, kv.first.size() + 1, kv.first + "=") == 0;
        if (!replaced) _envText.push_back(entry);
    }
    for (const auto& kv : environment) {
        if (!kv.second.empty()) _envText.push_back(kv.first + "=" + kv.second);
    }
    _argText.push_back(path);
    _argText.insert(_argText.end(), args.begin(), args.end());
    // Pointers are taken only after both text lists are complete, since growing a list can move
    // its strings.
    for (auto& a : _argText) _argv.push_back(a.data());
    _argv.push_back(nullptr);
    for (auto& e : _envText) _envp.push_back(e.data());
    _envp.push_back(nullptr);
}

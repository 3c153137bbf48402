// The argument and environment vectors a child program is spawned with: this process's
// environment with the given variables set on top (an empty value removes one), so a child
// never sees an old value of a variable the caller sets.
#pragma once
#include <string>
#include <utility>
#include <vector>

class SpawnVectors {
public:
    SpawnVectors(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& environment);
    // The vectors point into the texts held here.
    SpawnVectors(const SpawnVectors&) = delete;
    SpawnVectors& operator=(const SpawnVectors&) = delete;

    char* const* argv() { return _argv.data(); }
    char* const* envp() { return _envp.data(); }

private:
    std::vector<std::string> _argText, _envText;
    std::vector<char*> _argv, _envp;
};

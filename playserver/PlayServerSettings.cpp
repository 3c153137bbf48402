#include "PlayServerSettings.h"

#include <cstdlib>
#include <cstring>

namespace {
bool toInt(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high) return false;
    *out = v;
    return true;
}
} // namespace

const char* PlayServerSettings::usage()
{
    return "usage: qandorix_playserver [--bundle DIR] [--data DIR] [--bind ADDRESS]\n"
           "         [--account-port N] [--game-port N]... [--update-port N]\n"
           "         [--max-connections N] [--idle-seconds N] [--requests-per-second N]\n"
           "         [--http-max-connections N] [--http-head-seconds N]\n";
}

bool PlayServerSettings::parseArguments(int argc, const char* const* argv, std::string* error)
{
    bool gamePortGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            *error = usage();
            return false;
        }
        if (i + 1 >= argc) {
            *error = "option " + opt + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        long n = 0;
        auto port = [&](int* into) {
            if (!toInt(value, 0, 65535, &n)) return false;
            *into = static_cast<int>(n);
            return true;
        };
        bool ok = true;
        if (opt == "--bundle") {
            bundleFolder = value;
        } else if (opt == "--data") {
            dataFolder = value;
        } else if (opt == "--bind") {
            bindAddress = value;
        } else if (opt == "--account-port") {
            ok = port(&accountPort);
        } else if (opt == "--update-port") {
            ok = port(&updatePort);
        } else if (opt == "--game-port") {
            int p = 0;
            ok = port(&p);
            if (ok) {
                if (!gamePortGiven) gamePorts.clear();
                gamePortGiven = true;
                gamePorts.push_back(p);
            }
        } else if (opt == "--max-connections") {
            ok = toInt(value, 1, 1000000, &n);
            maxConnections = static_cast<int>(n);
        } else if (opt == "--http-max-connections") {
            ok = toInt(value, 1, 1000000, &n);
            http.maxConnections = static_cast<int>(n);
        } else if (opt == "--http-head-seconds") {
            ok = toInt(value, 1, 3600, &n);
            http.headSeconds = static_cast<int>(n);
        } else if (opt == "--idle-seconds") {
            ok = toInt(value, 1, 86400, &n);
            idleSeconds = static_cast<int>(n);
        } else if (opt == "--requests-per-second") {
            ok = toInt(value, 1, 1000000, &n);
            requestsPerSecond = static_cast<double>(n);
            requestBurst = 2.0 * n;
        } else {
            *error = "unknown option " + opt + "\n" + usage();
            return false;
        }
        if (!ok) {
            *error = "bad value for " + opt + ": " + value;
            return false;
        }
    }
    return true;
}

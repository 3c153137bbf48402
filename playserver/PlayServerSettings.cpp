/*
 * Turns the command line into settings and prints them back as help text. parseArguments walks the
 * arguments from left to right, writes each value straight into the members over their defaults,
 * and stops at the first bad one. Numbers go through one strict reader that checks the whole text
 * and its range. The help text reads the same members, so it shows whatever they hold when it is
 * asked for, before, during or after parsing.
 */
#include "PlayServerSettings.h"

#include <cstdlib>
#include <cstring>

namespace {
// Accepts a whole decimal number within low and high, both included; *out is written only on
// success. strtol stops at the first character it can't use, so "12x" leaves end on the x and
// fails, and an empty text fails on its first character. A number too large for long comes back as
// the largest long, which is above every high passed here, so it is refused as well.
bool toInt(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < low || v > high) return false;
    *out = v;
    return true;
}
} // namespace

std::string PlayServerSettings::usage() const
{
    // Joined in list order with the separator before every port but the first: the defaults give
    // "7200, 7201".
    std::string ports;
    for (int p : gamePorts) ports += (ports.empty() ? "" : ", ") + std::to_string(p);
    // Pads the option to column 28 so the descriptions line up: "  --bind ADDRESS" has 16
    // characters and gets 12 spaces. The size test matters because the subtraction is unsigned: a
    // longer option would wrap round to a huge count, so it gets one space instead.
    auto line = [](const char* option, const std::string& what, const std::string& now) {
        std::string text = "  ";
        text += option;
        text.append(text.size() < 28 ? 28 - text.size() : 1, ' ');
        return text + what + " (default: " + now + ")\n";
    };
    // Empty folders, notice and gift code file are shown as words, since an empty pair of brackets
    // would tell the reader nothing. The request rate is cut to a whole number because to_string
    // would print the double 200 as 200.000000.
    return "usage: qandorix_playserver [options]\n"
           "The local play server: account, game and resource update servers in one process.\n"
           "Options:\n" +
           line("--bundle DIR", "the client's bundle: tables and update files", bundleFolder.empty() ? "none" : bundleFolder) +
           line("--data DIR", "database and served update folder", dataFolder.empty() ? "none" : dataFolder) +
           line("--bind ADDRESS", "address every port listens on", bindAddress) +
           line("--account-port N", "account server port", std::to_string(accountPort)) +
           line("--game-port N", "game server port, once per server list row", ports) +
           line("--update-port N", "resource update (HTTP) port", std::to_string(updatePort)) +
           line("--udp-port N", "battle datagram (UDP) port", std::to_string(udpPort)) +
           line("--room-seat-seconds N", "a room seat without a heartbeat this long is emptied",
                std::to_string(roomSeatTimeoutSeconds)) +
           line("--max-connections N", "clients each of the account and game ports holds at once",
                std::to_string(maxConnections)) +
           line("--max-per-address N", "of those, clients one address holds on a port",
                std::to_string(maxConnectionsPerAddress)) +
           line("--http-max-connections N", "update (HTTP) clients held at once", std::to_string(http.maxConnections)) +
           line("--http-max-per-address N", "update clients held at once from one address",
                std::to_string(http.maxConnectionsPerAddress)) +
           line("--http-head-seconds N", "an update request head not whole in this time is closed",
                std::to_string(http.headSeconds)) +
           line("--hash-workers N", "threads that hash passwords", std::to_string(hashWorkers)) +
           line("--idle-seconds N", "a client without a request this long is closed", std::to_string(idleSeconds)) +
           line("--requests-per-second N", "sustained requests per client (burst: twice that)",
                std::to_string(static_cast<long>(requestsPerSecond))) +
           line("--battle-datagrams on|off", "clients send battle events by UDP too",
                battleDatagrams ? "on" : "off") +
           line("--mail-gifts on|off", "welcome and stage-clear mail", mailGifts ? "on" : "off") +
           line("--starting-currency N", "currency a new role starts with", std::to_string(startingCurrency)) +
           line("--stage-win-currency N", "currency a won stage adds", std::to_string(stageWinCurrency)) +
           line("--training-currency N", "currency a beaten training record adds", std::to_string(trainingCurrency)) +
           line("--gift-codes FILE", "gift codes, one \"code,amount\" line each",
                giftCodeFile.empty() ? "giftcodes.csv in the data folder" : giftCodeFile) +
           line("--notice TEXT", "system notice shown in the town at each log-in",
                systemNotice.empty() ? "none" : systemNotice) +
           "  --help                    print this and exit\n";
}

// After false the settings are not to be used: options before the bad one have already taken
// effect, and a refused number may have put 0 in its member. error must point to a string, as
// every failure writes through it.
bool PlayServerSettings::parseArguments(int argc, const char* const* argv, std::string* error)
{
    bool gamePortGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Needs no value, so it is tested before the check for one. It ends the parse with success
        // at once: later options are neither read nor checked, while earlier ones show up in the
        // printed values.
        if (opt == "--help" || opt == "-h") {
            helpRequested = true;
            return true;
        }
        // Holds for unknown names too: a misspelt option at the very end is reported as lacking a
        // value, not as unknown.
        if (i + 1 >= argc) {
            *error = "option " + opt + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--data --bind" names a folder
        // "--bind".
        const char* value = argv[++i];
        long n = 0;
        // Shared by all port options. 0 passes, as it asks the system for a free port; on a bad
        // value the target keeps what it had.
        auto port = [&](int* into) {
            if (!toInt(value, 0, 65535, &n)) return false;
            *into = static_cast<int>(n);
            return true;
        };
        // Branches that take any text leave this true; the others record their check here, and the
        // one test after the chain reports the failure.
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
        } else if (opt == "--udp-port") {
            ok = port(&udpPort);
        } else if (opt == "--room-seat-seconds") {
            // One day at most. n stays 0 when the check fails, and that 0 is stored before the
            // parse ends with an error.
            ok = toInt(value, 1, 86400, &n);
            roomSeatTimeoutSeconds = static_cast<int>(n);
        } else if (opt == "--game-port") {
            int p = 0;
            ok = port(&p);
            if (ok) {
                // The first use replaces the default list, later ones add to it: "--game-port 7300
                // --game-port 7301" gives exactly these two, in this order, while one use leaves a
                // single port. The order counts because boundPort finds a game port by its index.
                if (!gamePortGiven) gamePorts.clear();
                gamePortGiven = true;
                gamePorts.push_back(p);
            }
        } else if (opt == "--max-connections") {
            // At least 1, so 0 can't be used to mean "no limit". This and the limit per address
            // are checked separately; neither is compared with the other.
            ok = toInt(value, 1, 1000000, &n);
            maxConnections = static_cast<int>(n);
        } else if (opt == "--max-per-address") {
            ok = toInt(value, 1, 1000000, &n);
            maxConnectionsPerAddress = static_cast<int>(n);
        } else if (opt == "--http-max-connections") {
            ok = toInt(value, 1, 1000000, &n);
            http.maxConnections = static_cast<int>(n);
        } else if (opt == "--http-max-per-address") {
            ok = toInt(value, 1, 1000000, &n);
            http.maxConnectionsPerAddress = static_cast<int>(n);
        } else if (opt == "--hash-workers") {
            ok = toInt(value, 1, 64, &n);
            hashWorkers = static_cast<int>(n);
        } else if (opt == "--http-head-seconds") {
            ok = toInt(value, 1, 3600, &n);
            http.headSeconds = static_cast<int>(n);
        } else if (opt == "--idle-seconds") {
            ok = toInt(value, 1, 86400, &n);
            idleSeconds = static_cast<int>(n);
        } else if (opt == "--battle-datagrams") {
            // Only the exact lower-case words pass; "ON" or "1" is an error and does not count as
            // off.
            ok = std::string(value) == "on" || std::string(value) == "off";
            battleDatagrams = std::string(value) == "on";
        } else if (opt == "--mail-gifts") {
            ok = std::string(value) == "on" || std::string(value) == "off";
            mailGifts = std::string(value) == "on";
        } else if (opt == "--notice") {
            // One line of at most 200 bytes: the town shows it scrolling in one label.
            const std::string text = value;
            // Counts bytes, not characters: in UTF-8 a text of three-byte characters ends at 66.
            // An empty text passes and means no notice.
            ok = text.size() <= 200 && text.find_first_of("\r\n") == std::string::npos;
            if (ok) systemNotice = text;
        } else if (opt == "--requests-per-second") {
            ok = toInt(value, 1, 1000000, &n);
            // The burst has no option of its own and must move with the rate: 300 gives a burst of
            // 600, the same ratio as the defaults 200 and 400.
            requestsPerSecond = static_cast<double>(n);
            requestBurst = 2.0 * n;
        } else if (opt == "--starting-currency" || opt == "--stage-win-currency" || opt == "--training-currency") {
            // The three amounts share one range, whose top still fits an int. The outer test has
            // let only these names in, so the last arm of the choice can only be the training
            // amount.
            ok = toInt(value, 0, 1000000000, &n);
            int* into = opt == "--starting-currency" ? &startingCurrency
                        : opt == "--stage-win-currency" ? &stageWinCurrency
                                                         : &trainingCurrency;
            *into = static_cast<int>(n);
        } else if (opt == "--gift-codes") {
            giftCodeFile = value;
        } else {
            *error = "unknown option " + opt + "\n" + usage();
            return false;
        }
        if (!ok) {
            *error = "bad value for " + opt + ": " + value;
            return false;
        }
    }
    // Reached with no arguments as well, leaving all defaults. Folders and addresses are taken as
    // text; whether they exist or can be used is not checked here.
    return true;
}

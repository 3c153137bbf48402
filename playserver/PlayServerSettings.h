// What the play server listens on, where it keeps its state and how much it takes from a
// client. Defaults match the sample server lists (download.csv, server.csv) and the client's
// update port, so the run command needs no options.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HttpLimits.h"

struct PlayServerSettings {
    std::string bindAddress = "127.0.0.1";
    int accountPort = 7100;
    // One game port per row of server.csv; the zone a player is in comes with the login.
    std::vector<int> gamePorts = {7200, 7201};
    int updatePort = 8081;
    // Port 0 asks the system for a free port (tests); boundPort tells which one it gave.

    std::string dataFolder;   // database and the served update folder; created user-only
    std::string bundleFolder; // the client's bundle (Resources/): tables and update files

    // Limits against clients that misbehave.
    // Each of the account and game ports holds this many clients, so a flood on one locks no
    // player out of the other; one address holds at most maxConnectionsPerAddress of a port's.
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 64;
    int maxBodyBytes = 64 * 1024;           // a larger frame disconnects
    size_t maxPendingOutputBytes = 1 << 20; // a client that stops reading is dropped past this
    double requestsPerSecond = 200;         // sustained frames per connection
    double requestBurst = 400;
    int idleSeconds = 90; // no complete request for this long closes the connection
    // The update port's own limits; maxConnections above counts each of the account and game ports.
    HttpLimits http;

    // libsodium's password hashing cost; tests and the load benchmark choose the minimum.
    unsigned long long hashOpsLimit = 0; // 0: crypto_pwhash_OPSLIMIT_INTERACTIVE
    size_t hashMemLimit = 0;             // 0: crypto_pwhash_MEMLIMIT_INTERACTIVE
    // Threads that hash passwords (each holds hashMemLimit while it works), and how many
    // requests may wait for them before more are refused at once.
    int hashWorkers = 2;
    size_t hashQueueLimit = 64;

    // Experience a won stage adds (the server's own rule; the tables name none).
    int stageWinExperience = 100;
    // The server's own mail: a welcome mail with a gift for a new role and a mail for each first
    // clear of a stage.
    bool mailGifts = true;

    // The shop's currency (player value 5): what a new role starts with and what a won stage
    // and a training battle that beats the record add (the tables name none of them).
    int startingCurrency = 1000;
    int stageWinCurrency = 50;
    int trainingCurrency = 20;
    // The gift codes, one "code,amount" line each; empty: "giftcodes.csv" in the data folder.
    std::string giftCodeFile;

    // Online rooms: the UDP port of the battle's datagrams (above 1023, so no root is needed;
    // the client's QZ_UDP_SERVER_PORT names the same), how long a seat keeps its place without a
    // room heartbeat, and the experience a room battle gives its winners and losers.
    int udpPort = 7210;
    int roomSeatTimeoutSeconds = 45;
    int roomWinExperience = 50;
    int roomLossExperience = 10;
    // Whether the log-in reply switches the clients' battle datagrams on (they then send every
    // move and stop by UDP too, which the rooms relay); off: control events go by TCP only.
    bool battleDatagrams = true;

    // The system notice sent to every player entering the game; empty: none.
    std::string systemNotice;

    // Set by --help (or -h): the caller prints usage() and starts nothing.
    bool helpRequested = false;

    // Reads the command line over the defaults. False with *error set on a bad option.
    bool parseArguments(int argc, const char* const* argv, std::string* error);
    // The options, each with the value it has now (before parsing: its default).
    std::string usage() const;
};

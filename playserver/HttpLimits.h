// What the update port's HTTP side takes from clients. Its connections are counted apart from
// the game's and account's, so a flood on the update port never takes a player's place.
#pragma once
#include <cstddef>

struct HttpLimits {
    int maxConnections = 256;   // open at once: waiting for a head, or being answered
    // Of those, from one address: a client needs a few, so one host cannot take the budget.
    int maxConnectionsPerAddress = 16;
    size_t maxHeadBytes = 8192; // a request line and headers, through their blank line
    int headSeconds = 5;        // from the connection (or the previous answer) to a whole head
    int ioSeconds = 30;         // the longest wait for the client to take or give a byte
    int workers = 8;            // threads answering heads that arrived whole
    int requestsPerConnection = 100;
};

// Limits of the resource update's downloads. Defaults are the shipping values; tests shrink the
// time limits and point the port at their local server.
#pragma once

#include <cstddef>
#include <cstdint>

struct UpdateSettings {
    // The update address carries no port; every download goes to this one.
    int port = 8081;
    // A larger announced body is refused before anything is stored.
    int64_t maxBodyBytes = 64ll * 1024 * 1024;
    // A response head that has not ended by this size is refused.
    size_t maxHeaderBytes = 16 * 1024;
    // The connect may block the frame loop, but never longer than this.
    int connectTimeoutMs = 10000;
    // Longest silence while a request is sent or its response awaited; then the download fails.
    int readTimeoutMs = 30000;
    // The whole update, every download included, ends within this: a server that sends a byte
    // just before each read time-out would otherwise hold the gate to the login forever.
    int totalTimeLimitMs = 20 * 60 * 1000;
};

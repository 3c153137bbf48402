// Compares a rendered frame with a committed reference PNG within a per-channel tolerance.
// On a mismatch (or a missing reference) the actual picture is written beside the reference
// as <name>.actual.png. With QZ_UPDATE_SNAPSHOTS=1 in the environment the reference itself is
// (re)written instead, to be looked at and committed.
#pragma once
#include <string>

struct SDL_Surface;

struct SnapshotResult {
    bool match = false;
    std::string report; // why it failed, for the test's message
};

// tolerance: largest allowed difference of one channel (0..255); outliers: how many pixels
// may exceed it (rasterisation of edges may differ by a pixel between library builds).
SnapshotResult compareWithReference(SDL_Surface* actual, const std::string& referencePath, int tolerance = 6,
                                    int outliers = 0);

/*
 * Brings the frame and the reference to one pixel layout and counts the pixels whose largest
 * channel difference is above the tolerance. The result starts as a mismatch, so a null frame, an
 * unloadable reference or a different size fails just by setting a report. In update mode the
 * frame is saved as the reference and nothing is compared.
 */
#include "SnapshotCompare.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstdio>
#include <string>

namespace {
std::string actualPathFor(const std::string& ref)
{
    // room.png becomes room.actual.png; a name without .png just gets the ending added.
    auto dot = ref.rfind(".png");
    return (dot == std::string::npos ? ref : ref.substr(0, dot)) + ".actual.png";
}
} // namespace

SnapshotResult compareWithReference(SDL_Surface* actual, const std::string& referencePath, int tolerance, int outliers)
{
    SnapshotResult r;
    if (!actual) {
        r.report = "no frame was rendered";
        return r;
    }
    // Both pictures are converted to four bytes per pixel in R, G, B, A order, which the x * 4 + c
    // indexing below relies on.
    SDL_Surface* act = SDL_ConvertSurfaceFormat(actual, SDL_PIXELFORMAT_RGBA32, 0);
    const char* update = std::getenv("QZ_UPDATE_SNAPSHOTS");
    if (update && std::string(update) == "1") {
        IMG_SavePNG(act, referencePath.c_str());
        SDL_FreeSurface(act);
        r.match = true;
        r.report = "reference rewritten";
        return r;
    }
    SDL_Surface* loaded = IMG_Load(referencePath.c_str());
    SDL_Surface* ref = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!ref) {
        r.report = "no reference " + referencePath;
    } else if (ref->w != act->w || ref->h != act->h) {
        r.report = "size " + std::to_string(act->w) + "x" + std::to_string(act->h) + " but the reference is " +
                   std::to_string(ref->w) + "x" + std::to_string(ref->h);
    } else {
        int bad = 0, worst = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < act->h; ++y) {
            // Each surface has its own pitch, which can be larger than w * 4 when rows are padded.
            const Uint8* a = static_cast<const Uint8*>(act->pixels) + y * act->pitch;
            const Uint8* b = static_cast<const Uint8*>(ref->pixels) + y * ref->pitch;
            for (int x = 0; x < act->w; ++x) {
                int d = 0;
                // Alpha counts like the colours. Differences of 2, 7, 9 and 0 give d = 9, so with
                // a tolerance of 6 this is one bad pixel, not two.
                for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[x * 4 + c] - b[x * 4 + c]));
                if (d > tolerance) {
                    if (bad == 0) firstX = x, firstY = y;
                    ++bad;
                }
                worst = std::max(worst, d);
            }
        }
        r.match = bad <= outliers;
        if (!r.match) {
            r.report = std::to_string(bad) + " pixels differ by more than " + std::to_string(tolerance) +
                       " (worst " + std::to_string(worst) + ", first at " + std::to_string(firstX) + "," +
                       std::to_string(firstY) + ")";
        }
    }
    if (!r.match) {
        std::string out = actualPathFor(referencePath);
        IMG_SavePNG(act, out.c_str());
        r.report += "; actual picture written to " + out;
    }
    if (ref) SDL_FreeSurface(ref);
    SDL_FreeSurface(act);
    return r;
}

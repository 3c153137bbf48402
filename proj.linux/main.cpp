// Desktop entry point: a window when a display exists (or headless with --headless), showing
// the engine test scene until the start-up screens exist.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EngineTestApp.h"
#include "Protocol/ProtocolRegistration.h"
#include "cocos2d.h"
#include "platform/PlatformCredentialStore.h"
#include "common/CredentialStore.h"

USING_NS_CC;

namespace {
void usage()
{
    std::printf("usage: qandorix [--headless] [--size WIDTHxHEIGHT] [--frames N] [--snapshot out.png]\n"
                "  --size      frame size (default 1136x640, or the setting QZ_FRAME_SIZE)\n"
                "  --frames    stop after N frames (headless runs them as fast as they go)\n"
                "  --snapshot  write the last frame as a PNG (needs --frames)\n");
}
} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    long frames = 0;
    std::string snapshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            Size size;
            if (!GLView::parseFrameSize(argv[++i], &size)) {
                std::fprintf(stderr, "qandorix: --size wants WIDTHxHEIGHT, got \"%s\"\n", argv[i]);
                return 2;
            }
            GLView::setDefaultFrameSize(size);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames <= 0) {
                std::fprintf(stderr, "qandorix: --frames wants a positive count\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
            snapshot = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (!snapshot.empty() && frames <= 0) {
        std::fprintf(stderr, "qandorix: --snapshot needs --frames\n");
        return 2;
    }
    ProtocolRegistration::RegisterAll();
    // The password store must be in place before the settings are first read.
    CredentialStore::install(PlatformCredentialStore::create());
    log("resource root: %s", FileUtils::getInstance()->getResourceRoot().c_str());

    int rc;
    {
        EngineTestApp app(headless, frames, snapshot);
        app.setFrameLimit(static_cast<uint64_t>(frames));
        // A counted headless run is a smoke test or a snapshot: no need to wait for the clock.
        if (frames > 0 && headless) app.setPacing(false);
        rc = app.run();
        if (rc == 0 && !snapshot.empty() && app.isHeadless() && !app.writeHeadlessSnapshot()) rc = 1;
    }
    CocosDenshion::SimpleAudioEngine::end();
    ProtocolRegistration::Shutdown();
    return rc;
}

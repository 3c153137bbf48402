// Desktop entry point: a window when a display exists (or headless with --headless) running the
// game from its start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AppController.h"
#include "Protocol/ProtocolRegistration.h"
#include "cocos2d.h"
#include "common/CredentialStore.h"
#include "platform/PlatformCredentialStore.h"

USING_NS_CC;

namespace {
// Goes to standard output both for --help and for arguments main does not accept; the caller picks
// the exit code.
void usage()
{
    std::printf("usage: qandorix [--headless] [--size WIDTHxHEIGHT] [--frames N] [--snapshot out.png]\n"
                "                [--log-level debug|info]\n"
                "  --size      frame size (default 1136x640, or the setting QZ_FRAME_SIZE)\n"
                "  --frames    stop after N frames (headless runs them as fast as they go)\n"
                "  --snapshot  write the last frame as a PNG (needs --frames)\n"
                "  --log-level debug adds a line per packet, value and file (default info, or the\n"
                "              setting QZ_LOG_LEVEL)\n");
}
} // namespace

// Options are settled first, so a bad one ends the program with code 2 before anything is
// registered or opened. After that the exit code is whatever the controller's run returns.
int main(int argc, char** argv)
{
    LaunchOptions options;
    // An option with a value takes the next argument by ++i. As the last argument it fails the i +
    // 1 < argc test and ends in the usage text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage();
            return 0;
        } else if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            Size size;
            if (!GLView::parseFrameSize(argv[++i], &size)) {
                std::fprintf(stderr, "qandorix: --size wants WIDTHxHEIGHT, got \"%s\"\n", argv[i]);
                return 2;
            }
            // Kept as the view class's default, not in the options, so it has to be set before a
            // view is created.
            GLView::setDefaultFrameSize(size);
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // Text without a leading number becomes 0 and is refused below. Leaving the option out
            // is the way to ask for an endless run.
            options.frames = std::strtol(argv[++i], nullptr, 10);
            if (options.frames <= 0) {
                std::fprintf(stderr, "qandorix: --frames wants a positive count\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
            options.snapshot = argv[++i];
        } else if (std::strcmp(argv[i], "--log-level") == 0 && i + 1 < argc) {
            LogLevel level;
            if (!parseLogLevel(argv[++i], &level)) {
                std::fprintf(stderr, "qandorix: --log-level wants debug or info, got \"%s\"\n", argv[i]);
                return 2;
            }
            setLogLevel(level);
        } else {
            usage();
            return 2;
        }
    }
    // Checked after the loop, so --snapshot may come before --frames.
    if (!options.snapshot.empty() && options.frames <= 0) {
        std::fprintf(stderr, "qandorix: --snapshot needs --frames\n");
        return 2;
    }
    ProtocolRegistration::RegisterAll();
    // The password store must be in place before the settings are first read. It keeps the
    // password beside the settings, in the writable folder (a profile's own folder, if any).
    CredentialStore::install(PlatformCredentialStore::create(FileUtils::getInstance()->getWritablePath()));
    log("resource root: %s", FileUtils::getInstance()->getResourceRoot().c_str());

    int rc;
    {
        // The inner block destroys the controller, and what it owns, before audio ends and the
        // protocol registration is shut down.
        AppController controller(options);
        rc = controller.run();
    }
    CocosDenshion::SimpleAudioEngine::end();
    ProtocolRegistration::Shutdown();
    return rc;
}

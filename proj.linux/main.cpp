// Desktop entry point. Until the start-up screens exist it only checks that the bundle is found.
#include <cstdio>
#include <cstring>

#include "Protocol/ProtocolRegistration.h"
#include "cocos2d.h"
#include "platform/PlatformCredentialStore.h"
#include "shell/CredentialStore.h"

USING_NS_CC;

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: qandorix [--headless] [--size WIDTHxHEIGHT]\n"
                        "  --size  frame size (default 1136x640, or the setting QZ_FRAME_SIZE)\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            Size size;
            if (!GLView::parseFrameSize(argv[++i], &size)) {
                std::fprintf(stderr, "qandorix: --size wants WIDTHxHEIGHT, got \"%s\"\n", argv[i]);
                return 2;
            }
            GLView::setDefaultFrameSize(size);
        }
    }
    ProtocolRegistration::RegisterAll();
    // The password store must be in place before the settings are first read.
    CredentialStore::install(PlatformCredentialStore::create());
    log("resource root: %s", FileUtils::getInstance()->getResourceRoot().c_str());
    ProtocolRegistration::Shutdown();
    return 0;
}

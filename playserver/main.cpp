// qandorix_playserver: the local play server that the run command starts for the game.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

#include "PlayServer.h"
#include "base/Log.h"

namespace {
PlayServer* running = nullptr;

void onSignal(int)
{
    if (running) running->requestStop();
}

// Every client is a descriptor; the soft limit is often far below what the server may hold.
void raiseDescriptorLimit()
{
    rlimit l{};
    if (::getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &l);
    }
}
} // namespace

int main(int argc, char** argv)
{
    PlayServerSettings settings;
    settings.bundleFolder = QZ_RESOURCE_DIR;
    if (const char* home = std::getenv("HOME")) settings.dataFolder = std::string(home) + "/.local/share/qandorix/playserver";
    std::string error;
    if (!settings.parseArguments(argc, argv, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (settings.helpRequested) {
        std::fputs(settings.usage().c_str(), stdout);
        return 0;
    }
    raiseDescriptorLimit();
    PlayServer server(settings);
    if (!server.start(&error)) {
        std::fprintf(stderr, "play server: %s\n", error.c_str());
        return 1;
    }
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    cocos2d::log("play server ready (data in %s)", settings.dataFolder.c_str());
    server.run();
    running = nullptr;
    cocos2d::log("play server stopped");
    return 0;
}

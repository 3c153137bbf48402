// The client's resource updater downloads the play server's update bundle: every served table
// and map arrives with the size and MD5 the lists announce, and a second run finds nothing new.
#include <gtest/gtest.h>

#include "../Classes/account/UpdateTestKit.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "PlayServerTestKit.h"

namespace {
// Runs the client's updater twice against one live play server. runUpdate points a ResourceUpdater
// at the given port, drives it to its end and hands back the state it stopped in. The test
// compares what the first run installed, byte for byte, with the csv and map files of the resource
// folder, then runs again. Both runs use the same writable root, so the second starts from what
// the first left there.
ResourceUpdater::State runUpdate(int port)
{
    UpdateSettings settings;
    settings.port = port;
    ResourceUpdater updater(settings);
    if (!updater.start("http://127.0.0.1/update")) return updater.state();
    // The condition calls update() itself, so polling moves the download on as well as testing for
    // its end.
    waitUntil([&] {
        updater.update();
        return !updater.running();
    }, std::chrono::seconds(20), [] {});
    EXPECT_EQ(updater.failureReason(), "");
    return updater.state();
}
} // namespace

TEST(PlayServerUpdate, TheResourceUpdaterInstallsTheServedBundleAndThenHasNothingToFetch)
{
    TempFolder data;
    RunningPlayServer server(testServerSettings(data.path()));
    ASSERT_TRUE(server.started()) << server.error();
    updatetest::WritableRoot root;

    ASSERT_EQ(runUpdate(server.port(ServiceKind::Update)), ResourceUpdater::State::Finished);
    std::vector<std::string> bundled;
    updatetest::listFiles(std::string(QZ_RESOURCE_DIR) + "/data/", "csv", &bundled);
    updatetest::listFiles(std::string(QZ_RESOURCE_DIR) + "/data/", "map", &bundled);
    ASSERT_FALSE(bundled.empty());
    for (const std::string& rel : bundled) {
        const std::string original = updatetest::readFile(std::string(QZ_RESOURCE_DIR) + "/data/" + rel);
        EXPECT_EQ(updatetest::readFile(root.data(rel)), original) << rel;
    }
    const std::string list = updatetest::readFile(root.data("md5.csv"));
    EXPECT_NE(list.find(updatetest::md5Of(updatetest::readFile(root.data("csv/hero.csv"))) + "|/csv/hero.csv"),
              std::string::npos);
    EXPECT_TRUE(updatetest::exists(root.data("time.csv"))) << "installed last, after every file";

    // The capture starts after the first run, whose own lines about /csv/ files would otherwise
    // fail the check below.
    LogCapture log;
    ASSERT_EQ(runUpdate(server.port(ServiceKind::Update)), ResourceUpdater::State::Finished);
    EXPECT_FALSE(log.contains("/csv/")) << "the time lists match: no md5 list, no file";
}

// Shared by the start-up scenes' tests: the login road's fixture with a scripted update server
// behind the sample update address ("http://127.0.0.1/update"), the update scene pointed at it,
// its pictures chosen by a fixed number, and helpers that serve a set of files with their lists.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "../account/UpdateTestKit.h"
#include "LoginTestKit.h"
#include "ScriptedHttpServer.h"
#include "login/StratGameLayer.h"
#include "tables/ServerListGlobals.h"

class StartupTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        tables().Init(); // the sample update-server list: one row, "http://127.0.0.1/update"
        UpdateSettings settings;
        settings.port = server.port();
        StratGameLayer::setUpdateSettings(settings);
        StratGameLayer::setClock(frames.clock());
        StratGameLayer::setRandomSource([] { return 3; });
        chosenUpdateServerId = 0;
    }
    void TearDown() override
    {
        StratGameLayer::setUpdateSettings(UpdateSettings());
        StratGameLayer::setClock(Clock());
        StratGameLayer::setRandomSource(nullptr);
        chosenUpdateServerId = 0;
        LoginTest::TearDown();
    }

    // The server's files (key -> bytes), their md5 list and the time list; the time list is
    // also one of the files, as the update server lists it.
    void serveFiles(const std::map<std::string, std::string>& files, const std::string& timeList)
    {
        std::map<std::string, std::string> all = files;
        all["/time.csv"] = timeList;
        std::string list;
        for (const auto& f : all) {
            list += updatetest::md5Of(f.second) + "|" + f.first + "\n";
            server.onGet("/update" + f.first, {200, f.second});
        }
        server.onGet("/update/md5.csv", {200, list});
    }
    // download.csv of these rows, read as start-up reads it.
    void useDownloadList(const std::string& rows)
    {
        updatetest::writeFile(writable + "download.csv", "id,number,host,port,name,url\n" + rows);
        cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
        const std::vector<std::string> kept = files->getSearchPaths();
        files->setSearchPaths({writable});
        files->purgeCachedEntries();
        tables().LoadServerDataFile();
        files->setSearchPaths(kept);
        files->purgeCachedEntries();
    }

    static StratGameLayer* updateScreen()
    {
        cocos2d::Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (cocos2d::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<StratGameLayer*>(child)) return layer;
        return nullptr;
    }
    // Server paths asked for since the last call.
    std::vector<std::string> newRequests()
    {
        std::vector<std::string> all = server.getPaths();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(seenRequests), all.end());
        seenRequests = all.size();
        return fresh;
    }

    ScriptedHttpServer server;
    size_t seenRequests = 0;
};

// The resource update's flow, without its screen: fetch the time list, and when it differs from
// the local one fetch the md5 list, download every changed file into the writable tree one at a
// time, then rewrite the local md5 list.
//
// The update scene drives it from its frame loop:
//   ResourceUpdater updater;                  // or with UpdateSettings for other limits
//   updater.start(updateUrl);                 // builds the tree, starts the time list
//   every frame: updater.update();            // one non-blocking network step
//   updater.state()                           // TimeList -> [Md5List -> Files] -> Finished,
//                                             // or Failed at any point (failureReason() says why),
//                                             // also when the whole update outlasts its time limit
//   updater.percent()                         // 0..100 for the progress bar
// Once Finished, the writable path is on the search paths and the scene reloads sheets and tables.
// A Failed update stays failed; nothing it fetched is recorded as current, so the next run fetches
// again.
//
// Downloaded lists are outside input: a key becomes a file only when it stays inside the data
// folder, and a file is installed only when its MD5 matches its list value.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "account/UpdateHttpClient.h"
#include "account/UpdateSettings.h"

class ResourceUpdater {
public:
    enum class State { Idle, TimeList, Md5List, Files, Finished, Failed };

    explicit ResourceUpdater(const UpdateSettings& settings = UpdateSettings());
    // The clock of the downloads' time limits and of the update's total one.
    void setClock(Clock clock)
    {
        m_clock = clock;
        m_client.setClock(std::move(clock));
    }

    // Creates the writable tree below the engine's writable path and starts fetching the time
    // list from updateUrl ("http://host/path"). False when that download cannot start; the state
    // is then Failed.
    bool start(const std::string& updateUrl);
    // One step; call once per frame until the state is Finished or Failed.
    void update();

    State state() const { return m_state; }
    bool running() const;
    const std::string& failureReason() const { return m_failure; }
    // Downloads done (the md5 list counts as the first) against changed files, capped at 100.
    int percent() const;
    // The time lists differed, so the md5 lists were compared.
    bool needUpdate() const { return m_needUpdate; }
    int changedCount() const { return m_changedCount; }
    const UpdateHttpClient& client() const { return m_client; }

    // The steps of the flow.
    // Creates the folders of the tree below the engine's writable path (user-only access) and
    // adds its data folder to the search paths.
    void createWritableTree();
    static void makeDirectory(const std::string& path);
    void fetchTimeFile();
    void fetchMd5File();
    void onDownloadFinished();
    void compareMd5Lists();
    void finishUpdate();

    std::string serverKeyAt(int index) const;
    std::string serverValue(const std::string& key) const;
    std::string localValue(const std::string& key) const;

    // True when a key of the downloaded list may name a file: it starts with "/", holds no
    // "." or ".." segment, no empty segment, no backslash, space or control character, its
    // folder exists inside the data folder, and it names none of the update's own files, no
    // folder, and nothing too long to be written. Otherwise why says what is wrong. Needs the tree.
    bool keyIsInstallable(const std::string& key, std::string* why = nullptr) const;

    // The list as "value|key" lines in ascending key order.
    static std::string formatMd5List(const std::map<std::string, std::string>& list);
    // Writes formatMd5List's text, replacing the file whole.
    static bool writeMd5List(const std::map<std::string, std::string>& list, const std::string& path);
    // Compares the first 64 bytes of both files; a short or missing file reads as zero bytes.
    static bool timeListsEqual(const std::string& downloadedPath, const std::string& localPath);

private:
    bool startDownload(const std::string& url, const std::string& savePath);
    void fail(const std::string& reason);
    std::string fullPath(const std::string& savePath) const;
    // Whole-file replacement through a temporary file in the same folder, user-only access.
    static bool install(const std::string& path, const std::string& bytes);

    UpdateHttpClient m_client;
    Clock m_clock;
    int m_totalTimeLimitMs;
    int64_t m_startedAt = 0;
    State m_state = State::Idle;
    std::string m_failure;

    std::string m_WriteDataDir; // the writable path, ends with "/"
    std::string m_dataDir;      // its "data" folder, without the final "/"
    std::string m_dataDirReal;  // the same, symbolic links resolved: keys are checked against it
    std::string m_updateUrl;

    std::map<std::string, std::string> m_localList;
    std::map<std::string, std::string> m_serverList;
    std::vector<std::string> m_serverKeys;
    // Keys of the downloaded list that name no file of ours; checked once, when the list loads.
    std::set<std::string> m_refusedKeys;
    std::string m_currentKey; // the changed file being downloaded

    bool m_timeListDone = false;
    bool m_needUpdate = false;
    bool m_listsLoaded = false;
    bool m_finished = false;
    // The local time list decides whether an update runs at all, so it is installed last: an
    // update cut short must not look complete on the next start.
    bool m_timeListKeyPending = false;
    int nVecPostion = 0;
    int m_changedCount = 0;
    int m_doneCount = 0;
};

#include "account/ResourceUpdater.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "account/MdValueDict.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "common/AtomicFileWriter.h"
#include "common/Md5.h"
#include "common/RegularFile.h"
#include "common/ResourcePath.h"

namespace {

// Below the writable path, parents before children.
const char* const kTreeFolders[] = {
    "data",
    "data/csv",
    "data/res",
    "data/map",
    "data/res/map_screen",
    "data/res/effect",
    "data/res/gameEffect",
    "data/res/resources",
    "data/res/sounds",
    "data/res/background",
    "data/res/icon",
    "data/res/map_icon",
    "data/res/button",
    "data/res/scene",
};

const char kTimeListKey[] = "/time.csv";
// What the update writes itself in the data folder. A download in their place could record as
// current a file that was never installed. (The local time list is not among them: the lists
// may name it, and it is installed last.)
const char* const kOwnFiles[] = {"md5.csv", "md5.txt", "time.txt"};
constexpr size_t kTimeListBytes = 64;
constexpr size_t kMd5LineBytes = 1024;

std::string lowerCase(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string realPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

void readTimeList(const std::string& path, unsigned char (&area)[kTimeListBytes])
{
    std::memset(area, 0, sizeof area);
    if (FILE* f = openRegularFile(path)) {
        size_t got = std::fread(area, 1, sizeof area, f);
        (void)got; // a short file leaves zeros
        std::fclose(f);
    }
}

} // namespace

ResourceUpdater::ResourceUpdater(const UpdateSettings& settings)
    : m_client(settings), m_totalTimeLimitMs(settings.totalTimeLimitMs)
{
}

bool ResourceUpdater::running() const
{
    return m_state == State::TimeList || m_state == State::Md5List || m_state == State::Files;
}

bool ResourceUpdater::start(const std::string& updateUrl)
{
    m_updateUrl = updateUrl;
    m_startedAt = m_clock.steadyMillis();
    createWritableTree();
    fetchTimeFile();
    return m_state != State::Failed;
}

void ResourceUpdater::update()
{
    if (!running()) return;
    // Each read may be quick while the whole never ends (a byte just before each read time-out).
    if (m_clock.steadyMillis() - m_startedAt > m_totalTimeLimitMs) {
        fail("the update did not finish within " + std::to_string(m_totalTimeLimitMs / 1000) + " s");
        return;
    }
    switch (m_client.pollSocket()) {
    case UpdateHttpClient::PollResult::Done:
        onDownloadFinished();
        break;
    case UpdateHttpClient::PollResult::Failed:
        fail(m_client.failure());
        break;
    case UpdateHttpClient::PollResult::Idle:
        // Nothing in flight while the flow waits for a download would never end.
        fail("no download in flight");
        break;
    case UpdateHttpClient::PollResult::Busy:
        break;
    }
}

int ResourceUpdater::percent() const
{
    if (m_changedCount < 1) return 0;
    return std::min(100, m_doneCount * 100 / m_changedCount);
}

void ResourceUpdater::makeDirectory(const std::string& path)
{
    if (DIR* dir = ::opendir(path.c_str())) {
        ::closedir(dir);
        return;
    }
    // The player's files are nobody else's business.
    ::mkdir(path.c_str(), 0700);
}

void ResourceUpdater::createWritableTree()
{
    m_WriteDataDir = cocos2d::FileUtils::getInstance()->getWritablePath();
    m_dataDir = m_WriteDataDir + "data";
    for (const char* folder : kTreeFolders) makeDirectory(m_WriteDataDir + folder);
    m_dataDirReal = realPath(m_dataDir);
    cocos2d::FileUtils::getInstance()->addSearchPath(m_dataDir);
}

std::string ResourceUpdater::fullPath(const std::string& savePath) const
{
    // Save paths start with "/" and the writable path ends with one.
    return m_WriteDataDir + (savePath.empty() || savePath[0] != '/' ? savePath : savePath.substr(1));
}

bool ResourceUpdater::startDownload(const std::string& url, const std::string& savePath)
{
    if (m_client.httpGet(url.c_str(), savePath.c_str()) != 0) {
        cocos2d::log("HttpClientGet error");
        fail(m_client.failure());
        return false;
    }
    return true;
}

void ResourceUpdater::fail(const std::string& reason)
{
    m_state = State::Failed;
    m_failure = reason;
    m_client.resetTransfer();
    m_client.freeReceiveBuffer();
    cocos2d::log("resource update failed: %s", reason.c_str());
}

void ResourceUpdater::fetchTimeFile()
{
    m_timeListDone = false;
    m_state = State::TimeList;
    startDownload(m_updateUrl + "/time.csv", "/data/time.txt");
}

void ResourceUpdater::fetchMd5File()
{
    std::vector<std::string> unused;
    MdValueDict().LoadMapFile(&m_localList, &unused, (m_dataDir + "/md5.csv").c_str());
    m_state = State::Md5List;
    startDownload(m_updateUrl + "/md5.csv", "/data/md5.txt");
}

void ResourceUpdater::onDownloadFinished()
{
    const ByteBuffer& received = m_client.body();
    const std::string body(received.data() ? received.data() : "", static_cast<size_t>(received.length()));
    const std::string target = fullPath(m_client.savePath());
    if (!m_timeListDone) {
        m_timeListDone = true;
        if (!install(target, body)) {
            fail("the time list cannot be saved");
            return;
        }
        m_client.resetTransfer();
        if (timeListsEqual(m_dataDir + "/time.txt", m_dataDir + "/time.csv")) {
            m_needUpdate = false;
            finishUpdate();
        } else {
            m_needUpdate = true;
            fetchMd5File();
        }
        return;
    }
    if (!m_needUpdate || m_finished) return;

    if (m_listsLoaded) {
        // A file is only as good as its checksum: a wrong one is not installed, so it stays
        // "changed" and the next update fetches it again.
        const std::string expected = serverValue(m_currentKey);
        if (lowerCase(expected) != Md5::hex(body.data(), body.size())) {
            fail("MD5 of " + m_currentKey + " does not match its list value");
            return;
        }
    }
    if (!install(target, body)) {
        fail("cannot save " + m_client.savePath());
        return;
    }
    ++m_doneCount;
    m_client.resetTransfer();
    compareMd5Lists();
}

std::string ResourceUpdater::serverKeyAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_serverKeys.size()) return "";
    return m_serverKeys[static_cast<size_t>(index)];
}

std::string ResourceUpdater::serverValue(const std::string& key) const
{
    auto it = m_serverList.find(key);
    return it == m_serverList.end() ? "" : it->second;
}

std::string ResourceUpdater::localValue(const std::string& key) const
{
    auto it = m_localList.find(key);
    return it == m_localList.end() ? "" : it->second;
}

bool ResourceUpdater::keyIsInstallable(const std::string& key, std::string* why) const
{
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (key.empty() || key[0] != '/') return refuse("does not start with \"/\"");
    // Backslashes, NUL bytes and ".." are refused by the shared resource-name check.
    std::string joined;
    if (!joinResourceName(m_dataDir + "/", key.substr(1), joined))
        return refuse("is not a resource name");
    for (char c : key) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ' ') return refuse("holds a control character or a space");
    }
    for (size_t pos = 1; pos <= key.size();) {
        size_t next = key.find('/', pos);
        if (next == std::string::npos) next = key.size();
        if (next == pos || key.compare(pos, next - pos, ".") == 0)
            return refuse("has an empty or \".\" segment");
        pos = next + 1;
    }
    // The folder must already be part of the tree; resolving it also catches a link that leads
    // out of the data folder.
    if (m_dataDirReal.empty()) return refuse("the data folder is missing");
    const std::string folder = realPath(joined.substr(0, joined.rfind('/')));
    if (folder.empty()) return refuse("its folder does not exist");
    if (folder != m_dataDirReal && folder.compare(0, m_dataDirReal.size() + 1, m_dataDirReal + "/") != 0)
        return refuse("leaves the data folder");
    const std::string name = joined.substr(joined.rfind('/') + 1);
    if (folder == m_dataDirReal)
        for (const char* own : kOwnFiles)
            if (name == own) return refuse("names one of the update's own files");
    // Names the installer can never write would fail every update for as long as the list
    // names them, so they are skipped like the refused ones.
    struct stat st;
    if (::lstat(joined.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return refuse("names a folder");
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0) nameMax = NAME_MAX;
    const size_t longest = name.size() + AtomicFileWriter::kTempSuffixLength;
    if (longest > static_cast<size_t>(nameMax) || folder.size() + 1 + longest >= PATH_MAX)
        return refuse("is longer than the file system allows");
    return true;
}

void ResourceUpdater::compareMd5Lists()
{
    if (!m_listsLoaded) {
        m_listsLoaded = true;
        m_state = State::Files;
        MdValueDict().LoadMapFile(&m_serverList, &m_serverKeys, (m_dataDir + "/md5.txt").c_str());
        for (const auto& entry : m_serverList) {
            std::string why;
            if (!keyIsInstallable(entry.first, &why)) {
                cocos2d::log("update: key %s skipped: %s", MdValueDict::printable(entry.first).c_str(),
                             why.c_str());
                m_refusedKeys.insert(entry.first);
            }
        }
        for (int i = 0;; ++i) {
            const std::string key = serverKeyAt(i);
            if (key.empty()) break;
            if (!m_refusedKeys.count(key) && serverValue(key) != localValue(key)) ++m_changedCount;
        }
    }
    while (static_cast<size_t>(nVecPostion) < m_serverKeys.size()) {
        const std::string key = m_serverKeys[static_cast<size_t>(nVecPostion)];
        ++nVecPostion;
        if (m_refusedKeys.count(key) || serverValue(key) == localValue(key)) continue;
        if (key == kTimeListKey) {
            m_timeListKeyPending = true;
            continue;
        }
        m_currentKey = key;
        startDownload(m_updateUrl + key, "/data" + key);
        return;
    }
    if (m_timeListKeyPending) {
        m_timeListKeyPending = false;
        m_currentKey = kTimeListKey;
        startDownload(m_updateUrl + kTimeListKey, std::string("/data") + kTimeListKey);
        return;
    }
    finishUpdate();
}

void ResourceUpdater::finishUpdate()
{
    m_finished = true;
    cocos2d::log("update finish");
    m_client.resetTransfer();
    if (m_needUpdate) {
        // Keys that could never be files are not carried into the local list.
        std::map<std::string, std::string> kept;
        for (const auto& entry : m_serverList)
            if (!m_refusedKeys.count(entry.first)) kept.insert(entry);
        writeMd5List(kept, m_dataDir + "/md5.csv");
    }
    m_client.freeReceiveBuffer();
    cocos2d::FileUtils::getInstance()->addSearchPath(m_WriteDataDir);
    m_state = State::Finished;
}

std::string ResourceUpdater::formatMd5List(const std::map<std::string, std::string>& list)
{
    std::string text;
    char line[kMd5LineBytes];
    for (const auto& entry : list) {
        int n = std::snprintf(line, sizeof line, "%s|%s\n", entry.second.c_str(), entry.first.c_str());
        // A cut line would lose its line end and run into the next entry; the entry is left out
        // instead, so the next update sees it as changed.
        if (n < 0 || static_cast<size_t>(n) >= sizeof line) {
            cocos2d::log("md5 list: entry %.64s too long, not written",
                         MdValueDict::printable(entry.first).c_str());
            continue;
        }
        text.append(line, static_cast<size_t>(n));
    }
    return text;
}

bool ResourceUpdater::writeMd5List(const std::map<std::string, std::string>& list,
                                   const std::string& path)
{
    if (!install(path, formatMd5List(list))) {
        cocos2d::log("write buffer: failed");
        return false;
    }
    return true;
}

bool ResourceUpdater::timeListsEqual(const std::string& downloadedPath, const std::string& localPath)
{
    unsigned char downloaded[kTimeListBytes];
    unsigned char local[kTimeListBytes];
    readTimeList(downloadedPath, downloaded);
    readTimeList(localPath, local);
    return std::memcmp(downloaded, local, kTimeListBytes) == 0;
}

bool ResourceUpdater::install(const std::string& path, const std::string& bytes)
{
    std::string error;
    // A picture looked for before the update may be there now.
    forgetDownloadedCopies();
    if (AtomicFileWriter::write(path, bytes, 0600, &error)) return true;
    cocos2d::log("update: cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

// Secrets in a file that only the user may read (mode 0600, in a 0700 folder): the fallback
// when no desktop keyring is available. Names are plain words; secrets are stored hex-encoded
// so any byte survives the line format.
#pragma once
#include <map>
#include <string>

#include "common/CredentialStore.h"

class FileCredentialStore : public CredentialStore {
public:
    // folder: the user's private data folder; created (0700) on the first save.
    explicit FileCredentialStore(std::string folder);

    // Refuses what would make the file larger than it may be read back; a file that cannot be
    // read (too large, not ours, a link) is replaced, with a log line.
    bool save(const std::string& name, const std::string& secret) override;
    bool load(const std::string& name, std::string& secret) override;
    bool erase(const std::string& name) override;

    const std::string& path() const { return _path; }

private:
    enum class ReadResult { Missing, Read, Refused };
    ReadResult readAll(std::map<std::string, std::string>& out);
    bool writeAll(const std::map<std::string, std::string>& entries);

    std::string _folder;
    std::string _path;
};

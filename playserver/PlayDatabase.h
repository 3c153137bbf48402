// The play server's state in one SQLite file: accounts (name, salted password hash, digest of
// the current open id) and the players' roles with their records. Every write is committed
// before the reply that reports it goes out, so a restart keeps what a client was told. The
// schema carries its version (PRAGMA user_version); an older file is upgraded in place when it
// opens, and a file from a newer server is refused.
#pragma once
#include <cstdint>
#include <string>

#include "PlayerRecord.h"

struct sqlite3;
struct sqlite3_stmt;

class PlayDatabase {
public:
    enum class Insert { Added, Exists, Failed };

    PlayDatabase() = default;
    ~PlayDatabase();
    PlayDatabase(const PlayDatabase&) = delete;
    PlayDatabase& operator=(const PlayDatabase&) = delete;

    // Opens or creates the file (":memory:" for a database that lives with the object) and
    // brings its schema to schemaVersion(). False with *error set when the file cannot be used.
    bool open(const std::string& path, std::string* error);
    // The version this server writes; userVersion() is the open file's (-1 when unreadable).
    static int schemaVersion();
    int userVersion();

    Insert addAccount(const std::string& name, const std::string& passwordHash);
    // False when no account has the name.
    bool findAccount(const std::string& name, int64_t* accountId, std::string* passwordHash);
    bool setTokenDigest(int64_t accountId, const std::string& digest);
    // 0 when no account holds the digest.
    int64_t accountForToken(const std::string& digest);

    // False when the account has no role on that server.
    bool loadPlayer(int64_t accountId, int serverId, PlayerRecord* record);
    // Sets record->playerId. Exists when the name is taken on that server or the account has
    // a role there already.
    Insert addPlayer(PlayerRecord* record);
    bool savePlayer(const PlayerRecord& record);
    // The open connection, for a service's own tables (made by its migration).
    sqlite3* handle() const { return _db; }

private:
    bool exec(const char* sql, std::string* error);
    bool migrate(const std::string& path, std::string* error);
    sqlite3_stmt* prepare(sqlite3_stmt*& cache, const char* sql);
    void logError(const char* what);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _addAccount = nullptr;
    sqlite3_stmt* _findAccount = nullptr;
    sqlite3_stmt* _setToken = nullptr;
    sqlite3_stmt* _tokenAccount = nullptr;
    sqlite3_stmt* _loadPlayer = nullptr;
    sqlite3_stmt* _addPlayer = nullptr;
    sqlite3_stmt* _savePlayer = nullptr;
};

// The play server's state in one SQLite file: accounts (name, salted password hash, digest of
// the current open id) and the players' roles with their records. Every write is committed
// before the reply that reports it goes out, so a restart keeps what a client was told. The
// schema carries its version (PRAGMA user_version); an older file is upgraded in place when it
// opens, and a file from a newer server is refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerRecord.h"
#include "StoredMail.h"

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
    // Roles stored without a weapon when the file was upgraded to armed roles are armed once:
    // whether the player is one of them, and the record stored (armed, or as it is) with the
    // player taken off that list, in one commit.
    bool armingDue(int64_t playerId);
    bool settleArming(const PlayerRecord& record);
    // The open file, for a service's own tables (made by its migration).
    sqlite3* handle() { return _db; }

    // Mail. Sets mail->mailId; false when it was not stored.
    bool addMail(StoredMail* mail);
    // The player's mail, oldest first, at most limit of them.
    std::vector<StoredMail> loadMails(int64_t playerId, int limit);
    // Marks the owner's mail received and stores the record that holds its gift, in one
    // commit: false (nothing changed) when the mail is not the owner's or was received already.
    bool takeMailGift(const PlayerRecord& owner, int64_t mailId);
    // False when the owner has no such mail.
    bool deleteMail(int64_t playerId, int64_t mailId);

    // A gift code redeemed by the player: Exists when it was redeemed before; release takes a
    // claim back when what it gives could not be stored.
    Insert claimGiftCode(int64_t playerId, const std::string& code);
    void releaseGiftCode(int64_t playerId, const std::string& code);
    // One seated player's result of an online room battle.
    bool addRoomResult(int64_t battle, int roomId, int64_t playerId, int seat, bool won, int experience);
    // How many room battles the player won (or lost); -1 when it cannot be read.
    int countRoomResults(int64_t playerId, bool won);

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
    sqlite3_stmt* _claimGiftCode = nullptr;
    sqlite3_stmt* _releaseGiftCode = nullptr;
    sqlite3_stmt* _addRoomResult = nullptr;
    sqlite3_stmt* _countRoomResults = nullptr;
};

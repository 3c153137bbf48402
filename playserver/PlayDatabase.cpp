#include "PlayDatabase.h"

#include <sqlite3.h>

#include <iterator>

#include "base/Log.h"

namespace {
// The schema's history: migration i takes a file from version i to version i + 1, and a file
// is brought up to the last one when it opens. A change to the schema is a new entry at the
// end; an entry that shipped is never edited, because files out there were made by it.
const char* const kMigrations[] = {
    // 1: accounts and players. Files from before the version number have these tables at
    // version 0, hence IF NOT EXISTS.
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " token_digest TEXT UNIQUE);"
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL REFERENCES accounts(id),"
    " server INTEGER NOT NULL, name TEXT NOT NULL, hero INTEGER NOT NULL, sex INTEGER NOT NULL,"
    " hero_data BLOB NOT NULL, player_values BLOB NOT NULL, products BLOB NOT NULL,"
    " UNIQUE(account, server), UNIQUE(server, name));",
    // 2: maps uploaded from the editor, one per player and replaced map slot.
    "CREATE TABLE maps_uploaded ("
    " player INTEGER NOT NULL REFERENCES players(id), slot INTEGER NOT NULL, scene_kind INTEGER NOT NULL,"
    " name TEXT NOT NULL, map_text BLOB NOT NULL, PRIMARY KEY(player, slot));",
    // 3: friends (one row per side, with the slot the client shows the friend in) and the
    // log of gifts between them.
    "CREATE TABLE friends_links ("
    " player INTEGER NOT NULL REFERENCES players(id), friend INTEGER NOT NULL REFERENCES players(id),"
    " slot INTEGER NOT NULL, PRIMARY KEY(player, friend), UNIQUE(player, slot));"
    "CREATE TABLE friends_gifts ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, sender INTEGER NOT NULL, receiver INTEGER NOT NULL,"
    " item INTEGER NOT NULL, kind INTEGER NOT NULL, count INTEGER NOT NULL);",
    // 4: the players' mail.
    "CREATE TABLE mail_messages ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, player INTEGER NOT NULL REFERENCES players(id),"
    " kind INTEGER NOT NULL, gift_kind INTEGER NOT NULL, gift_id INTEGER NOT NULL, amount INTEGER NOT NULL,"
    " state INTEGER NOT NULL, body TEXT NOT NULL, sender TEXT NOT NULL);"
    "CREATE INDEX mail_messages_player ON mail_messages(player, id);",
    // 5: the gift codes each player has redeemed (a code counts once per player).
    "CREATE TABLE giftcode_claims ("
    " player INTEGER NOT NULL REFERENCES players(id), code TEXT NOT NULL, PRIMARY KEY(player, code));",
    // 6: the results of online room battles, one row per seated player.
    "CREATE TABLE rooms_results ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, battle INTEGER NOT NULL, room INTEGER NOT NULL,"
    " player INTEGER NOT NULL REFERENCES players(id), seat INTEGER NOT NULL, won INTEGER NOT NULL,"
    " experience INTEGER NOT NULL, at INTEGER NOT NULL DEFAULT (strftime('%s','now')));",
    // 7: rewards: per player the day its daily bits belong to, the online time banked on that
    // day and the last day signed in.
    "CREATE TABLE reward_days ("
    " player INTEGER PRIMARY KEY REFERENCES players(id), day INTEGER NOT NULL,"
    " online_seconds INTEGER NOT NULL, signed_day INTEGER NOT NULL);",
    // 8: the special offers each player bought on its last day of buying them (the daily stock).
    "CREATE TABLE offers_bought ("
    " player INTEGER NOT NULL REFERENCES players(id), offer INTEGER NOT NULL, day INTEGER NOT NULL,"
    " count INTEGER NOT NULL, PRIMARY KEY(player, offer));",
    // 9: the roles stored without a weapon (player value 15, bytes 60 to 63 of the values) when
    // roles began to start armed: each is given its hero's weapon once, at its next log-in. A
    // role that takes its weapon off later is not armed again (it could sell the new one).
    "CREATE TABLE roles_to_arm (player INTEGER PRIMARY KEY REFERENCES players(id));"
    "INSERT INTO roles_to_arm SELECT id FROM players WHERE substr(player_values, 61, 4) = x'00000000';",
};

// A statement for one use; finalized when it goes.
struct OneShot {
    sqlite3_stmt* s = nullptr;
    OneShot(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
    }
    ~OneShot() { sqlite3_finalize(s); }
};

struct Reset {
    sqlite3_stmt* s;
    ~Reset()
    {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
};

void bindText(sqlite3_stmt* s, int i, const std::string& t)
{
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}
void bindBlob(sqlite3_stmt* s, int i, const std::string& b)
{
    sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}
std::string columnBytes(sqlite3_stmt* s, int i)
{
    const void* p = sqlite3_column_blob(s, i);
    int n = sqlite3_column_bytes(s, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
} // namespace

PlayDatabase::~PlayDatabase()
{
    for (sqlite3_stmt* s : {_addAccount, _findAccount, _setToken, _tokenAccount, _loadPlayer, _addPlayer, _savePlayer,
                            _claimGiftCode, _releaseGiftCode, _addRoomResult, _countRoomResults})
        sqlite3_finalize(s);
    if (_db) sqlite3_close(_db);
}

bool PlayDatabase::exec(const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    *error = message ? message : "unknown error";
    sqlite3_free(message);
    return false;
}

bool PlayDatabase::open(const std::string& path, std::string* error)
{
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        *error = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : "out of memory");
        return false;
    }
    // Another program on the same file (a maintenance tool, a test's fixture) may hold the write
    // lock for a moment: wait for it rather than fail the write.
    sqlite3_busy_timeout(_db, 2000);
    // WAL with NORMAL sync survives a crash of the server without a sync on every reply.
    return exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;", error) &&
           migrate(path, error);
}

int PlayDatabase::schemaVersion()
{
    return static_cast<int>(std::size(kMigrations));
}

int PlayDatabase::userVersion()
{
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return version;
}

bool PlayDatabase::migrate(const std::string& path, std::string* error)
{
    const int found = userVersion();
    if (found < 0) {
        *error = "cannot read the schema version of " + path + ": " + sqlite3_errmsg(_db);
        return false;
    }
    if (found > schemaVersion()) {
        // A newer server wrote it: what this one would write could break what that one reads.
        *error = path + " has schema version " + std::to_string(found) + ", newer than this server's " +
                 std::to_string(schemaVersion());
        return false;
    }
    for (int version = found; version < schemaVersion(); ++version) {
        // Each step and its version number commit together, so a failed step leaves the file
        // as it was and the next start tries again from there.
        const std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[version] +
                                 "PRAGMA user_version = " + std::to_string(version + 1) + ";COMMIT;";
        if (!exec(step.c_str(), error)) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            *error = "upgrading " + path + " to schema version " + std::to_string(version + 1) + ": " + *error;
            return false;
        }
        cocos2d::log("database: schema version %d", version + 1);
    }
    return true;
}

void PlayDatabase::logError(const char* what)
{
    cocos2d::log("database: %s failed: %s", what, sqlite3_errmsg(_db));
}

sqlite3_stmt* PlayDatabase::prepare(sqlite3_stmt*& cache, const char* sql)
{
    if (!cache && sqlite3_prepare_v2(_db, sql, -1, &cache, nullptr) != SQLITE_OK) {
        logError("prepare");
        cache = nullptr;
    }
    return cache;
}

PlayDatabase::Insert PlayDatabase::addAccount(const std::string& name, const std::string& passwordHash)
{
    sqlite3_stmt* s = prepare(_addAccount, "INSERT INTO accounts(name, password_hash) VALUES(?, ?)");
    if (!s) return Insert::Failed;
    Reset r{s};
    bindText(s, 1, name);
    bindText(s, 2, passwordHash);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return Insert::Added;
    if (rc == SQLITE_CONSTRAINT) return Insert::Exists;
    logError("adding an account");
    return Insert::Failed;
}

bool PlayDatabase::findAccount(const std::string& name, int64_t* accountId, std::string* passwordHash)
{
    sqlite3_stmt* s = prepare(_findAccount, "SELECT id, password_hash FROM accounts WHERE name = ?");
    if (!s) return false;
    Reset r{s};
    bindText(s, 1, name);
    if (sqlite3_step(s) != SQLITE_ROW) return false;
    *accountId = sqlite3_column_int64(s, 0);
    *passwordHash = columnBytes(s, 1);
    return true;
}

bool PlayDatabase::setTokenDigest(int64_t accountId, const std::string& digest)
{
    sqlite3_stmt* s = prepare(_setToken, "UPDATE accounts SET token_digest = ? WHERE id = ?");
    if (!s) return false;
    Reset r{s};
    bindText(s, 1, digest);
    sqlite3_bind_int64(s, 2, accountId);
    if (sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(_db) == 1) return true;
    logError("storing a token");
    return false;
}

int64_t PlayDatabase::accountForToken(const std::string& digest)
{
    sqlite3_stmt* s = prepare(_tokenAccount, "SELECT id FROM accounts WHERE token_digest = ?");
    if (!s) return 0;
    Reset r{s};
    bindText(s, 1, digest);
    return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
}

bool PlayDatabase::loadPlayer(int64_t accountId, int serverId, PlayerRecord* record)
{
    sqlite3_stmt* s = prepare(_loadPlayer, "SELECT id, name, hero, sex, hero_data, player_values, products"
                                           " FROM players WHERE account = ? AND server = ?");
    if (!s) return false;
    Reset r{s};
    sqlite3_bind_int64(s, 1, accountId);
    sqlite3_bind_int(s, 2, serverId);
    if (sqlite3_step(s) != SQLITE_ROW) return false;
    PlayerRecord rec;
    rec.playerId = sqlite3_column_int64(s, 0);
    rec.accountId = accountId;
    rec.serverId = serverId;
    rec.name = columnBytes(s, 1);
    rec.heroId = sqlite3_column_int(s, 2);
    rec.sex = sqlite3_column_int(s, 3);
    if (!rec.setBlobs(columnBytes(s, 4), columnBytes(s, 5), columnBytes(s, 6))) {
        cocos2d::log("database: player %lld has a damaged record", static_cast<long long>(rec.playerId));
        return false;
    }
    *record = rec;
    return true;
}

PlayDatabase::Insert PlayDatabase::addPlayer(PlayerRecord* record)
{
    sqlite3_stmt* s = prepare(_addPlayer, "INSERT INTO players(account, server, name, hero, sex, hero_data,"
                                          " player_values, products) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    if (!s) return Insert::Failed;
    Reset r{s};
    sqlite3_bind_int64(s, 1, record->accountId);
    sqlite3_bind_int(s, 2, record->serverId);
    bindText(s, 3, record->name);
    sqlite3_bind_int(s, 4, record->heroId);
    sqlite3_bind_int(s, 5, record->sex);
    bindBlob(s, 6, record->heroDataBytes());
    bindBlob(s, 7, record->valuesBlob());
    bindBlob(s, 8, record->productsBlob());
    int rc = sqlite3_step(s);
    if (rc == SQLITE_CONSTRAINT) return Insert::Exists;
    if (rc != SQLITE_DONE) {
        logError("adding a player");
        return Insert::Failed;
    }
    record->playerId = sqlite3_last_insert_rowid(_db);
    return Insert::Added;
}

bool PlayDatabase::armingDue(int64_t playerId)
{
    OneShot q(_db, "SELECT 1 FROM roles_to_arm WHERE player = ?");
    if (!q.s) return false;
    sqlite3_bind_int64(q.s, 1, playerId);
    return sqlite3_step(q.s) == SQLITE_ROW;
}

bool PlayDatabase::settleArming(const PlayerRecord& record)
{
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError("starting to arm a role");
        return false;
    }
    bool ok = savePlayer(record);
    if (ok) {
        OneShot q(_db, "DELETE FROM roles_to_arm WHERE player = ?");
        ok = q.s != nullptr;
        if (ok) {
            sqlite3_bind_int64(q.s, 1, record.playerId);
            ok = sqlite3_step(q.s) == SQLITE_DONE;
        }
    }
    if (ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    logError("arming a role");
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PlayDatabase::savePlayer(const PlayerRecord& record)
{
    sqlite3_stmt* s = prepare(_savePlayer, "UPDATE players SET hero = ?, hero_data = ?, player_values = ?,"
                                           " products = ? WHERE id = ?");
    if (!s) return false;
    Reset r{s};
    sqlite3_bind_int(s, 1, record.heroId);
    bindBlob(s, 2, record.heroDataBytes());
    bindBlob(s, 3, record.valuesBlob());
    bindBlob(s, 4, record.productsBlob());
    sqlite3_bind_int64(s, 5, record.playerId);
    if (sqlite3_step(s) == SQLITE_DONE && sqlite3_changes(_db) == 1) return true;
    logError("saving a player");
    return false;
}

// --- mail ------------------------------------------------------------------------------------

bool PlayDatabase::addMail(StoredMail* mail)
{
    OneShot q(_db, "INSERT INTO mail_messages (player, kind, gift_kind, gift_id, amount, state, body, sender)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!q.s) {
        logError("preparing a mail");
        return false;
    }
    sqlite3_bind_int64(q.s, 1, mail->playerId);
    sqlite3_bind_int(q.s, 2, mail->kind);
    sqlite3_bind_int(q.s, 3, mail->giftKind);
    sqlite3_bind_int(q.s, 4, mail->giftId);
    sqlite3_bind_int(q.s, 5, mail->amount);
    sqlite3_bind_int(q.s, 6, mail->state);
    bindText(q.s, 7, mail->body);
    bindText(q.s, 8, mail->sender);
    if (sqlite3_step(q.s) != SQLITE_DONE) {
        logError("adding a mail");
        return false;
    }
    mail->mailId = sqlite3_last_insert_rowid(_db);
    return true;
}

std::vector<StoredMail> PlayDatabase::loadMails(int64_t playerId, int limit)
{
    std::vector<StoredMail> mails;
    OneShot q(_db, "SELECT id, kind, gift_kind, gift_id, amount, state, body, sender FROM mail_messages"
                   " WHERE player = ? ORDER BY id LIMIT ?");
    if (!q.s) {
        logError("preparing the mail list");
        return mails;
    }
    sqlite3_bind_int64(q.s, 1, playerId);
    sqlite3_bind_int(q.s, 2, limit);
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        StoredMail m;
        m.mailId = sqlite3_column_int64(q.s, 0);
        m.playerId = playerId;
        m.kind = sqlite3_column_int(q.s, 1);
        m.giftKind = sqlite3_column_int(q.s, 2);
        m.giftId = sqlite3_column_int(q.s, 3);
        m.amount = sqlite3_column_int(q.s, 4);
        m.state = sqlite3_column_int(q.s, 5);
        m.body = columnBytes(q.s, 6);
        m.sender = columnBytes(q.s, 7);
        mails.push_back(m);
    }
    return mails;
}

bool PlayDatabase::takeMailGift(const PlayerRecord& owner, int64_t mailId)
{
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        logError("starting a mail receipt");
        return false;
    }
    bool taken = false;
    {
        OneShot q(_db, "UPDATE mail_messages SET state = 2 WHERE id = ? AND player = ? AND state = 1");
        if (q.s) {
            sqlite3_bind_int64(q.s, 1, mailId);
            sqlite3_bind_int64(q.s, 2, owner.playerId);
            taken = sqlite3_step(q.s) == SQLITE_DONE && sqlite3_changes(_db) == 1;
        }
    }
    // The gift goes with the mark, or neither does: a gift is taken once.
    if (taken && savePlayer(owner) && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PlayDatabase::deleteMail(int64_t playerId, int64_t mailId)
{
    OneShot q(_db, "DELETE FROM mail_messages WHERE id = ? AND player = ?");
    if (!q.s) return false;
    sqlite3_bind_int64(q.s, 1, mailId);
    sqlite3_bind_int64(q.s, 2, playerId);
    return sqlite3_step(q.s) == SQLITE_DONE && sqlite3_changes(_db) == 1;
}

PlayDatabase::Insert PlayDatabase::claimGiftCode(int64_t playerId, const std::string& code)
{
    sqlite3_stmt* s = prepare(_claimGiftCode, "INSERT INTO giftcode_claims(player, code) VALUES(?, ?)");
    if (!s) return Insert::Failed;
    Reset r{s};
    sqlite3_bind_int64(s, 1, playerId);
    bindText(s, 2, code);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return Insert::Added;
    if (rc == SQLITE_CONSTRAINT) return Insert::Exists;
    logError("claiming a gift code");
    return Insert::Failed;
}

void PlayDatabase::releaseGiftCode(int64_t playerId, const std::string& code)
{
    sqlite3_stmt* s = prepare(_releaseGiftCode, "DELETE FROM giftcode_claims WHERE player = ? AND code = ?");
    if (!s) return;
    Reset r{s};
    sqlite3_bind_int64(s, 1, playerId);
    bindText(s, 2, code);
    if (sqlite3_step(s) != SQLITE_DONE) logError("releasing a gift code");
}

bool PlayDatabase::addRoomResult(int64_t battle, int roomId, int64_t playerId, int seat, bool won, int experience)
{
    sqlite3_stmt* s = prepare(_addRoomResult, "INSERT INTO rooms_results (battle, room, player, seat, won, experience)"
                                              " VALUES (?, ?, ?, ?, ?, ?)");
    if (!s) return false;
    Reset r{s};
    sqlite3_bind_int64(s, 1, battle);
    sqlite3_bind_int(s, 2, roomId);
    sqlite3_bind_int64(s, 3, playerId);
    sqlite3_bind_int(s, 4, seat);
    sqlite3_bind_int(s, 5, won ? 1 : 0);
    sqlite3_bind_int(s, 6, experience);
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    logError("keeping a room result");
    return false;
}

int PlayDatabase::countRoomResults(int64_t playerId, bool won)
{
    sqlite3_stmt* s = prepare(_countRoomResults, "SELECT COUNT(*) FROM rooms_results WHERE player = ? AND won = ?");
    if (!s) return -1;
    Reset r{s};
    sqlite3_bind_int64(s, 1, playerId);
    sqlite3_bind_int(s, 2, won ? 1 : 0);
    return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
}

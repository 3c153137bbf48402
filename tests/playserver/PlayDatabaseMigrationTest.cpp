// The database outlives server versions: a file written before the schema had a version number
// opens with every account and player intact, and a file from a newer server is refused.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "PlayDatabase.h"
#include "PlayerRecord.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"

namespace {
// The schema as the first server wrote it, without a version number (user_version 0). Kept
// here as it stood, so the upgrade is tested against the real old file, whatever the server's
// own statements become.
const char kUnversionedSchema[] =
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " token_digest TEXT UNIQUE);"
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, account INTEGER NOT NULL REFERENCES accounts(id),"
    " server INTEGER NOT NULL, name TEXT NOT NULL, hero INTEGER NOT NULL, sex INTEGER NOT NULL,"
    " hero_data BLOB NOT NULL, player_values BLOB NOT NULL, products BLOB NOT NULL,"
    " UNIQUE(account, server), UNIQUE(server, name));";

// One row of the old accounts table. The pointers refer to string literals, so nothing here owns
// memory.
struct OldAccount {
    int64_t id;
    const char* name;
    const char* hash;
    const char* token; // nullptr: never logged in
};
// The rows are chosen to catch a careless upgrade: the ids have a gap (1, 2, 5), so renumbering
// would show, one name is not ASCII, and one account has no token.
const OldAccount kAccounts[] = {
    {1, "pilot7", "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA", "d1"},
    {2, "风之子", "$argon2id$v=19$m=8,t=1,p=1$c2FsdDI$aGFzaDI", nullptr},
    {5, "p123456789", "$argon2id$v=19$m=8,t=1,p=1$c2FsdDM$aGFzaDM", "d3"},
};

PlayerRecord oldPlayer(int64_t account, int server, const char* name, int hero, int level, int task)
{
    // Today's newRole fills the record, then the lines below put in what the test needs to
    // recognise. The playerId is not set here; the caller must assign it before the record is
    // written with its explicit id.
    PlayerRecord r = PlayerRecord::newRole(account, server, name, hero, 1, task);
    r.values[PlayerRecord::kLevel] = level;
    // Tied to the level, so roles of different levels also differ in experience: level 7 gives
    // 700.
    r.values[PlayerRecord::kExperience] = level * 100;
    r.values[PlayerRecord::kGuideStep] = 0; // the first server started every role at 0
    // A second hero and a stack of items put content of the test's own into the hero and product
    // blobs, so a blob lost or reset by the upgrade would be noticed.
    r.heroData[1] = 100003;
    r.addItem(2001, 3);
    return r;
}

// A fatal assertion leaves just this helper; the caller carries on with its next statement.
void exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
}

// Writes the old file as the first server did: its statements, its rows, no version.
void writeUnversionedFile(const std::string& path, const std::vector<PlayerRecord>& players)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // WAL mode is stored in the database file itself, so the server later opens a file that is
    // already in that mode.
    exec(db, "PRAGMA journal_mode=WAL;");
    exec(db, kUnversionedSchema);
    for (const OldAccount& a : kAccounts) {
        sqlite3_stmt* s = nullptr;
        // The insert names no columns, so the four values follow the column order of the schema
        // above.
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?, ?, ?, ?)", -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_int64(s, 1, a.id);
        sqlite3_bind_text(s, 2, a.name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, a.hash, -1, SQLITE_TRANSIENT);
        // A parameter left unbound is stored as NULL, which is how an account without a log-in
        // looks. UNIQUE lets several rows hold NULL.
        if (a.token) sqlite3_bind_text(s, 4, a.token, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    for (const PlayerRecord& p : players) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "INSERT INTO players(id, account, server, name, hero, sex, hero_data,"
                                     " player_values, products) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                     -1, &s, nullptr),
                  SQLITE_OK);
        // The id is given explicitly. AUTOINCREMENT still remembers the highest one used, so later
        // ids continue above it.
        sqlite3_bind_int64(s, 1, p.playerId);
        sqlite3_bind_int64(s, 2, p.accountId);
        sqlite3_bind_int(s, 3, p.serverId);
        sqlite3_bind_text(s, 4, p.name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, p.heroId);
        sqlite3_bind_int(s, 6, p.sex);
        // Named strings keep the bytes alive while their pointers are bound; SQLITE_TRANSIENT then
        // makes SQLite take its own copy.
        const std::string hero = p.heroDataBytes(), values = p.valuesBlob(), products = p.productsBlob();
        sqlite3_bind_blob(s, 7, hero.data(), static_cast<int>(hero.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 8, values.data(), static_cast<int>(values.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(s, 9, products.data(), static_cast<int>(products.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        // Each statement is finalized before the close below, since sqlite3_close refuses a
        // connection that still has open statements.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

// The blobs are compared byte for byte, so a change in any stored value shows. Account and server
// are left out, because the caller has just used them as the key to load the record.
void expectSameRecord(const PlayerRecord& a, const PlayerRecord& b)
{
    EXPECT_EQ(a.playerId, b.playerId);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.heroId, b.heroId);
    EXPECT_EQ(a.sex, b.sex);
    EXPECT_EQ(a.heroDataBytes(), b.heroDataBytes());
    EXPECT_EQ(a.valuesBlob(), b.valuesBlob());
    EXPECT_EQ(a.productsBlob(), b.productsBlob());
}

TEST(PlayDatabaseMigration, AFileWithoutAVersionIsUpgradedInPlaceWithEveryAccountAndPlayerIntact)
{
    TempFolder folder;
    const std::string path = folder.path() + "/play.db";
    // Both unique rules are taken to their limit: account 1 has a role on servers 1 and 2, and the
    // name Scout is used once on each server. An upgrade that narrowed either key would lose a
    // row.
    std::vector<PlayerRecord> players = {oldPlayer(1, 1, "风之子", 100002, 2, 2), oldPlayer(2, 1, "Scout", 100001, 1, 1),
                                         oldPlayer(5, 2, "Scout", 100003, 7, 5), oldPlayer(1, 2, "Ada", 100001, 3, 3)};
    // The four roles get ids 10 to 13, and the id check further down relies on 13 being the
    // highest.
    for (size_t i = 0; i < players.size(); ++i) players[i].playerId = static_cast<int64_t>(10 + i);
    // This role alone has a weapon, so it is the one old role that must not be due for arming.
    players[2].values[PlayerRecordLayout::kValueWeaponId] = 3;
    writeUnversionedFile(path, players);

    // The first opening does the upgrade; the second meets a file already at the current version
    // and must leave the same data.
    for (int opening = 0; opening < 2; ++opening) {
        PlayDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(path, &error)) << error;
        EXPECT_EQ(db.userVersion(), PlayDatabase::schemaVersion()) << "opening " << opening;
        for (const OldAccount& a : kAccounts) {
            int64_t id = 0;
            std::string hash;
            ASSERT_TRUE(db.findAccount(a.name, &id, &hash)) << a.name;
            EXPECT_EQ(id, a.id);
            EXPECT_EQ(hash, a.hash);
            if (a.token) {
                EXPECT_EQ(db.accountForToken(a.token), a.id);
            }
        }
        for (const PlayerRecord& p : players) {
            PlayerRecord loaded;
            ASSERT_TRUE(db.loadPlayer(p.accountId, p.serverId, &loaded)) << p.name;
            expectSameRecord(loaded, p);
        }
    }

    // The upgraded file takes new rows beside the old ones: the old names stay taken.
    PlayDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(path, &error)) << error;
    EXPECT_EQ(db.addAccount("pilot7", "x"), PlayDatabase::Insert::Exists);
    // Account 2 has no role on server 2, so the name held there by account 5 is the one thing that
    // can clash.
    PlayerRecord clash = PlayerRecord::newRole(2, 2, "Scout", 100001, 0, 1);
    EXPECT_EQ(db.addPlayer(&clash), PlayDatabase::Insert::Exists) << "the name is taken on server 2";
    // Same account and server as the refused role but a free name, which shows that the name alone
    // was the obstacle.
    PlayerRecord fresh = PlayerRecord::newRole(2, 2, "Newcomer", 100001, 0, 1);
    ASSERT_EQ(db.addPlayer(&fresh), PlayDatabase::Insert::Added);
    EXPECT_GT(fresh.playerId, 13) << "ids go on after the old ones";

    // The old roles stored without a weapon are armed once, at their next log-in; no other.
    for (const PlayerRecord& p : players)
        EXPECT_EQ(db.armingDue(p.playerId), p.values[PlayerRecordLayout::kValueWeaponId] == 0) << p.name;
    // This role has no weapon either, but it was added after the upgrade. Being due thus marks
    // roles carried over from the old file, not just an empty weapon value.
    EXPECT_FALSE(db.armingDue(fresh.playerId));
    // Settling clears the mark for this role, so a later log-in does not arm it again.
    ASSERT_TRUE(db.settleArming(players[0]));
    EXPECT_FALSE(db.armingDue(players[0].playerId));
}

TEST(PlayDatabaseMigration, AFileFromANewerServerIsRefusedAndLeftAsItIs)
{
    TempFolder folder;
    const std::string path = folder.path() + "/play.db";
    // No players are needed here; the accounts are written all the same.
    writeUnversionedFile(path, {});
    {
        // The version is raised through plain SQLite, as PlayDatabase itself would not write a
        // number above its own.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        exec(raw, "PRAGMA user_version = " + std::to_string(PlayDatabase::schemaVersion() + 1));
        sqlite3_close(raw);
    }
    PlayDatabase db;
    std::string error;
    EXPECT_FALSE(db.open(path, &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    // The refused file can still be asked for its version, and the number is unchanged, so the
    // failed open did not stamp its own over it.
    EXPECT_EQ(db.userVersion(), PlayDatabase::schemaVersion() + 1);
}

TEST(PlayDatabaseMigration, AFreshFileStartsAtTheCurrentVersion)
{
    TempFolder folder;
    PlayDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(folder.path() + "/play.db", &error)) << error;
    EXPECT_EQ(db.userVersion(), PlayDatabase::schemaVersion());
    // Version 0 is what a file without a version reports, so the current schema must be at least 1
    // to be told apart from it.
    EXPECT_GE(PlayDatabase::schemaVersion(), 1);
}
} // namespace

// The account server's three requests. Each account connection carries one request and its
// reply. Passwords are checked against salted hashes and never logged; an accepted log-in is
// answered with a fresh random open id, of which only a digest is stored. Hashing runs on the
// server's password threads; the reply follows when the result is back on the loop. Password
// attempts are paced per connection and per account (PasswordAttempts): one too soon gets
// the ordinary refusal without any hashing.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "Login.pb.h"
#include "PasswordAttempts.h"
#include "PasswordHasher.h"

class PlayDatabase;
class PlayServer;
struct ServerConnection;

class AccountService {
public:
    AccountService(PlayServer& server, PlayDatabase& database, const PasswordHasher& hasher);

    void onRegister(ServerConnection& connection,
                    const com::Qandorix::protocol::login::ProtocolServerPlayerRegister_50000& request);
    void onOneKeyRegister(ServerConnection& connection,
                          const com::Qandorix::protocol::login::ProtocolServerOneKeyRegister_50008& request);
    void onLogin(ServerConnection& connection,
                 const com::Qandorix::protocol::login::ProtocolServerPlayerLogin_50002& request);

    // What registration accepts: names of 3 to 32 and passwords of 6 to 64 bytes, without
    // control characters or spaces (the client's form asks for at least 3 and 6).
    static bool acceptableName(const std::string& name);
    static bool acceptablePassword(const std::string& password);

private:
    // Starts hashing for the connection when its pace (and the account's) allows; false (and
    // logged) otherwise. done runs on the loop with the connection, or null when it has gone,
    // and says whether the attempt succeeded (a wrong password lengthens the pause).
    bool startPasswordWork(ServerConnection& connection, PasswordAttempts* account, std::function<bool()> work,
                           std::function<bool(ServerConnection*, bool)> done);

    PlayServer& _server;
    PlayDatabase& _database;
    PasswordHasher _hasher;
    // Per account id (the connection's own pace is on the connection); an entry goes after a
    // success, so the map holds only accounts with failures or an attempt under way.
    std::unordered_map<int64_t, PasswordAttempts> _accountAttempts;
};

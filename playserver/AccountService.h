// The account server's three requests. Each account connection carries one request and its
// reply. Passwords are checked against salted hashes and never logged; an accepted log-in is
// answered with a fresh random open id, of which only a digest is stored.
#pragma once
#include "Login.pb.h"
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
    PlayServer& _server;
    PlayDatabase& _database;
    PasswordHasher _hasher;
};

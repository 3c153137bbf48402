/*
 * Answers account requests either at once, when they are refused early, or after a hash has been
 * computed on the password threads. A handler fills its reply with the refusal first, then gives
 * startPasswordWork two closures: work, which touches only captured copies and the shared hash
 * string, and done, which uses the database and the connection back on the loop. Success
 * overwrites the refusal, so a path that stops early sends the refusal as it stands.
 */
#include "AccountService.h"

#include <memory>

#include "PasswordWorkPool.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"

namespace login = com::Qandorix::protocol::login;

namespace {
// Results the client knows for its registration replies.
constexpr int kRegistered = 0;
constexpr int kNameTaken = 1;
constexpr int kRegistrationFailed = 2;
// Equal to kNameTaken in value, but it belongs to the one-key reply, where 1 is the general
// failure.
constexpr int kOneKeyFailed = 1;
constexpr int kLoginRefused = 1;

// The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 text, pass; as negative
// chars they would count as below 0x20. An empty text passes too, so callers check the length.
bool printableWithoutSpaces(const std::string& text)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Draws each character independently. The caller passes the size without the terminating zero:
// sizeof "0123456789" is 11, less 1 gives indexes 0 to 9.
std::string issuedText(const char* alphabet, size_t alphabetSize, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; ++i) out += alphabet[PasswordHasher::randomBelow(static_cast<uint32_t>(alphabetSize))];
    return out;
}
} // namespace

AccountService::AccountService(PlayServer& server, PlayDatabase& database, const PasswordHasher& hasher)
    : _server(server)
    , _database(database)
    , _hasher(hasher)
{
}

bool AccountService::acceptableName(const std::string& name)
{
    return name.size() >= 3 && name.size() <= 32 && printableWithoutSpaces(name);
}

bool AccountService::acceptablePassword(const std::string& password)
{
    return password.size() >= 6 && password.size() <= 64 && printableWithoutSpaces(password);
}

// Both paces are asked before anything is queued, and account may be null when no account exists
// yet. On false neither closure will run, so the caller must send the reply itself.
bool AccountService::startPasswordWork(ServerConnection& connection, PasswordAttempts* account,
                                       std::function<bool()> work, std::function<bool(ServerConnection*, bool)> done)
{
    const int64_t now = _server.clock().steadyMillis();
    if (!connection.passwords.allowed(now) || (account && !account->allowed(now))) {
        cocos2d::log("client %llu: password attempt refused: too soon after the last", clientId(connection));
        return false;
    }
    const uint64_t id = connection.id;
    // Holds the connection's id, not a reference, because the object may be destroyed while the
    // hash is computed.
    auto finish = [this, id, done = std::move(done)](bool result) {
        // The client may have gone while its password was hashed.
        ServerConnection* c = _server.findConnection(id);
        // done runs even without a usable connection, so that it can settle state of its own. A
        // connection that is closing is passed as null, yet its pace is still finished below.
        const bool succeeded = done(c && !c->closing ? c : nullptr, result);
        if (c) c->passwords.finish(_server.clock().steadyMillis(), succeeded);
    };
    if (!_server.passwordWork().submit(std::move(work), std::move(finish))) {
        cocos2d::log("client %llu: password attempt refused: too many waiting", clientId(connection));
        return false;
    }
    // Begun only after the pool took the work: a full pool leaves both paces as they were. The
    // account's attempt is finished by the caller's done, not by finish above.
    connection.passwords.begin();
    if (account) account->begin();
    return true;
}

void AccountService::onRegister(ServerConnection& connection, const login::ProtocolServerPlayerRegister_50000& request)
{
    login::ProtocolServerPlayerRegisterAck_50001 reply;
    reply.set_field1(kRegistrationFailed);
    reply.set_field2(std::string());
    if (!acceptableName(request.field1()) || !acceptablePassword(request.field2())) {
        cocos2d::log("client %llu: registration refused: name or password not acceptable",
                     clientId(connection));
        _server.sendFrame(connection, ID_ProtocolServerPlayerRegisterAck_50001, reply);
        return;
    }
    // Shared between the two closures: work writes the hash on a password thread, and done reads
    // it only after work has returned.
    auto hash = std::make_shared<std::string>();
    const PasswordHasher hasher = _hasher;
    const std::string password = request.field2();
    const std::string name = request.field1();
    auto work = [hasher, password, hash] { return hasher.hash(password, hash.get()); };
    // Returns true even for a taken name or a failed hash, because no password was guessed wrong
    // and the pause must not grow. If the client has gone, no account is added.
    auto done = [this, name, hash, reply](ServerConnection* c, bool hashed) mutable {
        if (!c) return true;
        if (!hashed) {
            cocos2d::log("client %llu: registration failed: password hashing failed", clientId(*c));
        } else {
            // The insert itself decides whether the name is free, so two registrations hashing the
            // same name at once cannot both be told they succeeded.
            switch (_database.addAccount(name, *hash)) {
            case PlayDatabase::Insert::Added:
                cocos2d::log("client %llu: account registered", clientId(*c));
                reply.set_field1(kRegistered);
                break;
            case PlayDatabase::Insert::Exists:
                reply.set_field1(kNameTaken);
                break;
            case PlayDatabase::Insert::Failed:
                break;
            }
        }
        _server.sendFrame(*c, ID_ProtocolServerPlayerRegisterAck_50001, reply);
        return true;
    };
    if (!startPasswordWork(connection, nullptr, std::move(work), std::move(done)))
        _server.sendFrame(connection, ID_ProtocolServerPlayerRegisterAck_50001, reply);
}

void AccountService::onOneKeyRegister(ServerConnection& connection,
                                      const login::ProtocolServerOneKeyRegister_50008& request)
{
    static const char kDigits[] = "0123456789";
    static const char kPasswordChars[] = "abcdefghijkmnpqrstuvwxyz23456789";
    login::ProtocolServerOneKeyRegisterAck_50009 reply;
    reply.set_field1(kOneKeyFailed);
    reply.set_field2(std::string());
    reply.set_field3(std::string());
    // The alphabet has 32 characters, without l, o, 0 and 1, so ten draws give 32^10, or 2^50,
    // possible passwords. The plain text stays in done, since the reply must show it to the
    // player.
    const std::string password = issuedText(kPasswordChars, sizeof kPasswordChars - 1, 10);
    auto hash = std::make_shared<std::string>();
    const PasswordHasher hasher = _hasher;
    auto work = [hasher, password, hash] { return hasher.hash(password, hash.get()); };
    auto done = [this, password, hash, reply](ServerConnection* c, bool hashed) mutable {
        if (!c) return true;
        // A clash of issued names is rare; a few draws settle it.
        for (int attempt = 0; hashed && attempt < 8; ++attempt) {
            // The name is p and nine digits, ten bytes in all, which acceptableName would accept.
            // Only a clash draws again; a database failure ends the loop, and eight clashes leave
            // the reply at kOneKeyFailed.
            const std::string name = "p" + issuedText(kDigits, sizeof kDigits - 1, 9);
            PlayDatabase::Insert added = _database.addAccount(name, *hash);
            if (added == PlayDatabase::Insert::Exists) continue;
            if (added == PlayDatabase::Insert::Added) {
                reply.set_field1(kRegistered);
                reply.set_field2(name);
                reply.set_field3(password);
                cocos2d::log("client %llu: account issued", clientId(*c));
            }
            break;
        }
        _server.sendFrame(*c, ID_ProtocolServerOneKeyRegisterAck_50009, reply);
        return true;
    };
    if (!startPasswordWork(connection, nullptr, std::move(work), std::move(done)))
        _server.sendFrame(connection, ID_ProtocolServerOneKeyRegisterAck_50009, reply);
}

void AccountService::onLogin(ServerConnection& connection, const login::ProtocolServerPlayerLogin_50002& request)
{
    login::ProtocolServerPlayerLoginAck_50003 reply;
    reply.set_ackflag(kLoginRefused);
    reply.set_field2(std::string());
    int64_t accountId = 0;
    std::string stored;
    if (!_database.findAccount(request.field1(), &accountId, &stored)) {
        cocos2d::log("client %llu: account log-in refused", clientId(connection));
        _server.sendFrame(connection, ID_ProtocolServerPlayerLoginAck_50003, reply);
        return;
    }
    const std::string password = request.field2();
    const PasswordHasher hasher = _hasher;
    auto work = [hasher, stored, password] { return hasher.verify(stored, password); };
    // The account's attempt is settled before the connection is looked at, so leaving early does
    // not spare a wrong password its pause. The entry is looked up by id again, and the iterator
    // is not used after the erase.
    auto done = [this, accountId, reply](ServerConnection* c, bool matches) mutable {
        auto it = _accountAttempts.find(accountId);
        if (it != _accountAttempts.end()) {
            it->second.finish(_server.clock().steadyMillis(), matches);
            if (matches) _accountAttempts.erase(it);
        }
        if (!c) return matches;
        if (matches) {
            // The open id is the game server's proof of this log-in: random, and replaced by
            // the next log-in of the account.
            const std::string openId = PasswordHasher::randomHex(24);
            // The open id goes out only once its digest is stored; otherwise the game log-in could
            // not find it. If storing fails, the reply stays a refusal, but the return value still
            // says the password matched.
            if (_database.setTokenDigest(accountId, PasswordHasher::digest(openId))) {
                reply.set_ackflag(0);
                reply.set_field2(openId);
            }
        }
        cocos2d::log("client %llu: account log-in %s", clientId(*c), reply.ackflag() == 0 ? "accepted" : "refused");
        _server.sendFrame(*c, ID_ProtocolServerPlayerLoginAck_50003, reply);
        return matches;
    };
    // operator[] creates the account's entry on its first attempt. References into an
    // unordered_map survive later insertions, so the pointer holds for the whole call.
    if (!startPasswordWork(connection, &_accountAttempts[accountId], std::move(work), std::move(done))) {
        cocos2d::log("client %llu: account log-in refused", clientId(connection));
        _server.sendFrame(connection, ID_ProtocolServerPlayerLoginAck_50003, reply);
    }
}

/*
 * Runs one background thread that polls a wake descriptor, the listening socket and the open
 * clients. Received bytes gather per connection until a whole frame is there; it is recorded, then
 * answered by the first rule that matches. Test threads add rules, push bytes and wait under the
 * same mutex that the thread holds while it handles a round of events, but not while it polls. A
 * close action can remove a connection in the middle of that handling, so the code finds
 * connections again by descriptor instead of keeping references.
 */
#include "ScriptedFrameServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/NetFrameHeader.h"

namespace {
// A client sending more than this in one frame is broken, not a test input worth serving.
constexpr int64_t kMaxBody = 64 << 20;

// Stripping '\r' as well lets a script with CRLF line ends parse like one with plain newlines.
std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A trailing separator adds no empty part, so "echo ;" is one action. An empty part in the middle,
// as in "echo ;; close", is kept, and load() rejects it as an unknown action. An empty string
// gives no parts, which makes a rule that matches and answers nothing.
std::vector<std::string> splitOn(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(trim(part));
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// False means an unknown prefix, an odd number of digits or a character that is not hex; *out may
// then hold the bytes decoded so far, so callers must not use it. "hex:0801" gives the two bytes
// 08 and 01.
bool parseBody(const std::string& word, std::string* out)
{
    if (word.rfind("text:", 0) == 0) {
        *out = word.substr(5);
        return true;
    }
    if (word.rfind("hex:", 0) == 0) {
        std::string digits = word.substr(4);
        if (digits.size() % 2) return false;
        out->clear();
        for (size_t i = 0; i < digits.size(); i += 2) {
            int hi = hexValue(digits[i]), lo = hexValue(digits[i + 1]);
            if (hi < 0 || lo < 0) return false;
            out->push_back(static_cast<char>(hi << 4 | lo));
        }
        return true;
    }
    return false;
}

// Accepts only a string that is a number to its end: "12x" stops at the x and fails, an overflow
// sets errno, and the empty string is refused first because strtoll would read it as 0.
bool parseInt(const std::string& s, long long* out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}
} // namespace

ScriptedFrameServer::Action ScriptedFrameServer::Action::send(int32_t msgId, std::string body, int roomId)
{
    Action a;
    a.kind = Send;
    a.msgId = msgId;
    a.roomId = roomId;
    a.bytes = std::move(body);
    return a;
}

ScriptedFrameServer::Action ScriptedFrameServer::Action::raw(std::string bytes)
{
    Action a;
    a.kind = Raw;
    a.bytes = std::move(bytes);
    return a;
}

ScriptedFrameServer::Action ScriptedFrameServer::Action::close()
{
    Action a;
    a.kind = Close;
    return a;
}

ScriptedFrameServer::Action ScriptedFrameServer::Action::echo()
{
    Action a;
    a.kind = Echo;
    return a;
}

// The length in the header is always that of the body given here; a test that needs a wrong length
// has to build the bytes itself and send them raw.
std::string ScriptedFrameServer::encode(int32_t msgId, const std::string& body, int roomId, uint16_t reserved)
{
    NetFrameHeader h = NetFrameHeader::make(msgId, roomId, body.size());
    h.reserved = reserved;
    uint8_t head[NetFrameHeader::kSize];
    h.encode(head);
    return std::string(reinterpret_cast<char*>(head), sizeof(head)) + body;
}

ScriptedFrameServer::ScriptedFrameServer(const std::string& script)
{
    // Parsed before any descriptor is opened or the thread starts, so a bad script throws with
    // nothing to release.
    load(script);
    _wakeFd = eventfd(0, EFD_CLOEXEC);
    _listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_wakeFd < 0 || _listenFd < 0) throw std::runtime_error("ScriptedFrameServer: socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(_listenFd, 16) != 0)
        throw std::runtime_error("ScriptedFrameServer: bind/listen");
    // The address was bound with port 0, which has the kernel pick a free port; reading the name
    // back is how the chosen one becomes known.
    socklen_t len = sizeof(addr);
    getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Started last, because run() uses both descriptors at once.
    _thread = std::thread([this] { run(); });
}

// The thread must be joined before the descriptors are closed, since it polls them. The lock is
// released before the join, because run() needs it to see the flag and leave.
ScriptedFrameServer::~ScriptedFrameServer()
{
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _stopping = true;
    }
    // An eventfd takes an 8-byte counter value; a nonzero one makes it readable and ends a poll
    // that has no timeout.
    uint64_t one = 1;
    ssize_t n = write(_wakeFd, &one, sizeof(one));
    (void)n;
    if (_thread.joinable()) _thread.join();
    for (auto& c : _open) ::close(c.fd);
    ::close(_listenFd);
    ::close(_wakeFd);
}

// Rules are added line by line, so when a bad line throws, the rules of the lines before it stay
// in force. It may be called while clients are connected, as addRule takes the lock for each rule.
void ScriptedFrameServer::load(const std::string& script)
{
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Does not return, so the code after a call can rely on the check having passed. The
        // number counts blank and comment lines too, and so matches the line in the script text.
        auto bad = [&](const std::string& why) {
            throw std::invalid_argument("script line " + std::to_string(number) + ": " + why + ": " + line);
        };
        // The first arrow splits the line, so a text body may itself contain "->".
        size_t arrow = line.find("->");
        if (arrow == std::string::npos) bad("no '->'");
        Rule rule;
        std::string trigger = trim(line.substr(0, arrow));
        if (trigger.rfind("once ", 0) == 0) {
            rule.once = true;
            trigger = trim(trigger.substr(5));
        }
        // A numeric trigger sets only the id, because Rule starts out with Trigger::Id. "once 1003
        // -> echo" loses its prefix, leaves "1003" and becomes a rule for id 1003 with once set.
        long long id = 0;
        if (trigger == "connect")
            rule.trigger = Trigger::Connect;
        else if (trigger == "*")
            rule.trigger = Trigger::Any;
        else if (parseInt(trigger, &id))
            rule.msgId = static_cast<int32_t>(id);
        else
            bad("unknown trigger");
        for (const std::string& text : splitOn(line.substr(arrow + 2), ';')) {
            const std::string& actionText = text;
            std::istringstream words(actionText);
            std::string verb;
            words >> verb;
            if (verb == "close") {
                rule.actions.push_back(Action::close());
            } else if (verb == "echo") {
                rule.actions.push_back(Action::echo());
            } else if (verb == "raw") {
                std::string word, bytes;
                words >> word;
                if (!parseBody(word, &bytes)) bad("raw needs hex: or text:");
                rule.actions.push_back(Action::raw(bytes));
            } else if (verb == "send") {
                std::string idText;
                words >> idText;
                long long msgId = 0;
                if (!parseInt(idText, &msgId)) bad("send needs a message id");
                Action a = Action::send(static_cast<int32_t>(msgId));
                std::string word;
                while (words >> word) {
                    long long v = 0;
                    // A room= or reserved= whose value is not a number falls through to parseBody,
                    // which refuses it, so it is reported as an unknown word.
                    if (word.rfind("room=", 0) == 0 && parseInt(word.substr(5), &v)) {
                        a.roomId = static_cast<int>(v);
                    } else if (word.rfind("reserved=", 0) == 0 && parseInt(word.substr(9), &v)) {
                        a.reserved = static_cast<uint16_t>(v);
                    } else if (word.rfind("text:", 0) == 0) {
                        // The text runs to the end of the action, spaces included.
                        a.bytes = actionText.substr(actionText.find("text:") + 5);
                        break;
                    } else if (!parseBody(word, &a.bytes)) {
                        bad("unknown word '" + word + "'");
                    }
                }
                rule.actions.push_back(a);
            } else {
                bad("unknown action '" + verb + "'");
            }
        }
        addRule(std::move(rule));
    }
}

// The order of adding is the order of matching. A second rule for the same id does not replace the
// first; it answers only after a "once" rule before it is used up.
void ScriptedFrameServer::addRule(Rule rule)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _rules.push_back(std::move(rule));
}

void ScriptedFrameServer::onConnect(std::vector<Action> actions)
{
    Rule r;
    r.trigger = Trigger::Connect;
    r.actions = std::move(actions);
    addRule(std::move(r));
}

void ScriptedFrameServer::on(int32_t msgId, std::vector<Action> actions, bool once)
{
    Rule r;
    r.msgId = msgId;
    r.once = once;
    r.actions = std::move(actions);
    addRule(std::move(r));
}

void ScriptedFrameServer::onAny(std::vector<Action> actions)
{
    Rule r;
    r.trigger = Trigger::Any;
    r.actions = std::move(actions);
    addRule(std::move(r));
}

// A set responder is used in place of the action list. Rules made here have an id trigger, so the
// responder is run only when there is a frame to pass to it.
void ScriptedFrameServer::onFrame(int32_t msgId, Responder responder, bool once)
{
    Rule r;
    r.msgId = msgId;
    r.once = once;
    r.responder = std::move(responder);
    addRule(std::move(r));
}

// The caller holds _mutex. The first pass looks at numbered rules and the second at "*" rules, so
// with "*" added before 1003, a frame 1003 still gets its own rule and a frame 5 gets "*". A
// connect needs one pass and has no frame. The result is a copy, which stays valid if the rules
// change.
std::vector<ScriptedFrameServer::Action> ScriptedFrameServer::actionsFor(Trigger trigger, const Frame* frame)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (Rule& r : _rules) {
            if (r.used) continue;
            bool match = trigger == Trigger::Connect
                ? r.trigger == Trigger::Connect
                : (pass == 0 ? (r.trigger == Trigger::Id && r.msgId == frame->msgId) : r.trigger == Trigger::Any);
            if (!match) continue;
            // Marked before the answer is built and kept in the list, so the other rules keep
            // their places.
            if (r.once) r.used = true;
            return r.responder ? r.responder(*frame) : r.actions;
        }
        if (trigger == Trigger::Connect) break;
    }
    return {};
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// peer into an error return; without it SIGPIPE could end the whole test process.
bool ScriptedFrameServer::writeTo(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The caller holds _mutex. The shutdown ends the connection for the peer even while run() is still
// polling the descriptor. Erasing shifts the later entries, so indexes and references into _open
// are stale after this call.
void ScriptedFrameServer::dropConnection(size_t at)
{
    ::shutdown(_open[at].fd, SHUT_RDWR);
    ::close(_open[at].fd);
    _open.erase(_open.begin() + static_cast<long>(at));
    _changed.notify_all();
}

// A failed write is ignored here; the connection leaves _open when recv reports its end, or on a
// close.
void ScriptedFrameServer::perform(Connection& c, const std::vector<Action>& actions, const Frame* frame)
{
    // Copied because dropConnection erases the entry c refers to.
    int fd = c.fd;
    for (const Action& a : actions) {
        switch (a.kind) {
        case Action::Send: writeTo(fd, encode(a.msgId, a.bytes, a.roomId, a.reserved)); break;
        case Action::Raw: writeTo(fd, a.bytes); break;
        case Action::Echo:
            // A connect rule has no frame, so an echo there sends nothing.
            if (frame) writeTo(fd, encode(frame->msgId, frame->body, frame->roomId, frame->reserved));
            break;
        case Action::Close:
            for (size_t i = 0; i < _open.size(); ++i)
                if (_open[i].fd == fd) dropConnection(i);
            // Actions listed after a close are not run.
            return; // c is gone
        }
    }
}

// Handles as many whole frames as have arrived and leaves the rest pending. With a 12-byte header
// and a 3-byte body a frame is 15 bytes: of 20 pending bytes 15 are consumed and 5 wait for the
// next read.
void ScriptedFrameServer::parseFrames(Connection& c)
{
    int fd = c.fd;
    for (;;) {
        // Looked up again for every frame, since the answer to the one before may have closed this
        // connection.
        Connection* conn = nullptr;
        for (auto& o : _open)
            if (o.fd == fd) conn = &o;
        if (!conn || conn->pending.size() < NetFrameHeader::kSize) return;
        NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(conn->pending.data()));
        // After an impossible length the start of the next frame cannot be found, so the
        // connection is dropped and nothing is recorded.
        if (h.bodyLength < 0 || h.bodyLength > kMaxBody) {
            for (size_t i = 0; i < _open.size(); ++i)
                if (_open[i].fd == fd) dropConnection(i);
            return;
        }
        size_t whole = NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
        if (conn->pending.size() < whole) return;
        Frame f;
        f.connection = conn->index;
        f.msgId = h.msgId;
        f.roomId = h.roomId;
        f.reserved = h.reserved;
        f.body = conn->pending.substr(NetFrameHeader::kSize, static_cast<size_t>(h.bodyLength));
        // Removed before the answer runs, because perform may destroy conn; f is a separate copy
        // and outlives it.
        conn->pending.erase(0, whole);
        _frames.push_back(f);
        // A waiter has to get the mutex back first, so it goes on only after run() has written the
        // answers of this round.
        _changed.notify_all();
        perform(*conn, actionsFor(Trigger::Id, &f), &f);
    }
}

void ScriptedFrameServer::run()
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // Built anew each round, as connections come and go. Slots 0 and 1 are the wake and
        // listening descriptors; clients start at 2.
        std::vector<pollfd> fds{{_wakeFd, POLLIN, 0}, {_listenFd, POLLIN, 0}};
        {
            std::lock_guard<std::mutex> guard(_mutex);
            if (_stopping) return;
            for (auto& c : _open) fds.push_back({c.fd, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Taken after poll returns, so test threads can work while the server is idle, and held
        // for the whole round.
        std::lock_guard<std::mutex> guard(_mutex);
        if (_stopping || fds[0].revents) return;
        if (fds[1].revents & POLLIN) {
            int fd = accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                _open.push_back(Connection{fd, _accepted++, std::string()});
                _changed.notify_all();
                perform(_open.back(), actionsFor(Trigger::Connect, nullptr), nullptr);
            }
        }
        for (size_t k = 2; k < fds.size(); ++k) {
            if (!fds[k].revents) continue;
            // The list polled may be older than _open: a test thread or an earlier action may have
            // closed this connection.
            size_t at = _open.size();
            for (size_t i = 0; i < _open.size(); ++i)
                if (_open[i].fd == fds[k].fd) at = i;
            if (at == _open.size()) continue; // closed meanwhile
            // Must not block while the lock is held. A descriptor closed after the poll can be
            // reused by the connection accepted just above, which may have nothing to read yet.
            ssize_t n = recv(fds[k].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
            // Zero is the peer's orderly close; an unfinished frame still pending is discarded
            // with the connection.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                dropConnection(at);
                continue;
            }
            if (n < 0) continue;
            _open[at].pending.append(buffer.data(), static_cast<size_t>(n));
            parseFrames(_open[at]);
        }
    }
}

bool ScriptedFrameServer::sendFrame(int32_t msgId, const std::string& body, int roomId)
{
    return sendRaw(encode(msgId, body, roomId));
}

bool ScriptedFrameServer::sendRaw(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(_mutex);
    bool any = false;
    // writeTo stands left of the || so that it runs for every connection; the other way round, the
    // first success would skip the rest.
    for (auto& c : _open) any = writeTo(c.fd, bytes) || any;
    return any;
}

void ScriptedFrameServer::closeConnections()
{
    std::lock_guard<std::mutex> guard(_mutex);
    while (!_open.empty()) dropConnection(0);
}

std::vector<ScriptedFrameServer::Frame> ScriptedFrameServer::frames() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _frames;
}

int ScriptedFrameServer::connections() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _accepted;
}

int ScriptedFrameServer::openConnections() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return static_cast<int>(_open.size());
}

// Counts all frames since the start, not new ones: with two already recorded, waiting for 2
// returns at once. False means the limit passed first.
bool ScriptedFrameServer::waitForFrames(size_t n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, [&] { return _frames.size() >= n; });
}

bool ScriptedFrameServer::waitForConnections(int n, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, [&] { return _accepted >= n; });
}

// Also true before the first client has connected, so a test that expects a disconnect waits for
// the connection first.
bool ScriptedFrameServer::waitForNoOpenConnection(std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, [&] { return _open.empty(); });
}

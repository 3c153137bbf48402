// A scripted TCP server for tests that speaks the client's framing (12-byte header: int32 id,
// int32 body length, int16 room id, uint16 reserved, little-endian; then the body). It listens
// on 127.0.0.1 at an ephemeral port, records every frame it receives and answers from a script.
// ScriptedAccountServer and ScriptedGameServer are the same server under the names a test reads.
//
// Script text (ScriptedFrameServer(text) or load(text)), one rule per line:
//
//   # a comment: a line starting with '#'; blank lines are ignored
//   # when a client connects:
//   connect     -> send 7004 text:welcome
//   # when a frame with id 50002 arrives: a reply, then the server hangs up
//   50002       -> send 50003 hex:0800 ; close
//   # the first 1003 only, then every later one
//   once 1003   -> send 1004 hex:0801
//   1003        -> send 1004 hex:0800
//   # the received frame back, unchanged
//   100         -> echo
//   # any frame that no numbered rule answers
//   *           -> send 9999 room=7 text:unexpected frame
//
//   Triggers: "connect", a message id, or "*". "once" makes a rule answer one match; after that
//   the next matching rule in file order answers. Numbered rules are tried before "*" rules;
//   a frame no rule matches is only recorded.
//   Actions, separated by ';', run in order on the connection that triggered the rule:
//     send <id> [room=<n>] [reserved=<n>] [<body>]   one frame; the length is the body's
//     raw <body>                                      bytes as they are (malformed frames)
//     close                                           the server closes this connection
//     echo                                            the received frame, unchanged
//   Bodies: hex:<hex digits> or text:<the rest of the action> (no ';'), or none (empty).
//
// The same rules from C++, for bodies built from messages (ProtocolCodec::Serialize) or replies
// computed from what arrived (a responder runs on the server's thread with its lock held: it
// returns actions and does not call the server):
//   ScriptedGameServer server;
//   server.on(1003, {ScriptedFrameServer::Action::send(1004, ackBody)});
//   server.onFrame(100, [](const ScriptedFrameServer::Frame& f) { return std::vector<Action>{...}; });
//   server.sendFrame(7004, body);      // pushed at any time to every open connection
//   server.closeConnections();         // the server drops every client
//   ASSERT_TRUE(server.waitForFrames(2));
//   auto got = server.frames();        // arrival order: connection, id, room, reserved, body
//
// Waits take a condition and a limit (5 s by default); the destructor ends every connection.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedFrameServer {
public:
    struct Frame {
        int connection = 0; // 0 for the first accepted connection, then 1, 2...
        int32_t msgId = 0;
        int16_t roomId = 0;
        uint16_t reserved = 0;
        std::string body;
    };

    struct Action {
        enum Kind { Send, Raw, Close, Echo } kind = Send;
        int32_t msgId = 0;
        int roomId = 0;
        uint16_t reserved = 0;
        std::string bytes; // the body (Send) or the raw bytes (Raw)

        static Action send(int32_t msgId, std::string body = std::string(), int roomId = 0);
        static Action raw(std::string bytes);
        static Action close();
        static Action echo();
    };
    using Responder = std::function<std::vector<Action>(const Frame&)>;

    explicit ScriptedFrameServer(const std::string& script = std::string());
    ~ScriptedFrameServer();
    ScriptedFrameServer(const ScriptedFrameServer&) = delete;
    ScriptedFrameServer& operator=(const ScriptedFrameServer&) = delete;

    uint16_t port() const { return _port; }

    // Adds the rules of a script (see above); throws std::invalid_argument naming the bad line.
    void load(const std::string& script);
    void onConnect(std::vector<Action> actions);
    void on(int32_t msgId, std::vector<Action> actions, bool once = false);
    void onAny(std::vector<Action> actions);
    void onFrame(int32_t msgId, Responder responder, bool once = false);

    // To every open connection; false when none is open.
    bool sendFrame(int32_t msgId, const std::string& body, int roomId = 0);
    bool sendRaw(const std::string& bytes);
    void closeConnections();

    std::vector<Frame> frames() const;
    int connections() const;     // accepted so far
    int openConnections() const; // still open (closed by neither side)
    bool waitForFrames(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForConnections(int n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    // True once no connection is open (the client closed, or the server did).
    bool waitForNoOpenConnection(std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // A frame as the client would send it; for tests that write frames themselves.
    static std::string encode(int32_t msgId, const std::string& body, int roomId = 0, uint16_t reserved = 0);

private:
    enum class Trigger { Connect, Id, Any };
    struct Rule {
        Trigger trigger = Trigger::Id;
        int32_t msgId = 0;
        bool once = false;
        bool used = false;
        std::vector<Action> actions;
        Responder responder;
    };
    struct Connection {
        int fd = -1;
        int index = 0;
        std::string pending; // bytes of a frame not yet complete
    };

    void run();
    void addRule(Rule rule);
    std::vector<Action> actionsFor(Trigger trigger, const Frame* frame);
    void perform(Connection& c, const std::vector<Action>& actions, const Frame* frame);
    bool writeTo(int fd, const std::string& bytes);
    void dropConnection(size_t at);
    void parseFrames(Connection& c);

    int _listenFd = -1;
    int _wakeFd = -1;
    uint16_t _port = 0;

    mutable std::mutex _mutex; // guards everything below, and every write to a connection
    mutable std::condition_variable _changed;
    bool _stopping = false;
    std::vector<Rule> _rules;
    std::vector<Connection> _open;
    std::vector<Frame> _frames;
    int _accepted = 0;

    std::thread _thread;
};

using ScriptedAccountServer = ScriptedFrameServer;
using ScriptedGameServer = ScriptedFrameServer;

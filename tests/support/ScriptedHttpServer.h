// A scripted HTTP/1.1 server for tests: listens on 127.0.0.1 at an ephemeral port and answers
// GET and POST from a table of replies, recording every request it receives.
//
// How to script it:
//   ScriptedHttpServer server;                      // listening as soon as it is built
//   std::string base = server.baseUrl();            // "http://127.0.0.1:<port>", or server.port()
//
//   server.onGet("/time.csv", {200, "v1"});         // status, body[, extra headers]
//
//   ScriptedHttpServer::Reply r;                    // the options, each field on its own:
//   r.status = 200;
//   r.body = "0123456789";
//   r.headers = {{"Content-Type", "text/plain"}};   // sent as given, after the status line
//   r.omitContentLength = true;                     // no Content-Length; the close ends the body
//   r.bodyBytesSent = 4;                            // short body: announces 10, sends 4, closes
//   r.mode = ScriptedHttpServer::Mode::NeverAnswer; // reads the request, then stays silent
//   r.mode = ScriptedHttpServer::Mode::CloseEarly;  // reads the request, closes without a byte
//   r.raw = "HTTP/1.1 200 OK\r\n...";               // these exact bytes instead of a built reply
//   server.onGet("/a.png", r);
//
//   server.onPost("/api", {200, "reply text"});     // POST: the request body is recorded
//
//   ... run the client under test ...
//   ASSERT_TRUE(server.waitForRequests(2));         // waits on a condition (5 s limit by default)
//   auto got = server.requests();                   // arrival order: method, path, headers, body
//   got[0].header("Host");                          // case-insensitive header look-up
//
// A path that is not scripted for its method gets 404 with an empty body. Each connection serves
// one request and is then closed (the reply carries "Connection: close" unless raw). A POST body is
// read by Content-Length or chunked coding; "Expect: 100-continue" gets its interim answer.
// Scripts may be changed while the server runs. The destructor wakes and ends every connection,
// including the silent ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class ScriptedHttpServer {
public:
    enum class Mode {
        Answer,      // send the reply (built from the fields, or raw)
        NeverAnswer, // keep the connection open and send nothing until the server is destroyed
        CloseEarly,  // close the connection right after reading the request
    };

    struct Reply {
        Reply() = default;
        Reply(int status_, std::string body_,
              std::vector<std::pair<std::string, std::string>> headers_ = {})
            : status(status_), headers(std::move(headers_)), body(std::move(body_)) {}

        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool omitContentLength = false;
        // -1: the whole body; otherwise only this many body bytes are sent before the close.
        long long bodyBytesSent = -1;
        Mode mode = Mode::Answer;
        std::string raw;
    };

    struct Request {
        std::string method;
        std::string path;     // the request target as sent
        std::string version;  // "HTTP/1.1"
        std::vector<std::pair<std::string, std::string>> headers;
        std::string head;     // the request line and headers exactly as received
        std::string body;
        // The value of the first header of that name (case-insensitive), "" when absent.
        std::string header(const std::string& name) const;
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::string baseUrl() const;

    void onGet(const std::string& path, const Reply& reply);
    void onPost(const std::string& path, const Reply& reply);

    // Complete requests received so far, in arrival order.
    std::vector<Request> requests() const;
    // Paths of the GET requests received so far, in arrival order.
    std::vector<std::string> getPaths() const;
    // Accepted connections so far (also those that never sent a whole request).
    int connections() const;
    // True once at least n requests have been received; false when the limit passes first.
    bool waitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;
    bool waitForConnections(int n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, Request& out);
    bool readMore(int fd, std::string& buffer);
    bool readBody(int fd, std::string& buffer, Request& req);
    bool waitReadable(int fd);
    Reply replyFor(const Request& req);

    int listenFd_ = -1;
    int wakeFd_ = -1; // eventfd: written once at shutdown, wakes every waiting thread
    uint16_t port_ = 0;
    bool stopping_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Reply> gets_;
    std::map<std::string, Reply> posts_;
    std::vector<Request> requests_;
    int connections_ = 0;
    std::vector<int> openFds_;

    std::thread acceptor_;
    std::vector<std::thread> workers_;
};

/*
 * Answers HTTP requests from memory, with waiting for a request kept apart from answering it. The
 * gatherer listens and collects a request's head, and its callback queues that head for a worker
 * thread. There answer runs the library's request processing over the socket, which calls back
 * into route to pick a file or page. The connection then returns to the gatherer for its next
 * request or is released. loadPages has to finish before start, since the workers read the page
 * map without a lock.
 */
#include "UpdateHttpService.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "HttpSocketStream.h"
#include "base/Log.h"

namespace {
// A file goes out in pieces of this size, each as the socket takes it.
constexpr size_t kPieceBytes = 64 * 1024;

bool endsWith(const std::string& s, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Keeps only the pointer, so the body must outlive the response; the bundle and page maps hold
// still while requests are answered.
void setBody(httplib::Response& response, const std::string* body, const char* type)
{
    if (body->empty()) {
        response.set_content(std::string(), type);
        return;
    }
    response.set_content_provider(body->size(), type,
                                  [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                      // The library calls again with a higher offset until all is
                                      // sent: 150000 bytes go out as 65536, 65536 and 18928.
                                      return sink.write(body->data() + offset, std::min(length, kPieceBytes));
                                  });
}
} // namespace

UpdateHttpService::UpdateHttpService(UpdateBundle bundle, const HttpLimits& limits, Clock clock)
    : _bundle(std::move(bundle))
    , _limits(limits)
    , _gatherer(limits, std::move(clock), [this](HttpHeadGatherer::Head head) {
        // The queued job must be copyable, so the head sits behind a shared pointer and is moved
        // out once, by the worker.
        auto shared = std::make_shared<HttpHeadGatherer::Head>(std::move(head));
        _workers->enqueue([this, shared] { answer(std::move(*shared)); });
    })
{
    // route reports every request as handled, so the library's own routing is never reached.
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return route(request, response);
    });
}

UpdateHttpService::~UpdateHttpService()
{
    // Joins the workers while the bundle and pages they read still exist.
    stop();
}

bool UpdateHttpService::loadPages(const std::string& folder, std::string* error)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        cocos2d::log("update server: no page folder %s: no pages served", folder.c_str());
        return true;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !endsWith(name, kPageExtension)) continue;
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // An empty page sets the fail bit of text, not of in, so it loads as an empty body.
        if (!in || in.bad()) {
            *error = "cannot read the page " + folder + "/" + name;
            ok = false;
            break;
        }
        _pages["/" + name] = text.str();
    }
    ::closedir(dir);
    return ok;
}

bool UpdateHttpService::start(const std::string& address, int port, std::string* error)
{
    // Created before the gatherer starts, because its callback queues into this pool; a limit of
    // zero or less still gives one thread.
    _workers = std::make_unique<httplib::ThreadPool>(static_cast<size_t>(std::max(1, _limits.workers)));
    if (!_gatherer.start(address, port, error)) return false;
    // The library ends a body it streams once this is no longer a socket.
    svr_sock_ = _gatherer.listenFd();
    return true;
}

void UpdateHttpService::stop()
{
    // Set first, so that answer releases its connection instead of giving it back. The pool goes
    // last because the gatherer's callback uses it.
    _stopping = true;
    _gatherer.stop();
    svr_sock_ = INVALID_SOCKET;
    if (_workers) {
        _workers->shutdown();
        _workers.reset();
    }
}

httplib::Server::HandlerResponse UpdateHttpService::route(const httplib::Request& request,
                                                          httplib::Response& response) const
{
    if (request.method != "GET" && request.method != "HEAD") {
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_content("405 Method Not Allowed\n", "text/plain");
        return HandlerResponse::Handled;
    }
    const std::string& path = request.path;
    const size_t prefix = std::strlen(kPathPrefix);
    if (path.compare(0, prefix, kPathPrefix) == 0) {
        // The key is what follows the prefix: "/update/csv/x.csv" looks up "/csv/x.csv". Only an
        // exact key matches, and no path reaches the disk.
        if (const std::string* file = _bundle.file(path.substr(prefix))) {
            setBody(response, file, "application/octet-stream");
            return HandlerResponse::Handled;
        }
    } else {
        auto page = _pages.find(path);
        if (page != _pages.end()) {
            setBody(response, &page->second, "text/html; charset=utf-8");
            return HandlerResponse::Handled;
        }
    }
    cocos2d::log("update server: no file for the requested path");
    response.status = 404;
    response.set_content("404 Not Found\n", "text/plain");
    return HandlerResponse::Handled;
}

void UpdateHttpService::answer(HttpHeadGatherer::Head head)
{
    HttpSocketStream stream(head.fd, std::move(head.bytes), _limits.ioSeconds * 1000, &_stopping);
    // With a limit of 3, the request that finds 2 already answered is the last on its connection.
    const bool last = head.answered + 1 >= _limits.requestsPerConnection;
    bool closed = false;
    const bool written = process_request(stream, last, closed, nullptr);
    // A head the library stopped reading part-way was not understood: what follows it is not
    // a request either.
    if (!written || closed || last || _stopping || stream.taken() < head.headLength) {
        _gatherer.release(head.fd);
        return;
    }
    // Bytes read past this request may begin the next one, so they go back with the socket and the
    // raised count.
    _gatherer.giveBack(head.fd, stream.unread(), head.answered + 1);
}

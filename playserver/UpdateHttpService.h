// The update server's HTTP/1.1, answered by the HTTP library on threads of its own: GET (and
// HEAD) of the files of the update bundle below the path prefix of the update address
// ("/update"), and of the web pages the tables name (bulletin board, notice, service) at the
// root. Files go out in pieces as the client takes them, whatever their size. The front door
// (HttpHeadGatherer) holds the size, time and connection limits before the library sees a byte.
//
// Everything served is built before start and only read afterwards, so the answering threads
// share nothing that changes with the play server's event loop.
#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>

#include <httplib.h>

#include "HttpHeadGatherer.h"
#include "HttpLimits.h"
#include "UpdateBundle.h"
#include "common/Clock.h"

class UpdateHttpService : private httplib::Server {
public:
    static constexpr const char* kPathPrefix = "/update";
    static constexpr const char* kPageExtension = ".html";

    UpdateHttpService(UpdateBundle bundle, const HttpLimits& limits, Clock clock = Clock());
    ~UpdateHttpService() override;
    UpdateHttpService(const UpdateHttpService&) = delete;
    UpdateHttpService& operator=(const UpdateHttpService&) = delete;

    // Serves every page file ("name.html") of the folder at "/name.html". A missing folder
    // serves none; false with *error set only when a page cannot be read. Before start.
    bool loadPages(const std::string& folder, std::string* error);
    size_t pageCount() const { return _pages.size(); }

    // Listens and starts answering; false with *error set when the port cannot be had.
    bool start(const std::string& address, int port, std::string* error);
    // Closes every connection and joins the threads; a download in flight ends.
    void stop();
    int port() const { return _gatherer.port(); }
    int openConnections() const { return _gatherer.openConnections(); }
    // Takes a connected socket as if it had been accepted (fuzzing); false past the budget.
    bool adoptConnection(int fd) { return _gatherer.adopt(fd); }

    const UpdateBundle& bundle() const { return _bundle; }

private:
    HandlerResponse route(const httplib::Request& request, httplib::Response& response) const;
    void answer(HttpHeadGatherer::Head head);

    UpdateBundle _bundle;
    std::map<std::string, std::string> _pages; // "/name.html" -> the page
    HttpLimits _limits;
    HttpHeadGatherer _gatherer;
    std::unique_ptr<httplib::ThreadPool> _workers;
    std::atomic<bool> _stopping{false};
};

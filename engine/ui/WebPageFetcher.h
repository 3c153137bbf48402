// Fetches one page for the web view: a plain HTTP/1.1 GET with "Connection: close", bounded in
// time and size. Only http addresses are fetched (this platform has no TLS of its own); the
// caller runs fetch on a thread of its own, as it blocks for up to the time limit (and for as
// long as the system's name lookup takes when the host is a name, not an address).
//
// A reply counts only when its status is 200, its body is neither transfer- nor content-coded,
// and it is whole: exactly its Content-Length, or everything up to the close when it names
// none. Anything else is a failure with a reason, so an error page is never shown as the page.
#pragma once
#include <cstddef>
#include <string>

namespace cocos2d {
namespace experimental {
namespace ui {

class WebPageFetcher {
public:
    struct Limits {
        int timeLimitMs = 5000;      // from the start of the connect to the last byte
        size_t maxHeadBytes = 16 * 1024;
        size_t maxBodyBytes = 256 * 1024;
    };

    struct Result {
        bool ok = false;
        std::string body;
        std::string error; // why it failed, for the log
    };

    enum class Parse { NeedMore, Done, Failed };

    static Result fetch(const std::string& url, const Limits& limits);

    // "http://host[:port][/path]" into its parts; the target is "/" when the address names
    // no path, and drops a "#fragment". False for anything a request line cannot carry.
    static bool splitUrl(const std::string& url, std::string* host, int* port, std::string* target);

    // The reply received so far; `closed` when the server has closed the connection (so a body
    // without a Content-Length is complete). Done fills *body; Failed fills *error.
    static Parse parseResponse(const std::string& bytes, bool closed, const Limits& limits, std::string* body,
                               std::string* error);
};

} // namespace ui
} // namespace experimental
} // namespace cocos2d

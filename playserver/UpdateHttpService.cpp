#include "UpdateHttpService.h"

#include <cstring>

#include "ServerConnection.h"
#include "base/Log.h"

namespace {
const char kHeadEnd[] = "\r\n\r\n";

std::string status(int code, const char* reason, bool close)
{
    std::string body = std::to_string(code) + " " + reason + "\n";
    return "HTTP/1.1 " + std::to_string(code) + " " + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body;
}

bool equalsNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// True when a header line of the head names "Connection: close".
bool asksToClose(const std::string& head)
{
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos && pos + 2 < head.size()) {
        size_t end = head.find("\r\n", pos + 2);
        const std::string line = head.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && equalsNoCase(line.substr(0, colon), "connection")) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t") + 1);
            if (equalsNoCase(value, "close")) return true;
        }
        pos = end;
    }
    return false;
}
} // namespace

UpdateHttpService::UpdateHttpService(UpdateBundle bundle)
    : _bundle(std::move(bundle))
{
}

bool UpdateHttpService::hasRequest(const ServerConnection& connection)
{
    return connection.input.find(kHeadEnd) != std::string::npos;
}

std::string UpdateHttpService::headTooLarge()
{
    return status(431, "Request Header Fields Too Large", true);
}

void UpdateHttpService::answer(ServerConnection& connection, std::string* response)
{
    const size_t end = connection.input.find(kHeadEnd);
    const std::string head = connection.input.substr(0, end);
    connection.input.erase(0, end + sizeof kHeadEnd - 1);

    const std::string requestLine = head.substr(0, head.find("\r\n"));
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string::npos || requestLine.find(' ', sp2 + 1) != std::string::npos) {
        cocos2d::log("client %llu (update): request line not understood: closing",
                     clientId(connection));
        connection.closeWhenFlushed = true;
        *response = status(400, "Bad Request", true);
        return;
    }
    const std::string method = requestLine.substr(0, sp1);
    const std::string path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = requestLine.substr(sp2 + 1);
    const bool close = version != "HTTP/1.1" || asksToClose(head);
    if (close) connection.closeWhenFlushed = true;
    if (method != "GET") {
        *response = status(405, "Method Not Allowed", close);
        return;
    }
    const size_t prefix = std::strlen(kPathPrefix);
    const std::string* file =
        path.compare(0, prefix, kPathPrefix) == 0 ? _bundle.file(path.substr(prefix)) : nullptr;
    if (!file) {
        cocos2d::log("client %llu (update): no file for the requested path", clientId(connection));
        *response = status(404, "Not Found", close);
        return;
    }
    *response = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                std::to_string(file->size()) + (close ? "\r\nConnection: close" : "") + "\r\n\r\n";
    *response += *file;
}

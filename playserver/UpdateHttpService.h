// The update server's HTTP/1.1: GET of the files of the update bundle below the path prefix
// of the update address ("/update"), answered with their exact Content-Length. Request heads
// are read only up to a size limit; anything but a GET of a served key gets an error status.
#pragma once
#include <string>

#include "UpdateBundle.h"

struct ServerConnection;

class UpdateHttpService {
public:
    static constexpr const char* kPathPrefix = "/update";
    static constexpr size_t kMaxHeadBytes = 8192;

    explicit UpdateHttpService(UpdateBundle bundle);

    // True when the connection's input holds a whole request head.
    static bool hasRequest(const ServerConnection& connection);
    // Answers the first request head of the input and takes it out. The connection is marked
    // to close after the answer when the request asked for it or was not understood.
    void answer(ServerConnection& connection, std::string* response);
    // A response for a head that grew past the limit without ending.
    static std::string headTooLarge();

    const UpdateBundle& bundle() const { return _bundle; }

private:
    UpdateBundle _bundle;
};

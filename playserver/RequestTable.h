// The play server's table of contents: one line per request id names the service that takes
// it, the message class and the handler. The table parses the body once; a handler only ever
// sees a parsed, complete message.
#pragma once
#include <string>

#include "ServerConnection.h"

class PlayServer;

struct RequestEntry {
    int msgId;
    ServiceKind service;
    // False when the body does not parse (the handler is not called).
    bool (*handle)(PlayServer& server, ServerConnection& connection, const std::string& body);
};

class RequestTable {
public:
    // nullptr when the service takes no request with that id.
    static const RequestEntry* find(ServiceKind service, int msgId);
};

// The play server's table of contents: one row per request names the port that takes it and
// the service's handler, and the id comes from the handler's message class (the schema
// catalogue), so a row can never pair an id with another id's class. The body is parsed once,
// here; a handler only ever sees a parsed, complete message. The rows are in RequestTable.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "PlayServices.h"
#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"
#include "ServerConnection.h"

struct RequestEntry {
    int msgId = 0;
    ServiceKind port = ServiceKind::Game;
    const char* name = "?"; // the message class, for log lines
    // False when the body does not parse (the handler is not called).
    std::function<bool(PlayServices& services, ServerConnection& connection, const std::string& body)> handle;
};

class RequestTable {
public:
    template <class Message, class Service>
    static RequestEntry entry(ServiceKind port, void (Service::*handler)(ServerConnection&, const Message&))
    {
        RequestEntry e;
        const ProtocolClassInfo* info = ProtocolCatalog::FindByTypeName(Message::default_instance().GetTypeName());
        e.msgId = info ? info->id : 0;
        e.name = info ? info->typeName : "?";
        e.port = port;
        e.handle = [handler](PlayServices& services, ServerConnection& connection, const std::string& body) {
            Message message;
            if (!ProtocolCodec::Parse(body, &message)) return false;
            (services.get<Service>().*handler)(connection, message);
            return true;
        };
        return e;
    }

    // Rows without an id (a class outside the catalogue) and a second row for a port and id
    // are left out with a log line.
    explicit RequestTable(std::vector<RequestEntry> entries);

    // The play server's rows.
    static const RequestTable& instance();

    // nullptr when the port takes no request with that id.
    const RequestEntry* find(ServiceKind port, int msgId) const;
    const std::vector<RequestEntry>& entries() const { return _entries; }

private:
    std::vector<RequestEntry> _entries;
};

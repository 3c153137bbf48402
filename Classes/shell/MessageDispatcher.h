// The frame of the message dispatcher: a table of contents with one entry per message id. A wire
// entry names the message class and one handler; the body is parsed here, once, before any
// handler runs, and a body that does not parse or lacks a required field is logged with its id
// and dropped; an id-only entry names an id whose body is never read. A local entry names a LocalNetEvent and its handler; it takes only records the
// client pushed itself, so a server can never fake one. Ids without an entry are ignored.
// The game's table is Classes/DispatchTable.cpp; the handlers live with the subsystems they feed.
#pragma once
#include <string>
#include <vector>

#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"

struct _NetPacketInfo;

class MessageDispatcher {
public:
    struct Entry {
        int msgId = 0;
        bool local = false;
        const char* name = ""; // the class or event name, for log lines
        bool bodyIgnored = false; // an id-only entry: no body is read, so none is ever dropped
        // Parses (wire entries) and calls the handler.
        void (*run)(const Entry& self, const _NetPacketInfo& record) = nullptr;
        void (*handler)() = nullptr; // the handler, its type known to run
    };

    // A wire message: the id is the class's own (from the schema catalogue), so an entry can
    // never pair an id with another id's class.
    template <class Message>
    static Entry wire(void (*handler)(const Message&))
    {
        Entry entry;
        const ProtocolClassInfo* info = ProtocolCatalog::FindByTypeName(Message::default_instance().GetTypeName());
        entry.msgId = info ? info->id : 0;
        entry.name = info ? info->typeName : "?";
        entry.handler = reinterpret_cast<void (*)()>(handler);
        entry.run = [](const Entry& self, const _NetPacketInfo& record) {
            Message message;
            if (!parseBody(self, record, &message)) return;
            reinterpret_cast<void (*)(const Message&)>(self.handler)(message);
        };
        return entry;
    }
    // A wire message whose body the client never reads: the id comes from the class as above,
    // and the record reaches the handler whatever its body holds (an empty one included).
    template <class Message>
    static Entry idOnly(void (*handler)())
    {
        Entry entry;
        const ProtocolClassInfo* info = ProtocolCatalog::FindByTypeName(Message::default_instance().GetTypeName());
        entry.msgId = info ? info->id : 0;
        entry.name = info ? info->typeName : "?";
        entry.handler = handler;
        entry.bodyIgnored = true;
        entry.run = [](const Entry& self, const _NetPacketInfo&) { self.handler(); };
        return entry;
    }
    // A local event, handled with its record (events 4 and 5 read the body and the arg).
    static Entry local(int eventId, const char* name, void (*handler)(const _NetPacketInfo&));

    // Entries with an id of 0 (a class outside the catalogue) or a second entry for an id are
    // refused with a log line.
    explicit MessageDispatcher(std::vector<Entry> entries);

    // Hands the record to its entry; nothing for an id without one.
    void dispatch(const _NetPacketInfo& record) const;
    // The entry that would take the record, or null.
    const Entry* find(int msgId, bool local) const;
    const std::vector<Entry>& entries() const { return _entries; }

private:
    static bool parseBody(const Entry& self, const _NetPacketInfo& record, google::protobuf::MessageLite* message);

    std::vector<Entry> _entries; // sorted by (msgId, local)
};

/*
 * Keeps the handler entries in a vector sorted by message id and local flag, and finds the one for
 * a record by binary search. The constructor filters and sorts the entries; dispatch then looks up
 * the record's id and flag and calls the entry's run function, which restores the handler's real
 * type. Entries made by wire pass through parseBody first, so their handlers get only messages
 * that parsed.
 */
#include "shell/MessageDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "net/_NetPacketInfo.h"

namespace {
bool before(const MessageDispatcher::Entry& a, int msgId, bool local)
{
    // With equal ids the wire entry sorts before the local one, so wire 5 and local 5 can both
    // have a handler.
    return a.msgId != msgId ? a.msgId < msgId : a.local < local;
}
} // namespace

MessageDispatcher::Entry MessageDispatcher::local(int eventId, const char* name, void (*handler)(const _NetPacketInfo&))
{
    Entry entry;
    entry.msgId = eventId;
    entry.local = true;
    entry.name = name;
    // A function pointer may be stored as another function type but must be called through its
    // own, so the cast in run has to match this signature exactly.
    entry.handler = reinterpret_cast<void (*)()>(handler);
    entry.run = [](const Entry& self, const _NetPacketInfo& record) {
        reinterpret_cast<void (*)(const _NetPacketInfo&)>(self.handler)(record);
    };
    return entry;
}

MessageDispatcher::MessageDispatcher(std::vector<Entry> entries)
{
    for (const Entry& entry : entries) {
        if (entry.msgId <= 0 || !entry.run) {
            cocos2d::log("dispatch table: entry %s has no message id, left out", entry.name);
            continue;
        }
        // The first entry for an id and flag wins. This search is valid during filling because
        // each insert keeps the vector sorted.
        if (find(entry.msgId, entry.local)) {
            cocos2d::log("dispatch table: a second entry for %s %d, left out", entry.local ? "event" : "message",
                         entry.msgId);
            continue;
        }
        auto at = std::lower_bound(_entries.begin(), _entries.end(), entry,
                                   [](const Entry& a, const Entry& b) { return before(a, b.msgId, b.local); });
        _entries.insert(at, entry);
    }
}

const MessageDispatcher::Entry* MessageDispatcher::find(int msgId, bool local) const
{
    auto at = std::lower_bound(_entries.begin(), _entries.end(), msgId,
                               [local](const Entry& a, int id) { return before(a, id, local); });
    // lower_bound may stop at a later entry: with ids 3 and 7, a search for 5 lands on 7, so both
    // fields are compared again.
    return at != _entries.end() && at->msgId == msgId && at->local == local ? &*at : nullptr;
}

void MessageDispatcher::dispatch(const _NetPacketInfo& record) const
{
    if (const Entry* entry = find(record.msgId, record.local)) entry->run(*entry, record);
}

bool MessageDispatcher::parseBody(const Entry& self, const _NetPacketInfo& record,
                                  google::protobuf::MessageLite* message)
{
    if (ProtocolCodec::Parse(record.body, message)) return true;
    // Never the body itself: it may carry an account's name, password or open id.
    cocos2d::log("message %d (%s) dropped: its %zu-byte body does not parse or lacks a required field",
                 self.msgId, self.name, record.body.size());
    return false;
}

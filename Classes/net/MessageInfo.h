// The recent chat lines, newest first, shown by the chat box and the chat window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

struct _MessageInfo {
    int32_t kind = 0; // the channel: 1 world, 4 friend, 5 room
    std::string name; // the sender
    std::string text;
};

constexpr size_t kRecentChatLimit = 15;
extern std::list<_MessageInfo> recentChatList;

// Puts the line at the front; when the list is full the oldest line goes first.
void addRecentChatMessage(const _MessageInfo& message);

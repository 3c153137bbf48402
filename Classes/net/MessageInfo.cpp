/*
 * Trims before inserting, so an add leaves at most 15 lines.
 */
#include "net/MessageInfo.h"

std::list<_MessageInfo> recentChatList;

void addRecentChatMessage(const _MessageInfo& message)
{
    while (recentChatList.size() >= kRecentChatLimit) recentChatList.pop_back();
    recentChatList.push_front(message);
}

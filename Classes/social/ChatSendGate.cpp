/*
 * Judges one press of the send button by the time since the last attempt, the text and the
 * channel; the order of the tests decides which outcome is given when several would fit.
 */
#include "social/ChatSendGate.h"

#include "tables/TablesManager.h"

int64_t lastChatSendTime = 0;

namespace {
Clock& chatClock()
{
    static Clock clock;
    return clock;
}
} // namespace

void ChatSendGate::setClock(Clock clock) { chatClock() = std::move(clock); }
const Clock& ChatSendGate::clock() { return chatClock(); }

ChatSendGate::Outcome ChatSendGate::attempt(const std::string& text, int channelKind)
{
    const int64_t now = chatClock().wallSeconds();
    // After an attempt at second 100, one at 103 is refused and one at 104 goes on.
    if (now - lastChatSendTime < kGapSeconds) return Outcome::kTooFast;
    lastChatSendTime = now;
    if (text.empty()) return Outcome::kEmpty;
    if (channelKind == kSystemChannel) return Outcome::kSystem;
    if (TablesManager::getInstance()->HasChatKeyWord(text)) return Outcome::kKeyWord;
    return Outcome::kSend;
}

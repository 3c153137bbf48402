// What the chat window's send button does with a line, without drawing: the 4-second gap
// between attempts (process-wide, on the injected clock; an attempt that sends nothing still
// counts), then the channel and the key words of minganci.csv.
#pragma once
#include <cstdint>
#include <string>

#include "common/Clock.h"

// The whole seconds of the last send attempt; 0 at start.
extern int64_t lastChatSendTime;

class ChatSendGate {
public:
    static constexpr int64_t kGapSeconds = 4;
    static constexpr int kSystemChannel = 2;

    enum class Outcome {
        kTooFast,    // refused: "SentTooFrequently", the input keeps its text
        kSend,       // goes to the server; the input is emptied
        kEmpty,      // nothing sent, the input emptied
        kSystem,     // the system channel takes no lines from players
        kKeyWord,    // a key word somewhere in the text
    };

    // The clock every chat window reads; the system's until set.
    static void setClock(Clock clock);
    static const Clock& clock();

    // Decides for a press of the send button now, and moves the last attempt's time unless
    // refused for speed.
    static Outcome attempt(const std::string& text, int channelKind);
};

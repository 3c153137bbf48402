// The battle tool's script: what reaches the battle at which frame. One line per entry, the
// harness frame first; "#" starts a comment.
//   F event KIND SEAT X Y [value=N] [seq=N] [low=N] [facing=N] [args=A,B,...]   a relayed event (1040)
//   F start-ack RESULT                    the start handshake's answer (5001)
//   F report-ack RESULT [lost=S,S,...]    the report's answer (2525), one entry per seated player
//   F step-sync KIND SEAT X Y             a position correction (1052)
//   F damage SEAT AMOUNT                  a hit on that seat's tank, as a contact deals it
//   F place-monster INDEX COLUMN ROW      a level monster on the map, as its spawn puts it
//   F kill-monster INDEX                  that monster destroyed
#pragma once
#include <string>
#include <vector>

class BattleHarness;

class BattleScript {
public:
    struct Entry {
        int frame = 0;
        std::string verb;
        std::vector<std::string> words; // after the verb
    };

    // false with *error naming the line for a line that does not read.
    bool parse(const std::string& text, std::string* error);
    // Hands every entry to the harness for its frame.
    void schedule(BattleHarness& harness) const;
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

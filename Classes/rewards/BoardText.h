// A leaderboard text as the server sends it: one player a line (line feed), fields split by
// commas; field 1 the name, field 2 not shown, fields 3 and 4 the two value columns. The line's
// position is the rank; an empty line ends the board. The text is outside input: the board
// keeps what parses and drops the rest (lines past kMaxLines, fields past the fourth, field
// texts past kMaxFieldBytes).
#pragma once
#include <string>
#include <vector>

#include "cocos2d.h"

class BoardText {
public:
    static constexpr size_t kMaxLines = 100;
    static constexpr size_t kMaxFieldBytes = 32;

    struct Line {
        std::string name;
        std::string first;  // field 3
        std::string second; // field 4
    };

    static std::vector<Line> parse(const std::string& text);
    // The colour of a rank's labels: 1 red, 2 and 3 blue, 4 to 10 green, the rest pale yellow.
    static cocos2d::Color3B rankColour(int rank);
};

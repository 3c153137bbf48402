#include "rewards/BoardText.h"

namespace {
// A field cut to the limit, never inside a UTF-8 sequence.
std::string capped(const std::string& text, size_t from, size_t to)
{
    size_t end = to;
    if (end - from > BoardText::kMaxFieldBytes) {
        end = from + BoardText::kMaxFieldBytes;
        while (end > from && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return text.substr(from, end - from);
}
} // namespace

std::vector<BoardText::Line> BoardText::parse(const std::string& text)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size() && lines.size() < kMaxLines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end == start) break; // an empty line ends the board
        std::string* fields[4] = {nullptr, nullptr, nullptr, nullptr};
        Line line;
        fields[0] = &line.name;
        fields[2] = &line.first;
        fields[3] = &line.second;
        size_t from = start;
        for (int f = 0; f < 4 && from <= end; ++f) {
            size_t comma = text.find(',', from);
            // The fourth field runs to the next comma too: what follows it is dropped.
            if (comma == std::string::npos || comma > end) comma = end;
            if (fields[f]) *fields[f] = capped(text, from, comma);
            from = comma + 1;
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

cocos2d::Color3B BoardText::rankColour(int rank)
{
    if (rank == 1) return cocos2d::Color3B(252, 27, 33);
    if (rank == 2 || rank == 3) return cocos2d::Color3B(15, 204, 245);
    if (rank >= 4 && rank <= 10) return cocos2d::Color3B(97, 190, 114);
    return cocos2d::Color3B(248, 250, 179);
}

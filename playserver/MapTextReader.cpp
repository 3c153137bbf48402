/*
 * Checks a map text strictly and turns it into a grid of obstacle ids. One position moves from the
 * two counts over the name to the cells, and the exact size test before the grid is what lets the
 * loop index the text without further bounds tests. The result is built aside and moved to the
 * caller at the very end.
 */
#include "MapTextReader.h"

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A count of one or two digits at *pos followed by a comma; -1 otherwise.
int readCount(const std::string& text, size_t* pos)
{
    int value = 0;
    size_t digits = 0;
    // Stopping after three digits keeps value small however long the run is. "26," gives 26 with
    // *pos behind the comma; "126," gives -1.
    while (*pos < text.size() && isDigit(text[*pos]) && digits < 3) {
        value = value * 10 + (text[*pos] - '0');
        ++*pos;
        ++digits;
    }
    if (digits == 0 || digits > 2 || *pos >= text.size() || text[*pos] != ',') return -1;
    ++*pos;
    return value;
}

// A picture file name: letters, digits, '_', '-' and '.', never "..".
bool plainName(const std::string& name)
{
    if (name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}
} // namespace

bool MapTextReader::read(const std::string& text, const KnownObstacle& known, Map* map, std::string* why)
{
    if (text.size() > kMaxTextBytes) {
        *why = "the text is " + std::to_string(text.size()) + " bytes, more than a map's " + std::to_string(kMaxTextBytes);
        return false;
    }
    size_t pos = 0;
    const int columns = readCount(text, &pos);
    const int rows = columns < 0 ? -1 : readCount(text, &pos);
    if (columns < 1 || columns > kMaxSide || rows < 1 || rows > kMaxSide) {
        *why = "the first line does not begin with two counts of 1 to 26";
        return false;
    }
    const size_t nameEnd = text.find(',', pos);
    const size_t lineEnd = text.find('\n', pos);
    // The first comma after the counts must stand right before the first line break. A missing
    // line break fails too, since npos cannot equal nameEnd + 1.
    if (nameEnd == std::string::npos || lineEnd != nameEnd + 1) {
        *why = "the first line does not end with the name and a comma";
        return false;
    }
    Map result;
    result.columns = columns;
    result.rows = rows;
    result.name = text.substr(pos, nameEnd - pos);
    if (result.name.size() > kMaxNameLength || !plainName(result.name)) {
        *why = "the picture name is no plain file name";
        return false;
    }
    pos = lineEnd + 1;
    // Three columns make lines of 3 * 4 + 1 = 13 bytes, so two rows need exactly 26. pos is at
    // most the text's size here, so the subtraction below cannot wrap.
    const size_t lineLength = size_t(columns) * 4 + 1;
    if (text.size() - pos != size_t(rows) * lineLength) {
        *why = "the grid is not " + std::to_string(rows) + " lines of " + std::to_string(columns) + " items";
        return false;
    }
    result.cells.reserve(size_t(columns) * size_t(rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column, pos += 4) {
            if (!isDigit(text[pos]) || !isDigit(text[pos + 1]) || !isDigit(text[pos + 2]) || text[pos + 3] != ',') {
                *why = "line " + std::to_string(row + 2) + " holds an item that is not three digits and a comma";
                return false;
            }
            const int id = (text[pos] - '0') * 100 + (text[pos + 1] - '0') * 10 + (text[pos + 2] - '0');
            // 0 is an empty cell and is not looked up; when known holds no function, every other
            // id is refused.
            if (id > 255 || (id != 0 && !(known && known(id)))) {
                *why = "line " + std::to_string(row + 2) + " names obstacle " + std::to_string(id) + ", which no row holds";
                return false;
            }
            result.cells.push_back(id);
        }
        if (text[pos] != '\n') {
            *why = "line " + std::to_string(row + 2) + " does not end after its items";
            return false;
        }
        ++pos;
    }
    *map = std::move(result);
    return true;
}

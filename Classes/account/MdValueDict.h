// Reader of the update's md5 lists: lines of "value|key", ";" comments, "\n" or "\r\n" endings.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class MdValueDict {
public:
    // Adds the file's entries to what the containers hold: the map keeps the first value of a key,
    // the vector gets every key in file order, repeats included. A line without a key (a blank
    // line, a line without "|") is skipped: it names no file. 0 when read, -1 when the file cannot
    // be opened (the containers are then untouched).
    int LoadMapFile(std::map<std::string, std::string>* values, std::vector<std::string>* keys,
                    const char* path);

    // The same from an open stream (left open), for lists that are not files.
    int LoadMapStream(std::map<std::string, std::string>* values, std::vector<std::string>* keys,
                      FILE* file);

    // One line as read from the file (line end included); false for a comment or a line without a
    // key. Split out so the grammar can be tested and fuzzed without files.
    static bool parseLine(const std::string& line, std::string* key, std::string* value);

    // List text made safe for a log line: control bytes become "?".
    static std::string printable(const std::string& text);
};

// The random role names of the role screen: name.csv gives two lists of parts, the text before
// the first comma of each line and the text after it up to the next comma, and a name is one
// part of each joined by "的".
//
// The file is read as it stands: no header is skipped and no encoding converted. Line ends are
// not part of a name, so they are cut from both parts before a part is kept; a first part must
// not be empty, a second part must have at least 3 bytes (one CJK character, not one or two
// ASCII letters).
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <string>

class RoleNameParts {
public:
    static constexpr int kLineBytes = 1024;
    static constexpr size_t kSecondPartMinBytes = 3;

    // The lines of the file, added to the lists; false when it cannot be opened.
    bool loadFile(const std::string& path);
    // Reads the stream to its end (left open). A line longer than 1023 bytes goes on as the
    // next line, as the file is read in pieces of that size.
    void loadStream(FILE* file);
    void addLine(std::string line);

    // first + "的" + second, each drawn on its own with index = count x random / 2^31 from
    // random numbers in 0..2^31-1 (rand()); an empty list gives an empty part.
    std::string makeRandomName(const std::function<int()>& random) const;

    const std::map<int, std::string>& firstParts() const { return _first; }
    const std::map<int, std::string>& secondParts() const { return _second; }

private:
    std::map<int, std::string> _first;
    std::map<int, std::string> _second;
};

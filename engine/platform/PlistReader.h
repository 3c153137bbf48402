// Reads XML property lists (sprite sheets, particle systems) into Values.
// Property lists may come from the downloaded resource tree, so they are treated as hostile:
// a malformed or oversized document gives an empty result and a log line, never a crash.
#pragma once
#include <cstddef>
#include <string>

#include "base/Value.h"

namespace cocos2d {

class PlistReader {
public:
    // The root <dict> of the document; empty (and *error set) when the document is not a
    // well-formed property list whose root is a dictionary.
    static ValueMap readMap(const char* data, size_t size, std::string* error = nullptr);
    // The root <array>, likewise.
    static ValueVector readVector(const char* data, size_t size, std::string* error = nullptr);

    // Files resolved through FileUtils; the failure is logged with the file name.
    static ValueMap readMapFromFile(const std::string& filename);

    // Nesting deeper than this is refused (guards the reader's recursion).
    static constexpr int kMaxDepth = 32;
};

} // namespace cocos2d

// Small text helpers shared by every screen and by the table reader.
#pragma once
#include <cstddef>
#include <string>

// "%d" of the value.
std::string intToString(int value);
// "%lld" of the value (the smallest one gives its sign and all 19 digits).
std::string int64ToString(long long value);

// atoi semantics (leading blanks, optional sign, digits up to the first non-digit, 0 when
// there are none), except that a value beyond the int range is clamped instead of being
// undefined: table texts are downloaded and may hold anything.
int stringToInt(const std::string& text);
int stringToInt(const char* text, size_t length);

// True when the text is an integer in canonical decimal form ("12", "0", "-5"; not "012",
// "+1", " 7", "-0", "7\n") that fits an int. The row-id test of the table reader.
bool isIntegerString(const std::string& text);
// The same test over a byte range; on success stores the value.
bool isIntegerString(const char* text, size_t length, int* value);

// The text with every control byte shown as '?', for a log line that came from outside input
// (a line break in a hostile name must not start a forged line).
std::string printableText(const std::string& text);

// Returns the text before the first separator and leaves the text after it in rest;
// without a separator returns the whole text and empties rest.
std::string splitFirst(std::string& rest, char separator);

// iconv conversion into a caller buffer. The buffer is zero-filled first and never written
// past outCapacity; on a stop (bad sequence, no room) it holds what was converted before it
// and the result is -1, otherwise 0.
int convertCharset(const char* fromCharset, const char* toCharset, const char* in, size_t inLength,
                   char* out, size_t outCapacity);
int utf8FromGB18030(const char* in, size_t inLength, char* out, size_t outCapacity);


// At most maxBytes of the text, cut back to the start of a UTF-8 character so no half character
// is kept (names and chat lines from outside are cut this way before they are stored or shown).
std::string utf8Prefix(const std::string& text, size_t maxBytes);

/*
 * Converts integers to and from text, cleans, splits and cuts strings, and changes their encoding
 * through iconv. The two integer readers treat bad input differently: stringToInt takes the digits
 * it finds and clamps, while isIntegerString accepts only the form intToString writes. No function
 * keeps state between calls.
 */
#include "common/StringHelpers.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <iconv.h>


std::string intToString(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%d", value);
    return buf;
}

std::string int64ToString(long long value)
{
    char buf[50];
    std::snprintf(buf, sizeof(buf), "%lld", value);
    return buf;
}

int stringToInt(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps a long run of digits from overflowing the long long. 2147483648
        // itself does not stop the loop, because with a minus sign it is INT_MIN, a valid result.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int stringToInt(const std::string& text)
{
    // strlen ends the text at its first zero byte. isIntegerString passes size() instead, so there
    // an embedded zero byte makes the test fail.
    return stringToInt(text.c_str(), std::strlen(text.c_str()));
}

bool isIntegerString(const char* text, size_t length, int* value)
{
    size_t i = 0;
    bool negative = false;
    if (length > 0 && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // At most ten digits are let through below, so v stays under 10^10 and the int range can be
    // tested after the loop.
    size_t digits = length - i;
    // "0" alone, or a non-zero first digit; "-0" is not the form of any value.
    if (digits == 0 || digits > 10) return false;
    if (text[i] == '0' && (digits > 1 || negative)) return false;
    long long v = 0;
    for (; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    if (value) *value = static_cast<int>(v);
    return true;
}

bool isIntegerString(const std::string& text)
{
    return isIntegerString(text.data(), text.size(), nullptr);
}

std::string printableText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    return out;
}

// An empty result does not mean the text is used up: ",b" split at ',' returns "" and leaves "b".
// "b" and "b," both return "b" and leave nothing, so a trailing separator goes unseen.
std::string splitFirst(std::string& rest, char separator)
{
    size_t at = rest.find(separator);
    std::string head;
    if (at == std::string::npos) {
        head.swap(rest);
        rest.clear();
    } else {
        head = rest.substr(0, at);
        rest.erase(0, at + 1);
    }
    return head;
}

int convertCharset(const char* fromCharset, const char* toCharset, const char* in, size_t inLength,
                   char* out, size_t outCapacity)
{
    if (out && outCapacity) std::memset(out, 0, outCapacity);
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLength;
    char* dst = out;
    size_t dstLeft = outCapacity;
    // iconv adds no terminator. The zero fill supplies one only when the result is shorter than
    // outCapacity; a result that fills the buffer exactly still returns 0.
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    return (r == static_cast<size_t>(-1) || srcLeft != 0) ? -1 : 0;
}

int utf8FromGB18030(const char* in, size_t inLength, char* out, size_t outCapacity)
{
    return convertCharset("GB18030", "UTF-8", in, inLength, out, outCapacity);
}


std::string utf8Prefix(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes) return text;
    // text[n] is the first byte dropped. If it is a continuation byte, the cut falls inside a
    // character: for the bytes C3 A9 and a limit of 1, n goes back to 0 and the result is empty.
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Texts kept in fixed-size char arrays of the records and globals. One function per policy for
// a text longer than its array:
//   setFixedText      cuts it (a text that fills the array has no terminator, so such arrays
//                     are only ever read through fixedText, never as C strings);
//   setFixedTextUtf8  cuts it at a character boundary and keeps a terminator;
//   setFixedTextWhole refuses it: a cut host, address or key would name something else.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// Zero-fills the array, then copies the first maxBytes bytes of the text at most. Pass N - 1 to
// keep a terminator.
template <size_t N>
void setFixedText(char (&dest)[N], const std::string& text, size_t maxBytes = N)
{
    std::memset(dest, 0, N);
    size_t n = text.size();
    if (maxBytes > N) maxBytes = N;
    if (n > maxBytes) n = maxBytes;
    std::memcpy(dest, text.data(), n);
}

// Zero-fills the array and copies at most N - 1 bytes, backing off over UTF-8 continuation
// bytes at the cut so no half character is left.
template <size_t N>
void setFixedTextUtf8(char (&dest)[N], const std::string& text)
{
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memset(dest, 0, N);
    std::memcpy(dest, text.data(), n);
}

// Copies the whole text and a terminator. false, and the array left as it was, when the text
// does not fit.
template <size_t N>
bool setFixedTextWhole(char (&dest)[N], const std::string& text)
{
    if (text.size() >= N) return false;
    std::memset(dest, 0, N);
    std::memcpy(dest, text.data(), text.size());
    return true;
}

// The text up to the first zero byte, or the whole array when it holds none.
template <size_t N>
std::string fixedText(const char (&src)[N])
{
    const void* end = std::memchr(src, 0, N);
    return std::string(src, end ? static_cast<size_t>(static_cast<const char*>(end) - src) : N);
}

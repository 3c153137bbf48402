// Texts kept in fixed-size char arrays of the player record. A text that fills its array has
// no terminator, so such arrays are only ever read through fixedText, never as C strings.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// Zero-fills the array, then copies the first maxBytes bytes of the text at most (longer text
// is cut). Pass N - 1 to keep a terminator.
template <size_t N>
void setFixedText(char (&dest)[N], const std::string& text, size_t maxBytes = N)
{
    std::memset(dest, 0, N);
    size_t n = text.size();
    if (maxBytes > N) maxBytes = N;
    if (n > maxBytes) n = maxBytes;
    std::memcpy(dest, text.data(), n);
}

// The text up to the first zero byte, or the whole array when it holds none.
template <size_t N>
std::string fixedText(const char (&src)[N])
{
    const void* end = std::memchr(src, 0, N);
    return std::string(src, end ? static_cast<size_t>(static_cast<const char*>(end) - src) : N);
}

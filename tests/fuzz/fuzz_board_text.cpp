// The leaderboard texts of the server's reply: any bytes give at most the line limit, fields
// within their byte limit, none holding a comma or a line break.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "rewards/BoardText.h"

namespace {
void checkField(const std::string& field)
{
    if (field.size() > BoardText::kMaxFieldBytes) std::abort();
    if (field.find(',') != std::string::npos || field.find('\n') != std::string::npos) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = BoardText::parse(text);
    if (lines.size() > BoardText::kMaxLines) std::abort();
    for (const BoardText::Line& line : lines) {
        checkField(line.name);
        checkField(line.first);
        checkField(line.second);
    }
    return 0;
}

/*
 * Collects name parts from comma-separated lines into two lists and joins one random part of each.
 * Both maps use the keys 0, 1, 2 and so on without gaps, because a part is stored under the
 * current size of its map, and pick() relies on this to turn a random number into a key.
 */
#include "login/RoleNameParts.h"

#include "common/RegularFile.h"

namespace {
std::string withoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

const std::string& pick(const std::map<int, std::string>& parts, int random)
{
    static const std::string none;
    if (parts.empty()) return none;
    // The mask drops the sign bit, so the share stays below 1 and the index below the count: with
    // 4 parts, 0x40000000 gives 0.5 and key 2.
    const double share = static_cast<double>(static_cast<unsigned>(random) & 0x7fffffffu) / 2147483648.0;
    const auto it = parts.find(static_cast<int>(static_cast<double>(parts.size()) * share));
    return it == parts.end() ? none : it->second;
}
} // namespace

bool RoleNameParts::loadFile(const std::string& path)
{
    FILE* file = openRegularFile(path);
    if (!file) return false;
    loadStream(file);
    std::fclose(file);
    return true;
}

void RoleNameParts::loadStream(FILE* file)
{
    char line[kLineBytes];
    while (std::fgets(line, sizeof line, file)) addLine(line);
}

void RoleNameParts::addLine(std::string line)
{
    const size_t comma = line.find(',');
    const std::string first = withoutLineEnd(line.substr(0, comma));
    if (!first.empty()) _first.emplace(static_cast<int>(_first.size()), first);
    // A line without a comma still adds its first part.
    if (comma == std::string::npos) return;
    const size_t end = line.find(',', comma + 1);
    const std::string second = withoutLineEnd(line.substr(comma + 1, end == std::string::npos ? end : end - comma - 1));
    if (second.size() >= kSecondPartMinBytes) _second.emplace(static_cast<int>(_second.size()), second);
}

std::string RoleNameParts::makeRandomName(const std::function<int()>& random) const
{
    const std::string& first = pick(_first, random());
    const std::string& second = pick(_second, random());
    return first + "的" + second;
}

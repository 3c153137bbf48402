/*
 * Works on the text of names and paths alone, without consulting the file system.
 */
#include "platform/RelativeName.h"

namespace cocos2d {

bool isPlainRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/') return false;
    // For "a/b" start goes 0, 2, then 4, past the size, which ends the loop.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace cocos2d

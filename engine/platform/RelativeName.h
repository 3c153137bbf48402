// Texture names that a sprite sheet or a particle list gives: looked up beside the list, which
// may have been downloaded, so a name must not lead anywhere else.
#pragma once
#include <string>

namespace cocos2d {

// Not empty, not absolute, no ".." segment ("spark..png" is an ordinary file name).
bool isPlainRelativeName(const std::string& name);
// The folder part of a path with its trailing "/", or "" for a bare name.
std::string directoryOf(const std::string& path);

} // namespace cocos2d

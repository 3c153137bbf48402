#include "net/PlayerFriendInfo.h"

#include "common/FixedText.h"
#include "common/StringHelpers.h"

// Cut on a character boundary: a name cut inside a character would show a broken glyph.
void _PlayerFriendInfo::setName(const std::string& text) { setFixedText(name, utf8Prefix(text, kNameSize)); }
std::string _PlayerFriendInfo::getName() const { return fixedText(name); }

#include "net/PlayerFriendInfo.h"

#include "common/FixedText.h"

void _PlayerFriendInfo::setName(const std::string& text) { setFixedText(name, text); }
std::string _PlayerFriendInfo::getName() const { return fixedText(name); }

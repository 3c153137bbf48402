/*
 * Copies the mail texts into their fixed arrays through setFixedText and reads them back through
 * fixedText, so both helpers must agree on how full and short texts are stored.
 */
#include "net/PlayerMailInfo.h"

#include "common/FixedText.h"

void _PlayerMailInfo::setTitle(const std::string& text) { setFixedText(title, text); }
void _PlayerMailInfo::setBody(const std::string& text) { setFixedText(body, text); }
void _PlayerMailInfo::setSender(const std::string& text) { setFixedText(sender, text); }
std::string _PlayerMailInfo::getTitle() const { return fixedText(title); }
std::string _PlayerMailInfo::getBody() const { return fixedText(body); }
std::string _PlayerMailInfo::getSender() const { return fixedText(sender); }

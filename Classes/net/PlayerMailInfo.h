// One mail slot of the player record. The texts are the raw bytes of the server's fields, cut
// to their widths; a text as wide as its array has no terminator, so read them through the
// getters.
#pragma once
#include <cstdint>
#include <string>

struct _PlayerMailInfo {
    static constexpr size_t kTitleSize = 16;
    static constexpr size_t kBodySize = 64;
    static constexpr size_t kSenderSize = 16;

    int32_t mailId = 0;
    char title[kTitleSize] = {};
    int32_t giftKind = 0; // friend gift: 1 weapon, 2 skill, 3 item, 4 outfit
    int32_t giftId = 0;   // the weapon, skill or item given, or the award row of a system gift
    int32_t amount = 0;   // gems of a system gift, items of an item gift
    int32_t mailKind = 0; // 1 friend gift, 2 system gift, 3 system message
    int32_t state = 0;    // 0 empty; 1 not yet received; above 1 received
    char body[kBodySize] = {};
    char sender[kSenderSize] = {};

    void setTitle(const std::string& text);
    void setBody(const std::string& text);
    void setSender(const std::string& text);
    std::string getTitle() const;
    std::string getBody() const;
    std::string getSender() const;
};

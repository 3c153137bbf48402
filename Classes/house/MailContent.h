// What the mail box shows of one mail slot, without drawing: the list label, the detail text, the
// gift icons (picture word and count, in the order they are laid out) and whether the receive
// button may ask for it. Reads the tables for the icons; the window only lays them out.
#pragma once
#include <string>
#include <vector>

#include "net/PlayerMailInfo.h"

class MailContent {
public:
    enum Kind : int { kFriendGift = 1, kSystemGift = 2, kSystemMessage = 3 };
    enum State : int { kEmpty = 0, kNotReceived = 1 };

    struct Icon {
        std::string image; // the row's picture word, without ".png"
        int count = 1;
    };

    // "好友赠送", "系统赠送", "系统消息" by kind; "" for any other kind.
    static std::string kindLabel(int mailKind);
    static std::string detailText(const _PlayerMailInfo& mail);
    // Rows the tables lack and empty picture words give no icon.
    static std::vector<Icon> giftIcons(const _PlayerMailInfo& mail);
    // Listed: any positive state.
    static bool isShown(const _PlayerMailInfo& mail) { return mail.state > kEmpty; }
    // A listed mail whose gift was taken (kept by the server after its receive).
    static bool isTaken(const _PlayerMailInfo& mail) { return mail.state > kNotReceived; }
    // Only a mail not yet received, of a known kind, can be received.
    static bool canReceive(const _PlayerMailInfo& mail);
};

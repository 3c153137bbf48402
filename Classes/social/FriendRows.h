// The friend rows the chat window and the friend window share: one row per used friend slot of
// the player record, in slot order, each with the sex icon, the picked-look button (tag 10) and
// the name. A row's id and node tag are its friend slot.
#pragma once

class CellListCtronller;

class FriendRows {
public:
    static constexpr int kNameFontSize = 22;
    // Empties the list (which forgets the picked row) and fills it again.
    static void fill(CellListCtronller* list);
    // The friend slot of the picked row, or -1 when none is picked.
    static int pickedSlot(const CellListCtronller* list);
};

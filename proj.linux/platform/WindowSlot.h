// A game window's place number on its display: the lowest number no other running game holds.
// Each number is a lock on a file of its own (flock), held while this object lives, so a game
// that ends or crashes frees its number and nothing is left to clean up. The second game opened
// beside the first learns it is the second (see WindowPlacement).
#pragma once
#include <string>

class WindowSlot {
public:
    // Places beyond this share the last one.
    static constexpr int kMaxPlaces = 16;

    // folder: where the lock files are (made 0700 if missing); display: the display's name,
    // so games on two displays do not count each other.
    WindowSlot(const std::string& folder, const std::string& display);
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    // The place held, or -1 when none could be (no folder to lock in): a window then opens as
    // if it were alone.
    int place() const { return _place; }

    // $XDG_RUNTIME_DIR/qandorix/ when that is set, else /tmp/qandorix-UID/.
    static std::string defaultFolder();

private:
    int _place = -1;
    int _fd = -1;
};

// What the shop, skill shop and backpack windows share about their hosts: closing closes the
// windows of whichever host holds them (the town overlay, the battle room, the arena room list).
#pragma once

// Closes the windows of every present host; false when none is present (the window is a
// screen of its own).
bool closeShopWindows();

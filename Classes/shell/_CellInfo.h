// One item of a CellListCtronller. The owning screen makes it with new (fields zeroed), builds
// and retains its content node, and hands it over with CellListCtronller::addItem; from then on
// the list owns the item and the reference to the node.
#pragma once
#include <string>

#include "cocos2d.h"

struct _CellInfo {
    int value0 = 0;          // the owner's; the list does not read it
    int itemId = 0;          // the owner's row id (a server, room or item id)
    std::string text1;       // four texts for the owner's use
    std::string text2;
    std::string text3;
    std::string text4;
    cocos2d::Node* node = nullptr; // one reference held; its tag is what the owner hears on a touch
};

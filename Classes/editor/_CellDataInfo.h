// One item of a map editor palette: the picture a cell shows and the table row it stands for.
// The item holds one reference to its picture; the palette releases it when it clears.
#pragma once
#include <string>

#include "cocos2d.h"

struct _CellDataInfo {
    int value0 = 0;
    std::string text1; // four texts the editor leaves empty
    std::string text2;
    std::string text3;
    std::string text4;
    cocos2d::Node* node = nullptr; // one reference held, tag 1
    int rowId = 0;                 // the scene, size or obstacle row; 0 for the delete tool
};

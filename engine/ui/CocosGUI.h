// The engine's ui widgets (namespace cocos2d::ui and cocos2d::experimental::ui).
#pragma once

#include "ui/Scale9Sprite.h"
#include "ui/EditBoxDelegate.h"
#include "ui/EditBox.h"
#include "ui/WebView.h"

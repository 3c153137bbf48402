// Text alignment inside a label's box.
#pragma once

namespace cocos2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

} // namespace cocos2d

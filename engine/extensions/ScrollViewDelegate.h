// Told by a ScrollView whenever its content moves (dragging, gliding, bouncing, animation or
// setContentOffset). Zooming is not offered; its hook stays for classes that implement it.
#pragma once

namespace cocos2d {
namespace extension {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

} // namespace extension
} // namespace cocos2d

/*
 * Derives the design-to-screen scale from the frame size and finds the corners of the visible
 * rectangle. isIPad must be set before applyScreenScale runs, since it picks the branch, and
 * sandTableScale needs the results of that call. The corner functions use none of these globals.
 */
#include "common/ScreenScale.h"

float uiScale = 1.0f;
float uiScaleCopy = 1.0f;
float logicalScreenWidth = 1136.0f;
unsigned char isIPad = 0;
unsigned char isIPadScreen = 0;

void applyScreenScale(float frameWidth, float frameHeight)
{
    isIPadScreen = (frameHeight == 768.0f || isIPad) ? 1 : 0;
    if (isIPad) {
        uiScale = 1.0f;
        logicalScreenWidth = frameWidth;
    } else {
        uiScale = static_cast<float>(static_cast<double>(frameHeight) / 640.0);
        // A 1334 x 750 frame gives a uiScale of 750 / 640 = 1.171875 and a width of about 1138.3
        // design units.
        logicalScreenWidth = static_cast<float>(static_cast<double>(frameWidth) * 640.0 / frameHeight);
    }
    uiScaleCopy = uiScale;
}

float sandTableScale()
{
    constexpr float kSandTableWidth = 1136.0f;
    // At uiScale 1 and a width of 960 the table is drawn at 960 / 1136, about 0.845.
    return logicalScreenWidth >= kSandTableWidth ? uiScale : uiScale * logicalScreenWidth / kSandTableWidth;
}

namespace {

cocos2d::Rect visibleRect()
{
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    if (!view) return cocos2d::Rect(cocos2d::Vec2::ZERO, cocos2d::Director::getInstance()->getWinSize());
    return view->getVisibleRect();
}

} // namespace

cocos2d::Vec2 visibleLeftTop()
{
    cocos2d::Rect r = visibleRect();
    return cocos2d::Vec2(r.origin.x, r.origin.y + r.size.height);
}

cocos2d::Vec2 visibleRightTop()
{
    cocos2d::Rect r = visibleRect();
    return cocos2d::Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height);
}

cocos2d::Vec2 visibleLeftBottom()
{
    return visibleRect().origin;
}

cocos2d::Vec2 visibleRightBottom()
{
    cocos2d::Rect r = visibleRect();
    return cocos2d::Vec2(r.origin.x + r.size.width, r.origin.y);
}

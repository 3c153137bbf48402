// The screen's scale globals, which every screen multiplies its positions and sizes by, and the
// corners of the visible rectangle. Written at start-up on the main thread.
#pragma once
#include "cocos2d.h"

// Design-to-screen scale: frame height / 640; 1 on an iPad.
extern float uiScale;
// A second copy of uiScale that a few screens read.
extern float uiScaleCopy;
// Screen width in design units: frame width x 640 / frame height; the frame width on an iPad.
extern float logicalScreenWidth;
// 1 when the engine reports the iPad platform.
extern unsigned char isIPad;
// 1 for a frame exactly 768 high, or on an iPad.
extern unsigned char isIPadScreen;

// The town's sand table is laid out for a screen 1136 design units wide. On a narrower screen (a
// window taller than 16:9) it is drawn smaller, so it still fits from edge to edge: uiScale times
// logicalScreenWidth / 1136, never more than uiScale.
float sandTableScale();

// Sets the globals above from the frame size (isIPad as the engine reported it).
void applyScreenScale(float frameWidth, float frameHeight);

// Corners of the view's visible rectangle, read afresh on each call.
cocos2d::Vec2 visibleLeftTop();
cocos2d::Vec2 visibleRightTop();
cocos2d::Vec2 visibleLeftBottom();
cocos2d::Vec2 visibleRightBottom();

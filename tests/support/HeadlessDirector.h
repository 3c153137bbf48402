// Headless frame stepping and touch injection for tests (and benchmarks).
#pragma once
#include <cstdint>

#include "cocos2d.h"

class HeadlessDirector {
public:
    // A fresh director (no scene, timers, actions or listeners), a headless view of the
    // given frame size, and the none renderer.
    static void reset(float frameWidth = 1136.0f, float frameHeight = 640.0f);
    // Runs `frames` frames of the fixed step.
    static void step(int frames = 1);
    // Runs the scene: it is entered at the start of the next frame, which this runs.
    static cocos2d::Scene* runScene(cocos2d::Scene* scene);

    // One finger at screen points (origin top-left, y down), as the window reports them.
    static void touchBegan(intptr_t id, float x, float y);
    static void touchMoved(intptr_t id, float x, float y);
    static void touchEnded(intptr_t id, float x, float y);
    static void touchCancelled(intptr_t id, float x, float y);
    // A whole tap (began, then ended at the same point).
    static void tap(intptr_t id, float x, float y);
};

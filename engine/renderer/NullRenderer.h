// The renderer of headless logic runs: a frame costs nothing and nothing is drawn.
#pragma once
#include "renderer/Renderer.h"

namespace cocos2d {

class NullRenderer : public Renderer {
public:
    void render(Scene* scene, Node* overlay) override {}
};

} // namespace cocos2d

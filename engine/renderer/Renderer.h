// Where a frame goes once the scene is updated. The director calls render() once per frame,
// after actions, updates, timers and physics and before the autorelease pool drains.
//
// Back ends derive from this class: the none renderer (the default: pure logic, nothing is
// walked), a software renderer for snapshot tests and the window's accelerated renderer.
// The default render() walks the scene through Node::visit, which calls each node's draw()
// with its node-to-world transform; drawing nodes talk to their back end from draw().
#pragma once

namespace cocos2d {

class Scene;

class Renderer {
public:
    virtual ~Renderer();

    virtual void render(Scene* scene);
    virtual void beginFrame() {}
    virtual void endFrame() {}
};

} // namespace cocos2d

/*
 * Draws a node's children through a mask made by drawing a second node, the stencil. The stencil
 * is retained but kept out of the child list, so the enter, exit and transition calls are passed
 * to it by hand and visit draws it separately. With a visible stencil, the renderer steps keep a
 * fixed order: stencil, content, end of clip.
 */
#include "2d/ClippingNode.h"

#include "renderer/Renderer.h"

namespace cocos2d {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* c = new ClippingNode();
    if (!c->init(stencil)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    _alphaThreshold = 1.0f;
    _inverted = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == _stencil) return;
    if (stencil) stencil->retain();
    if (_stencil) {
        // A replaced stencil is stopped before its release, since this node will no longer pass
        // onExit to it.
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    // The stencil is not a child, but it lives (actions, timers) while the clipping node does.
    if (_stencil && isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!isVisible()) return;
    if (!_stencil || !_stencil->isVisible()) {
        // No stencil: nothing is cut away when inverted, and nothing shows otherwise.
        if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The stencil sits in this node's space, so this node's own transform is applied for it here;
    // Node::visit below gets the plain parent transform.
    AffineTransform toWorld = AffineTransformConcat(getNodeToParentTransform(), parentTransform);
    renderer->beginClipStencil(_alphaThreshold);
    // The dirty flag makes the stencil take the new transform even when parentFlags report no
    // change.
    _stencil->visit(renderer, toWorld, parentFlags | FLAGS_TRANSFORM_DIRTY);
    renderer->beginClipContent();
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->endClip(_inverted);
}

} // namespace cocos2d

/*
 * Supplies the default frame walk; the begin and end hooks run even when both scene and overlay
 * are null.
 */
#include "renderer/Renderer.h"

#include "2d/Scene.h"

namespace cocos2d {

Renderer::~Renderer() = default;

void Renderer::render(Scene* scene, Node* overlay)
{
    beginFrame();
    if (scene) scene->visit(this, AffineTransform::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    if (overlay) overlay->visit(this, AffineTransform::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    endFrame();
}

} // namespace cocos2d

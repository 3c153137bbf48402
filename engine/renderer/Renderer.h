// Where a frame goes once the scene is updated. The director calls render() once per frame,
// after actions, updates, timers and physics and before the autorelease pool drains.
//
// Back ends derive from this class: the none renderer (the default: pure logic, nothing is
// walked), a software renderer for snapshot tests and the window's accelerated renderer.
// The default render() walks the scene (then the overlay) through Node::visit, which calls each node's draw()
// with its node-to-world transform; drawing nodes talk to their back end from draw().
#pragma once
#include <string>

namespace cocos2d {

class Node;
class Scene;
class Texture2D;
struct BlendFunc;
struct RenderVertex;

class Renderer {
public:
    virtual ~Renderer();

    // overlay: drawn after the scene, over it (the director's notification node); may be null.
    virtual void render(Scene* scene, Node* overlay);
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // Drawing, called by nodes from draw(); a back end that shows nothing ignores it.
    // Triangles in world coordinates; a null texture draws the vertex colours alone.
    virtual void drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                               int indexCount, const BlendFunc& blend) {}
    // Clipping: what is drawn between beginClipStencil and beginClipContent is the stencil;
    // what is drawn after it shows only inside the stencil (outside when inverted) once
    // endClip comes. An alpha threshold below 1 counts only stencil pixels more opaque than it.
    virtual void beginClipStencil(float alphaThreshold) {}
    virtual void beginClipContent() {}
    virtual void endClip(bool inverted) {}
    // Writes the frame as a PNG; false when the back end has no picture.
    virtual bool saveFrameAsPNG(const std::string& path) { return false; }
};

} // namespace cocos2d

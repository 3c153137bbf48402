// Draws its children only where its stencil node is drawn (or, inverted, only where it is
// not). With an alpha threshold below 1 only stencil pixels more opaque than the threshold
// count, so a soft round picture cuts a round hole.
#pragma once
#include "2d/Node.h"

namespace cocos2d {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // 1 (the default) counts the stencil's whole shape, transparent pixels included.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

protected:
    ClippingNode() = default;
    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

} // namespace cocos2d

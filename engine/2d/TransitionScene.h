// A scene that shows the way from the running scene to the next one for a given time and
// then hands over to the next scene. Neither scene runs during the transition (no actions,
// timers or touches): the old one has already left, the new one enters when it ends.
#pragma once
#include "2d/Scene.h"

namespace cocos2d {

class TransitionScene : public Scene {
public:
    // Null for a null scene.
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;
    virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return _inScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    // Hands over to the next scene (called once the time is up).
    void finish();

protected:
    TransitionScene() = default;
    // Draws both scenes at progress p; the base class cuts straight to the next scene.
    virtual void drawScenes(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags, float p);

    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    float _duration = 0;
    float _elapsed = 0;
    bool _finished = false;
};

} // namespace cocos2d

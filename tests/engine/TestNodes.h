// Small nodes that record what happens to them, shared by the engine tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cocos2d.h"

// Appends lines to a shared trace; reports its own destruction.
class TraceNode : public cocos2d::Node {
public:
    static TraceNode* create(std::vector<std::string>* trace, const std::string& name)
    {
        auto* n = new TraceNode();
        n->_trace = trace;
        n->setName(name);
        n->init();
        n->autorelease();
        return n;
    }
    std::function<void(float)> onUpdate;
    bool* destroyedFlag = nullptr;

    void update(float dt) override
    {
        if (_trace) _trace->push_back("update " + getName());
        if (onUpdate) onUpdate(dt);
    }
    void onEnter() override
    {
        cocos2d::Node::onEnter();
        if (_trace) _trace->push_back("enter " + getName());
    }
    void onExit() override
    {
        cocos2d::Node::onExit();
        if (_trace) _trace->push_back("exit " + getName());
    }
    void cleanup() override
    {
        cocos2d::Node::cleanup();
        if (_trace) _trace->push_back("cleanup " + getName());
    }
    void draw(cocos2d::Renderer*, const cocos2d::AffineTransform&, uint32_t) override
    {
        if (_trace) _trace->push_back("draw " + getName());
    }
    void tick(float) { if (_trace) _trace->push_back("timer " + getName()); }

protected:
    ~TraceNode() override
    {
        if (destroyedFlag) *destroyedFlag = true;
        if (_trace) _trace->push_back("destroyed " + getName());
    }
    std::vector<std::string>* _trace = nullptr;
};

// A renderer that walks the scene (so draw() runs) and records the frame.
class TraceRenderer : public cocos2d::Renderer {
public:
    explicit TraceRenderer(std::vector<std::string>* trace) : _trace(trace) {}
    void beginFrame() override { _trace->push_back("render"); }

private:
    std::vector<std::string>* _trace;
};

#include "EngineTest.h"

// The trace lives in the fixture: nodes still write to it while the fixture tears the scene down.
class TraceTest : public EngineTest {
protected:
    std::vector<std::string> trace;
};

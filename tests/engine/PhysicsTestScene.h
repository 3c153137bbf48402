// A running physics scene with one layer, stepped by hand, and a contact listener that logs
// "begin 1 2", "pre 1 2", "separate 1 2" by body tags (smaller tag first).
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "cocos2d.h"

// Tests set up bodies with addBall, call world->step themselves and then compare events. Answers
// to contacts can be changed through the three on... hooks, which may be set at any time before a
// step.
class PhysicsSceneTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = cocos2d::Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        world->setGravity(cocos2d::Vec2::ZERO);
        // With automatic steps off, running frames through HeadlessDirector moves actions and
        // timers but not the world, so a test decides exactly how many steps happen.
        world->setAutoStep(false);
        layer = cocos2d::Layer::create();
        scene->addChild(layer);
        HeadlessDirector::runScene(scene);
        listener = cocos2d::EventListenerPhysicsContact::create();
        // The hook is looked up when the contact arrives, not here, so a test can assign it after
        // SetUp. The event is logged before the hook runs, so a refused contact is logged too;
        // with no hook set, the contact is accepted.
        listener->onContactBegin = [this](cocos2d::PhysicsContact& c) {
            record("begin", c);
            return onBegin ? onBegin(c) : true;
        };
        listener->onContactPreSolve = [this](cocos2d::PhysicsContact& c, cocos2d::PhysicsContactPreSolve&) {
            record("pre", c);
            return onPreSolve ? onPreSolve(c) : true;
        };
        listener->onContactSeparate = [this](cocos2d::PhysicsContact& c) {
            record("separate", c);
            if (onSeparate) onSeparate(c);
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    }

    // A node of the given content size holding a circle body, added to parent (the layer).
    cocos2d::Node* addBall(int tag, const cocos2d::Vec2& position, float radius = 10.0f, bool dynamic = true,
                           cocos2d::Node* parent = nullptr)
    {
        auto* node = cocos2d::Node::create();
        node->setContentSize(cocos2d::Size(radius * 2, radius * 2));
        auto* body = cocos2d::PhysicsBody::createCircle(radius, cocos2d::PhysicsMaterial(0.01f, 0.0f, 0.0f));
        body->setTag(tag);
        // An explicit mass makes balls of different radii weigh the same, instead of following
        // from density and area.
        body->setMass(1.0f);
        body->setDynamic(dynamic);
        node->setPhysicsBody(body);
        // The position is in the parent's space and is set before the node is added, so the body
        // enters the world at its place and not at the origin.
        node->setPosition(position);
        (parent ? parent : layer)->addChild(node);
        return node;
    }

    void record(const char* what, cocos2d::PhysicsContact& c)
    {
        int a = c.getShapeA()->getBody()->getTag();
        int b = c.getShapeB()->getBody()->getTag();
        // Which shape comes first in a contact is not something a test should depend on. Tags 2
        // and 1 are swapped, so both orders are logged as "begin 1 2".
        if (a > b) std::swap(a, b);
        events.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }

    // Whole strings are compared, so the event must be spelled as record writes it, smaller tag
    // first.
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }

    bool inWorld(cocos2d::Node* node) const
    {
        return world->getAllBodies().contains(node->getPhysicsBody());
    }

    // These are plain pointers that hold no reference; the layer, for one, stays alive through the
    // scene it was added to.
    cocos2d::Scene* scene = nullptr;
    cocos2d::PhysicsWorld* world = nullptr;
    cocos2d::Layer* layer = nullptr;
    cocos2d::EventListenerPhysicsContact* listener = nullptr;
    std::function<bool(cocos2d::PhysicsContact&)> onBegin;
    std::function<bool(cocos2d::PhysicsContact&)> onPreSolve;
    std::function<void(cocos2d::PhysicsContact&)> onSeparate;
    std::vector<std::string> events;
};

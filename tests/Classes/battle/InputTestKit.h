// The battle input layer's fixture: the fighters' fixture (TankTest: the fake battle layer at
// tag 1, the sample bundle and tables, the senders' connections) with the real input layer at
// tag 2 in place of the fake, the battle sheet loaded, and helpers that start a battle with
// the local player's hero and touch the HUD.
#pragma once
#include <cstdint>
#include <vector>

#include "TankTestKit.h"
#include "battle/InputLayer.h"

class InputTest : public TankTest {
protected:
    void SetUp() override;

    // The local player in the seat of an online game type (or alone, offline) with a hero of
    // that seat and team, the HUD built and the input open as the end of the start effect
    // leaves it. The item slots, weapon and skill are set before the HUD is built.
    void startBattle(int gameType, int seat = 0, int team = 1);
    // A finger on the stick at an offset (scene points) from its centre, held; the frame that
    // reads it is stepped.
    void holdStick(const cocos2d::Vec2& offset, int frames = 1);
    void releaseStick(int frames = 1);
    // A touch (began, then ended) on a node's centre, with a finger of its own.
    void tapNode(const cocos2d::Node* node, intptr_t finger = 2);
    // The item-slot word of count and item id.
    static int32_t slotWord(int itemId, int count);

    InputLayer* input = nullptr;
    TankSprite* hero = nullptr;
    static constexpr intptr_t kStickFinger = 1;
};

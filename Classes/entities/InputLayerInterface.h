// What the battle's objects ask of the battle's input and HUD layer (InputLayer, the running
// scene's child with tag 2). The input layer implements it; entities find it through running()
// and never include the input layer, which sits a floor above them.
#pragma once
#include "cocos2d.h"

class InputLayerInterface {
public:
    // The running scene's input layer, or null.
    static InputLayerInterface* running();

    // The attack button's icon back to the weapon's (the bomb's in bomb mode).
    virtual void refreshAttackButtonIcon() = 0;
    // The HUD's speed figure (100 minus the move time) and attack figure.
    virtual void setSpeedValue(int value) = 0;
    virtual void setAttackValue(int value) = 0;

protected:
    ~InputLayerInterface() = default;
};

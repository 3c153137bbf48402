// The gift-code dialog over the shop: a box for a code of at most 32 characters, sent as typed
// with the yes button; the close button asks the shop to remove the dialog. The answer comes to
// the dispatcher (a reward sign or a text); the dialog stays open for another code.
#pragma once
#include "cocos2d.h"
#include "ui/EditBox.h"
#include "windows/WindowLayer.h"

class GameCodeLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kActionYes = 1;
    static constexpr int kMaxCodeLength = 32;

    CREATE_FUNC(GameCodeLayer);
    bool init() override;
    void update(float dt) override {}

    cocos2d::ui::EditBox* getCodeBox() const { return _codeBox; }

protected:
    void onButton(int actionId) override;

private:
    GameCodeLayer() = default;
    cocos2d::ui::EditBox* _codeBox = nullptr;
};

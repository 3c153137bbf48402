// The store account service's views, as a layer of our own: this platform has no store kit,
// so the login view takes the store token itself and hands it to the web check (StoreLoginCheck,
// off the main thread), and the account centre offers the log-off. The store login is off, and
// this layer is never opened, unless the store settings are set (StoreAccountSettings).
#pragma once
#include "shell/DialogLayer.h"
#include "ui/EditBox.h"

class StoreAccountLayer : public DialogLayer {
public:
    enum class View { Login, Centre };
    static constexpr int kTag = 70;
    static constexpr int kActionConfirm = 1;
    static constexpr int kActionClose = 2;
    static constexpr int kActionLogOff = 3;
    static constexpr int kTagTokenBox = 10;
    static constexpr int kMaxTokenLength = 255;

    static StoreAccountLayer* create(View view);
    void onButtonClicked(int actionId) override;

    View getView() const { return _view; }
    cocos2d::ui::EditBox* getTokenBox() const { return _tokenBox; }

protected:
    StoreAccountLayer() = default;

private:
    bool initWithView(View view);
    void close();

    View _view = View::Login;
    cocos2d::ui::EditBox* _tokenBox = nullptr;
};

// The account centre over the parent (the town's menu opens it); nothing while the store login
// is off or a centre is already open.
void openStoreAccountCenter(cocos2d::Node* parent);

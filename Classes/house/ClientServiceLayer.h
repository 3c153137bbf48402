// The customer-service page (window 52 of the town): the support page the define table names,
// in the web view below a band at the top that holds the close button. This platform's web view
// shows an http page's text, and hands its links (or an address it cannot show) to the desktop's
// browser; only http and https addresses are ever opened.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

namespace cocos2d {
namespace experimental {
namespace ui {
class WebView;
}
} // namespace experimental
} // namespace cocos2d

class ClientServiceLayer : public WindowLayer {
public:
    static constexpr float kBandHeight = 85;

    CREATE_FUNC(ClientServiceLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    cocos2d::experimental::ui::WebView* getWebView() const { return _webView; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0; }

private:
    ClientServiceLayer() = default;

    cocos2d::experimental::ui::WebView* _webView = nullptr; // a child
};

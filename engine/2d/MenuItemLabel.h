// A menu item shown by a label (or any node); it grows a little while selected.
#pragma once
#include "2d/MenuItem.h"
#include "base/Color3B.h"

namespace cocos2d {

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback = nullptr);

    bool initWithLabel(Node* label, const ccMenuCallback& callback);
    Node* getLabel() const { return _label; }
    void setLabel(Node* label);
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;
    Node* _label = nullptr;
    float _originalScale = 1.0f;
    Color3B _colorBackup = Color3B(255, 255, 255);
    Color3B _disabledColor = Color3B(126, 126, 126);
};

} // namespace cocos2d

// A menu item shown by up to three nodes: normal, selected and disabled.
#pragma once
#include "2d/MenuItem.h"

namespace cocos2d {

// Keeps one node per state of the item and overrides MenuItem's selection and enabling hooks, so
// state changes arrive through the base interface. Instances come from the create overloads, since
// the constructor is protected, and initWithNormalSprite takes the same images with the callback.
class MenuItemSprite : public MenuItem {
public:
    // Null when there is no normal image.
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabledImage; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void updateImagesVisibility();

    // All three start out null and the getters return them as they are, so a caller must be ready
    // for null.
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

} // namespace cocos2d

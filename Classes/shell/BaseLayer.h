// The common base of the game's screens and dialogs. Besides the engine layer it carries what
// other code calls on a screen it found by tag, without knowing the screen's class:
//   - the list views report a touched cell (onListCellTouched);
//   - the message box's close button asks every known screen to close its box
//     (closeMessageDialog); showMessageDialog is the box as most screens show it;
//   - a dialog of the login kind passes its clicks to its owner screen (onButtonAction);
//   - a popup's close button asks the town overlay to close every popup (closeAllPopups);
//   - the dispatcher's fan-outs show a text on, or take the waiting box off, whichever screens
//     are present (showMessage, hideWaiting).
#pragma once
#include <string>

#include "cocos2d.h"

class ButtonSprite;
class MessageDialogLayer;

class BaseLayer : public cocos2d::Layer {
public:
    CREATE_FUNC(BaseLayer);

    // Called by a list view on its owner with the touched cell's tag. The default keeps the tag
    // and returns 0; screens that pick from a list override it.
    virtual int onListCellTouched(int tag);
    int getSelectedCellTag() const { return _selectedCellTag; }

    // Shows the text in the message box: the box is created when none is up (tag
    // kTagMessageBox, z 300), gets the text and pops in to uiScale x 1.15, then uiScale x 1.1.
    virtual void showMessageDialog(const std::string& text);
    // Shrinks the box away in 0.08 s and removes it; nothing when no box is up.
    virtual void closeMessageDialog();
    MessageDialogLayer* getMessageDialog() const;

    // A click routed from a dialog this screen owns (DialogLayer of the login kind).
    virtual void onButtonAction(int actionId) {}

    // Closes every feature window open over this screen; the town overlay does, others have none.
    virtual void closeAllPopups() {}
    // What a popup's close button does: closeAllPopups on the town overlay of the running scene;
    // nothing when the popup is not shown over the town.
    static void closeTownPopups();

    // A text for the player: by default shown at once in the message box.
    virtual void showMessage(const std::string& text) { showMessageDialog(text); }
    // Takes the screen's waiting box away; screens without one do nothing.
    virtual void hideWaiting() {}

protected:
    // A window's frame: its background picture at the window centre (z-order 0) and a close
    // button (action id 0, all three images closeImage) at the centre plus closeOffset
    // (z-order 10). Returns the button, or null when its picture cannot be loaded.
    ButtonSprite* addWindowFrame(const std::string& background, const std::string& closeImage,
                                 const cocos2d::Vec2& closeOffset);

    int _selectedCellTag = 0;
};

// A screen whose message box shows one text at a time (the login and role screens): a text that
// arrives while the box is open does not replace the one shown; it waits as the next text and
// is forgotten when the box closes.
#pragma once
#include <string>

#include "shell/BaseLayer.h"

class PendingMessageLayer : public BaseLayer {
public:
    // The text for the next message box, then the box.
    void showMessage(const std::string& text) override;
    using BaseLayer::showMessageDialog;
    // The box with the waiting text, unless a box is open.
    void showMessageDialog();
    void closeMessageDialog() override;
    const std::string& getMessageText() const { return _messageText; }

protected:
    std::string _messageText;
};

/*
 * Stores the newest text before asking for the box, so a text that finds a box open stays in
 * _messageText until that box closes.
 */
#include "shell/PendingMessageLayer.h"

void PendingMessageLayer::showMessage(const std::string& text)
{
    _messageText = text;
    showMessageDialog();
}

void PendingMessageLayer::showMessageDialog()
{
    if (getMessageDialog()) return;
    BaseLayer::showMessageDialog(_messageText);
}

void PendingMessageLayer::closeMessageDialog()
{
    if (!getMessageDialog()) return;
    BaseLayer::closeMessageDialog();
    _messageText.clear();
}

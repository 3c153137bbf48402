// The engine's alert in a window: a box drawn over every scene (the director's notification
// node) with the text in the system font, the one that draws the game's Chinese and Latin
// texts, and an OK button. The native desktop box drew Chinese through the X server's core
// fonts, which lack those glyphs. The box does not hold the frame loop: the code that showed it
// goes on (a waiting box it takes down is gone on the next frame), while the box takes every
// touch until its button is tapped. Boxes shown while one is up wait behind it, in order.
#pragma once
#include <deque>
#include <string>
#include <utility>

#include "2d/Node.h"
#include "math/Rect.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Label;
class LayerColor;

class MessageBoxLayer : public Node {
public:
    // Shows the box, or queues it behind the one showing.
    static void show(const std::string& text, const std::string& title);
    // The box showing now; null when none is.
    static MessageBoxLayer* current();

    const std::string& getText() const { return _text; }
    const std::string& getTitle() const { return _title; }
    Label* getTextLabel() const { return _textLabel; }
    // The OK button, in design points (origin bottom-left).
    Rect getButtonRect() const;
    size_t getQueuedCount() const { return _queue.size(); }
    // As a tap on OK: the next queued box, or none.
    void close();

    void onEnter() override;
    void onExit() override;

protected:
    MessageBoxLayer() = default;
    void build(const std::string& text, const std::string& title);

    std::string _text, _title;
    std::deque<std::pair<std::string, std::string>> _queue; // (text, title)
    Label* _textLabel = nullptr;
    LayerColor* _button = nullptr;
    EventListenerTouchOneByOne* _listener = nullptr;
    bool _pressedOnButton = false;
};

} // namespace cocos2d

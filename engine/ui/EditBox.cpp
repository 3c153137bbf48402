/*
 * Keeps the text of a one-line field and shows it through two labels, one for the text and one for
 * the placeholder. A touch that begins and ends inside the box opens a session with the
 * IMEDispatcher; typed text then arrives through insertText and deleteBackward, which act only
 * while _editing is set. Text changes go into _text first and are then put on screen by refresh,
 * which needs the labels that initWithSizeAndBackgroundSprite makes. A session ends through
 * stopEditing, which tells the delegate, or through onExit, which does not.
 */
#include "ui/EditBox.h"

#include <new>

#include "2d/Label.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/IMEDispatcher.h"
#include "ui/Scale9Sprite.h"

namespace cocos2d {
namespace ui {

const char* const EditBox::TEXT_LABEL_NAME = "EditBox.text";
const char* const EditBox::PLACEHOLDER_LABEL_NAME = "EditBox.placeholder";

namespace {

const float kPadding = 5.0f;

bool startsChar(unsigned char byte)
{
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so a byte outside
    // 0x80 to 0xBF begins a character.
    return (byte & 0xC0) != 0x80;
}

size_t charCount(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) n += startsChar(c);
    return n;
}

// Byte length of the first `chars` characters.
size_t bytesOfChars(const std::string& s, size_t chars)
{
    // The loop stops at the first byte of the character after the wanted ones, so a character is
    // never split. For the bytes 61 C3 A9 62 and 2 characters it passes 61, C3 and A9 and stops at
    // 3; a shorter text gives its whole size.
    size_t i = 0;
    for (size_t seen = 0; i < s.size(); ++i) {
        if (startsChar(static_cast<unsigned char>(s[i])) && seen++ == chars) break;
    }
    return i;
}

std::string withinLimit(const std::string& s, int maxLength)
{
    if (maxLength <= 0) return s;
    return s.substr(0, bytesOfChars(s, size_t(maxLength)));
}

// Line breaks and other control characters have no place in a one-line field.
std::string withoutControls(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7F) out.push_back(char(c));
    return out;
}

Color4B opaque(const Color3B& c)
{
    return Color4B(c.r, c.g, c.b, 255);
}

} // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite*, Scale9Sprite*)
{
    auto* box = new (std::nothrow) EditBox();
    if (box && box->initWithSizeAndBackgroundSprite(size, normalSprite)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox::~EditBox()
{
    // The dispatcher was handed a plain pointer in openKeyboard, which must not outlive the box.
    IMEDispatcher::getInstance()->detach(this);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    _background = normalSprite ? normalSprite : Scale9Sprite::create();
    _background->setContentSize(size);
    _background->setAnchorPoint(Vec2(0.5f, 0.5f));
    _background->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_background);

    // Both labels sit at order 1, above the background, and are anchored at the left middle so
    // that text grows rightwards from the padding.
    for (Label** label : {&_textLabel, &_placeholderLabel}) {
        *label = Label::createWithSystemFont("", "", DEFAULT_FONT_SIZE);
        (*label)->setAnchorPoint(Vec2(0.0f, 0.5f));
        (*label)->setPosition(Vec2(kPadding, size.height / 2));
        addChild(*label, 1);
    }
    _textLabel->setName(TEXT_LABEL_NAME);
    _placeholderLabel->setName(PLACEHOLDER_LABEL_NAME);
    _textLabel->setTextColor(opaque(_fontColor));
    _placeholderLabel->setTextColor(opaque(_placeholderColor));

    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isRunning()) return false;
        // A hidden ancestor hides the box too, so the whole chain must be visible before a touch
        // counts.
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        if (touchInside(touch)) return true;
        // A touch elsewhere ends editing and goes on to whatever is there.
        closeKeyboard();
        return false;
    };
    _touchListener->onTouchEnded = [this](Touch* touch, Event*) {
        if (touchInside(touch)) openKeyboard();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    refresh();
    return true;
}

bool EditBox::touchInside(Touch* touch) const
{
    const Vec2 p = convertTouchToNodeSpace(touch);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
}

void EditBox::refresh()
{
    const bool empty = _text.empty();
    _placeholderLabel->setVisible(empty);
    _placeholderLabel->setString(_placeholder);
    std::string shown = _inputFlag == InputFlag::PASSWORD ? std::string(charCount(_text), '*') : _text;
    _textLabel->setString(shown);
    // Too long for the box: the end stays in sight, as at a caret.
    const float room = _contentSize.width - 2 * kPadding;
    if (_textLabel->getContentSize().width > room) {
        size_t lo = 0, hi = charCount(shown);
        // Finds the fewest leading characters to drop so that the rest fits, by measuring the
        // label itself. With 10 characters of which the last 4 fit, mid runs 5, 8, 7, 6 and lo
        // ends at 6; if not even one fits, lo reaches the count and the label is empty.
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            _textLabel->setString(shown.substr(bytesOfChars(shown, mid)));
            if (_textLabel->getContentSize().width > room) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        _textLabel->setString(shown.substr(bytesOfChars(shown, lo)));
    }
}

void EditBox::setText(const char* text)
{
    _text = withinLimit(text ? text : "", _maxLength);
    refresh();
}

void EditBox::setFont(const char* fontName, int fontSize)
{
    setFontName(fontName);
    setFontSize(fontSize);
}

void EditBox::setFontName(const char* fontName)
{
    _textLabel->setSystemFontName(fontName ? fontName : "");
    // The new font changes the width, so which part of the text fits must be worked out again.
    refresh();
}

void EditBox::setFontSize(int fontSize)
{
    _textLabel->setSystemFontSize(float(fontSize));
    refresh();
}

void EditBox::setFontColor(const Color3B& color)
{
    _fontColor = color;
    _textLabel->setTextColor(opaque(color));
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    setPlaceholderFontName(fontName);
    setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const char* fontName)
{
    _placeholderLabel->setSystemFontName(fontName ? fontName : "");
}

void EditBox::setPlaceholderFontSize(int fontSize)
{
    _placeholderLabel->setSystemFontSize(float(fontSize));
}

void EditBox::setPlaceholderFontColor(const Color3B& color)
{
    _placeholderColor = color;
    _placeholderLabel->setTextColor(opaque(color));
}

void EditBox::setPlaceHolder(const char* text)
{
    _placeholder = text ? text : "";
    refresh();
}

void EditBox::setInputFlag(InputFlag flag)
{
    _inputFlag = flag;
    refresh();
}

void EditBox::setMaxLength(int maxLength)
{
    _maxLength = maxLength;
    _text = withinLimit(_text, _maxLength);
    refresh();
}

// ---- editing ----

void EditBox::openKeyboard()
{
    if (_editing) return;
    _editing = true;
    IMEDispatcher::getInstance()->attach(this);
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::stopEditing()
{
    // Cleared before the delegate is told, so isEditing is already false in its callbacks and a
    // closeKeyboard from there does nothing.
    _editing = false;
    if (_delegate) {
        _delegate->editBoxEditingDidEnd(this);
        _delegate->editBoxReturn(this);
    }
}

void EditBox::closeKeyboard()
{
    if (!_editing) return;
    IMEDispatcher::getInstance()->detach(this);
    stopEditing();
}

void EditBox::didDetachWithIME()
{
    if (_editing) stopEditing();
}

void EditBox::insertText(const std::string& text)
{
    if (!_editing) return;
    const std::string clean = withoutControls(text);
    if (clean.empty()) return;
    // The limit cuts the end of the joined text: with a maximum of 5, abc plus defg gives abcde.
    // In a full box the result equals _text, and the delegate hears nothing.
    const std::string next = withinLimit(_text + clean, _maxLength);
    if (next == _text) return;
    _text = next;
    refresh();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::deleteBackward()
{
    if (!_editing || _text.empty()) return;
    // Steps back over continuation bytes to the start of the last character, so a character of
    // several bytes goes in one step.
    size_t cut = _text.size() - 1;
    while (cut > 0 && !startsChar(static_cast<unsigned char>(_text[cut]))) --cut;
    _text.erase(cut);
    refresh();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::insertReturn()
{
    closeKeyboard();
}

void EditBox::onExit()
{
    // Leaving the scene drops the keyboard quietly: the screen around it is going too.
    if (_editing) {
        // With the flag already down, didDetachWithIME would not announce an end to the delegate.
        _editing = false;
        IMEDispatcher::getInstance()->detach(this);
    }
    Node::onExit();
}

} // namespace ui
} // namespace cocos2d

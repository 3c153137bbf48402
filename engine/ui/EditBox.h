// A one-line text field on a nine-slice background. A tap on it starts editing: the window's
// text input (IMEDispatcher) types into it until Return, a touch outside it, or another box
// starting to edit. Headless, text is set with setText or injected through the dispatcher.
//
// The maximum length counts UTF-8 characters and holds for typing and for setText alike. In
// password mode every character shows as "*"; the text itself is never logged.
#pragma once
#include <string>

#include "2d/Node.h"
#include "base/Color3B.h"
#include "base/IMEDelegate.h"
#include "ui/EditBoxDelegate.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Label;

namespace ui {

class Scale9Sprite;

class EditBox : public Node, public IMEDelegate {
public:
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };
    // The kind of keyboard asked for; the desktop's keyboard types the same in every mode, and
    // Return ends editing in every mode.
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS };

    static constexpr float DEFAULT_FONT_SIZE = 20.0f;
    // Names of the two label children.
    static const char* const TEXT_LABEL_NAME;
    static const char* const PLACEHOLDER_LABEL_NAME;

    // The pressed and disabled backgrounds are not shown on this platform.
    static EditBox* create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite = nullptr,
                           Scale9Sprite* disabledSprite = nullptr);
    virtual bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalSprite);

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    void setText(const char* text);
    const char* getText() const { return _text.c_str(); }

    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return _fontColor; }
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeholder.c_str(); }

    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    // Characters; 0 or less: no limit. A longer text is cut at once.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }

    // Starts editing (takes the keyboard) / ends it (telling the delegate).
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return _editing; }

    // IMEDelegate: typed text while editing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertReturn() override;
    void didDetachWithIME() override;

    void onExit() override;

protected:
    EditBox() = default;
    ~EditBox() override;

    void refresh();
    void stopEditing();
    bool touchInside(Touch* touch) const;

    EditBoxDelegate* _delegate = nullptr;
    Scale9Sprite* _background = nullptr;
    Label* _textLabel = nullptr;
    Label* _placeholderLabel = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    std::string _text;
    std::string _placeholder;
    Color3B _fontColor = Color3B(255, 255, 255);
    Color3B _placeholderColor = Color3B(127, 127, 127);
    InputMode _inputMode = InputMode::ANY;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    int _maxLength = 0;
    bool _editing = false;
};

} // namespace ui
} // namespace cocos2d

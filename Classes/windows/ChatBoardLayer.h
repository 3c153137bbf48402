// The chat board: coloured lines, each the sender's name, a colon and a blank, then the text.
// The screens' chat previews hold small ones of three rows, refilled from the recent chat lines;
// the chat window holds a large one. Rows fill from the bottom: below the lines, as many empty
// rows as the minimum row count asks for, so a few lines stand at the top of a preview.
#pragma once
#include <string>
#include <vector>

#include "cocos2d.h"
#include "extensions/cocos-ext.h"

struct _message_data_info {
    int kind = 0; // the channel: 1 world, 2 system, 3 unused, 4 friend, 5 room
    std::string name;
    std::string text;
};

class ChatBoardLayer : public cocos2d::Layer,
                       public cocos2d::extension::TableViewDataSource,
                       public cocos2d::extension::TableViewDelegate {
public:
    static constexpr int kBoardTag = 24;
    static constexpr int kNameLabelTag = 122;
    static constexpr int kTextLabelTag = 123;
    static constexpr float kRowWidth = 664;
    static constexpr float kRowHeight = 20;
    static constexpr float kFontSize = 20;

    static ChatBoardLayer* create(const cocos2d::Size& viewSize);
    ~ChatBoardLayer() override;

    void setMinRows(int rows) { _minRows = rows; }
    int getMinRows() const { return _minRows; }
    // Appends a line, reloads and shows the newest.
    void addMessage(const std::string& text, const std::string& name, int kind);
    void clearMessages();
    void reload();
    void scrollToNewest();
    cocos2d::Vec2 getSavedOffset() const { return _savedOffset; }
    void restoreOffset(const cocos2d::Vec2& offset);

    const std::vector<_message_data_info>& getMessages() const { return _messages; }
    cocos2d::extension::TableView* getTableView() const { return _table; }
    // The text colour of a channel.
    static cocos2d::Color4B colourOfKind(int kind);

    // Table view data source and delegate.
    void scrollViewDidScroll(cocos2d::extension::ScrollView* view) override {}
    void scrollViewDidZoom(cocos2d::extension::ScrollView* view) override {}
    void tableCellTouched(cocos2d::extension::TableView* table, cocos2d::extension::TableViewCell* cell) override;
    cocos2d::Size tableCellSizeForIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    cocos2d::extension::TableViewCell* tableCellAtIndex(cocos2d::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(cocos2d::extension::TableView* table) override;

private:
    ChatBoardLayer() = default;
    bool initWithViewSize(const cocos2d::Size& viewSize);

    std::vector<_message_data_info> _messages;
    int _minRows = 0;
    cocos2d::Size _viewSize;
    cocos2d::extension::TableView* _table = nullptr; // a child, also held by the board
    cocos2d::Vec2 _savedOffset;
    ssize_t _touchedIndex = -1;
};

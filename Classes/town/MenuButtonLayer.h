// A strip of image cells in a row or a column at a fixed spacing, counted from one edge, with an
// optional background. A tap on a cell reports the cell's id to the delegate (the town overlay,
// which slides two of these in and out); a touch beside every cell is left to the layers below.
#pragma once
#include <memory>
#include <vector>

#include "cocos2d.h"
#include "shell/_CellInfo.h"

class MainMenuExtLayer;

class MenuButtonLayer : public cocos2d::Layer {
public:
    static constexpr int kBarTag = 43;
    static constexpr int kDirectionColumn = 1;
    static constexpr int kDirectionRow = 2;

    static MenuButtonLayer* create(const cocos2d::Size& size);
    ~MenuButtonLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override {}

    void setDelegate(MainMenuExtLayer* delegate) { _delegate = delegate; }
    void setDirection(int direction) { _direction = direction; }
    void setCellSpacing(float spacing) { _cellSpacing = spacing; }
    void setReverse(int reverse) { _reverse = reverse; }
    void setMargin(float margin) { _margin = margin; }
    void setBackground(const std::string& image);
    // Places the record's node in the next slot and adds it with the id as its tag; the bar
    // owns the record from now on. Nothing for a null record or node.
    void addCell(_CellInfo* cell, int id);
    // Puts the badge on the cell of the id (skip 0 only); nothing when the bar has no such cell.
    void placeBadge(cocos2d::Node* badge, int cellId, int skip);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override {}
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    size_t getCellCount() const { return _cells.size(); }
    cocos2d::Node* getCellNode(size_t index) const;

private:
    explicit MenuButtonLayer(const cocos2d::Size& size) : _barSize(size) {}
    // The first cell whose node holds the touch, or null.
    cocos2d::Node* cellAt(cocos2d::Touch* touch) const;

    cocos2d::Size _barSize;
    int _direction = kDirectionColumn;
    float _cellSpacing = 0;
    std::vector<std::unique_ptr<_CellInfo>> _cells;
    int _reverse = 0;
    float _margin = 0;
    MainMenuExtLayer* _delegate = nullptr;
};

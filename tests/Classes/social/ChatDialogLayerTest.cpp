// The chat window over the town: its tabs by channel, the board's rows, the send button's gate
// (the 4-second gap on the injected clock, the system channel, the key words), the friend
// target, the quick phrases and the text input's life.
#include <gtest/gtest.h>

#include "SocialTestKit.h"
#include "windows/ChatBoardLayer.h"

namespace game = com::Qandorix::protocol::game;

namespace {

// The tests work the chat window from both ends: chat lines come in as from the server, buttons
// are pressed as a player would, and then the window, the board and the outgoing frames are read
// back. Time is the fixture's own seconds value, so a test moves the clock by hand before a press
// that must pass the send gate. Reading the sent frames also uses them up, which is why a later
// read counts only what went out since the one before.
class ChatWindowTest : public SocialTest {
protected:
    ChatDialogLayer* openChat() { return openWindow<ChatDialogLayer>(kScreenChatDialog); }
    // Sets the whole content of the input, so text left from an earlier press is replaced, not
    // added to.
    static void type(ChatDialogLayer* chat, const std::string& text) { chat->getEditBox()->setText(text.c_str()); }
    std::vector<game::ProtocolPlayerChatMessage_1070> sentLines()
    {
        std::vector<game::ProtocolPlayerChatMessage_1070> out;
        for (const SentFrame& f : sentWithId(ID_ProtocolPlayerChatMessage_1070)) {
            game::ProtocolPlayerChatMessage_1070 m;
            // EXPECT, not ASSERT, since a helper that returns a value cannot use ASSERT. A frame
            // that fails to parse is still added, so the callers' counts stay those of the frames
            // sent.
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &m));
            out.push_back(m);
        }
        return out;
    }
};

TEST_F(ChatWindowTest, TheSendGateDecidesEachPressByTheGapTheChannelAndTheKeyWords)
{
    // Each row presses send at its second; the gap counts from the last press that was not
    // refused for speed, also when that press sent nothing.
    struct Press {
        int64_t at;
        const char* text;
        int channel;
        ChatSendGate::Outcome outcome;
    };
    // The rows share the gate's memory, so their order and times belong together. 103 is 3 s after
    // the send at 100 and is refused without moving the mark; 104 is then exactly 4 s after 100
    // and gets through to the empty check. That press moves the mark to 104, so 107 is too fast
    // and 108 is not.
    const Press presses[] = {
        {100, "hello", 1, ChatSendGate::Outcome::kSend},
        {103, "hello", 1, ChatSendGate::Outcome::kTooFast},
        {104, "", 1, ChatSendGate::Outcome::kEmpty},
        {107, "hello", 1, ChatSendGate::Outcome::kTooFast}, // 3 s after an empty press
        {108, "hello", 2, ChatSendGate::Outcome::kSystem},
        {112, "buy 刷金币 here", 4, ChatSendGate::Outcome::kKeyWord},
        {116, "我用作弊器了吗", 1, ChatSendGate::Outcome::kKeyWord}, // inside a longer text
        {120, "Hello", 4, ChatSendGate::Outcome::kSend},
    };
    for (const Press& p : presses) {
        seconds = p.at;
        EXPECT_EQ(ChatSendGate::attempt(p.text, p.channel), p.outcome) << "at " << p.at;
    }
}

TEST_F(ChatWindowTest, EachTabShowsOnlyItsChannelsLines)
{
    // The lines arrive before the window exists, so the tabs have to fill from the list of recent
    // lines and not just from lines that come in while they are shown.
    chatLine(1, "Ann", "world one");
    chatLine(2, "", "system one");
    chatLine(4, "Bob", "friend one");
    chatLine(1, "Cat", "world two");
    ChatDialogLayer* chat = openChat();
    ASSERT_NE(chat, nullptr);
    struct Tab {
        int tab;
        int kind;
        const char* label;
        std::vector<std::string> texts; // newest first
    };
    const Tab tabs[] = {{ChatDialogLayer::kTabWorld, 1, "世界", {"world two", "world one"}},
                        {ChatDialogLayer::kTabSystem, 2, "系统", {"system one"}},
                        {ChatDialogLayer::kTabFriend, 4, "好友", {"friend one"}}};
    for (const Tab& t : tabs) {
        press(chat, t.tab);
        EXPECT_EQ(chat->getCurrentTab(), t.tab);
        EXPECT_EQ(chat->getChannelKind(), t.kind);
        EXPECT_EQ(chat->getChannelLabel()->getString(), t.label);
        EXPECT_EQ(chat->getButton(t.tab)->getState(), 1) << "the current tab shows pressed";
        // Taken anew after each press, as the board's lines change with the tab. The size is
        // asserted first because the loop below indexes the expected texts by the shown count.
        const auto& shown = chat->getMessageBoard()->getMessages();
        ASSERT_EQ(shown.size(), t.texts.size()) << t.label;
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].text, t.texts[i]);
    }
    EXPECT_EQ(chat->getButton(ChatDialogLayer::kTabRoom), nullptr) << "the room tab is the battle room's";

    // A line arriving while the window is open shows on the current tab.
    press(chat, ChatDialogLayer::kTabWorld);
    // The loop above ended on the friend tab, where a channel 1 line would not show; hence the
    // press on the world tab first.
    chatLine(1, "Dan", "world three");
    EXPECT_EQ(chat->getMessageBoard()->getMessages().front().text, "world three");
    EXPECT_EQ(overlay()->getChatBoard()->getMessages().front().text, "world three") << "the town's preview too";
}

TEST_F(ChatWindowTest, TheBoardPadsFewLinesToItsRowsAndHasNoRowsWithoutLines)
{
    ChatDialogLayer* chat = openChat();
    ASSERT_NE(chat, nullptr);
    ChatBoardLayer* board = chat->getMessageBoard();
    // With no lines the board reports 0 cells instead of a full set of blank ones; the padding
    // starts with the first line.
    EXPECT_EQ(board->numberOfCellsInTableView(board->getTableView()), 0);
    chatLine(1, "Ann", "older");
    chatLine(1, "Bob", "newer");
    EXPECT_EQ(board->numberOfCellsInTableView(board->getTableView()), ChatDialogLayer::kBoardRows);
    // Rows fill bottom-up: 12 empty rows, then the newest, then the older one on top.
    auto* newest = board->getTableView()->cellAtIndex(12);
    auto* older = board->getTableView()->cellAtIndex(13);
    ASSERT_TRUE(newest && older);
    EXPECT_EQ(static_cast<cocos2d::Label*>(newest->getChildByTag(ChatBoardLayer::kTextLabelTag))->getString(), "newer");
    EXPECT_EQ(static_cast<cocos2d::Label*>(older->getChildByTag(ChatBoardLayer::kTextLabelTag))->getString(), "older");

    // Two lines are in already, so 18 have arrived by the end. The shared list and the open board
    // must both stop at the limit.
    for (int i = 0; i < 16; ++i) chatLine(1, "Ann", "line " + std::to_string(i));
    EXPECT_EQ(recentChatList.size(), kRecentChatLimit) << "the 16th line pushes out the oldest";
    EXPECT_EQ(board->getMessages().size(), kRecentChatLimit);
}

TEST_F(ChatWindowTest, SendingKeepsTheGapSkipsTheSystemChannelAndKeyWordsAndEmptiesTheInput)
{
    giveFriends({{3, 7001, "Ann", 1}, {5, 7002, "Bob", 0}});
    ChatDialogLayer* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // Drops whatever opening the window sent, so that the counts below start from nothing.
    takeSent();

    type(chat, "hi all");
    press(chat, ChatDialogLayer::kActionSend);
    auto lines = sentLines();
    ASSERT_EQ(lines.size(), 1u);
    // field1 carries the channel of the current tab: 1 here for the world tab, 4 further down for
    // the friend tab.
    EXPECT_EQ(lines[0].field1(), 1);
    EXPECT_EQ(lines[0].field4(), 0) << "no friend picked: no target";
    EXPECT_EQ(lines[0].field6(), "Sandy");
    EXPECT_EQ(lines[0].field7(), "hi all");
    EXPECT_STREQ(chat->getEditBox()->getText(), "");

    seconds += 3;
    type(chat, "too soon");
    press(chat, ChatDialogLayer::kActionSend);
    EXPECT_TRUE(sentLines().empty());
    EXPECT_STREQ(chat->getEditBox()->getText(), "too soon") << "a refused press keeps the text";
    EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("SentTooFrequently"));
    // The refusal opened a message box. It is closed and given frames to go, and the test stops
    // here if it still stands before the next presses.
    overlay()->closeMessageDialog();
    HeadlessDirector::step(30);
    ASSERT_EQ(overlay()->getMessageBox(), nullptr);

    // The friend tab, the last friend picked.
    seconds += 4;
    press(chat, ChatDialogLayer::kTabFriend);
    // The rows follow the friend slots, so slot 3 (Ann) is row 0 and slot 5 (Bob) is row 1. The
    // second pick replaces the first, and the line must go to 7002 alone.
    pickRow(chat->getFriendList(), 0);
    pickRow(chat->getFriendList(), 1);
    type(chat, "psst");
    press(chat, ChatDialogLayer::kActionSend);
    lines = sentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].field1(), 4);
    EXPECT_EQ(lines[0].field4(), 7002);
    EXPECT_EQ(lines[0].field5(), 7002);

    // Nothing sent, the input emptied: the system tab, a key word.
    seconds += 4;
    press(chat, ChatDialogLayer::kTabSystem);
    type(chat, "hello system");
    press(chat, ChatDialogLayer::kActionSend);
    EXPECT_STREQ(chat->getEditBox()->getText(), "");
    // The system press sent nothing but still counts for the gap. Without these 4 s the key word
    // press would be refused for speed and its text would stay in the input.
    seconds += 4;
    press(chat, ChatDialogLayer::kTabWorld);
    type(chat, "cheap 外挂 here");
    press(chat, ChatDialogLayer::kActionSend);
    EXPECT_STREQ(chat->getEditBox()->getText(), "");
    // One check covers both presses, since the last read took the friend's line away.
    EXPECT_TRUE(sentLines().empty());
}

TEST_F(ChatWindowTest, QuickPhrasesMakeOnePanelAndAPhraseReplacesTheText)
{
    ChatDialogLayer* chat = openChat();
    ASSERT_NE(chat, nullptr);
    HeadlessDirector::step(30); // the window's pop-in ends at its popup scale
    press(chat, ChatDialogLayer::kActionQuickPhrases);
    DialogLayer* panel = chat->getQuickPhrasePanel();
    ASSERT_NE(panel, nullptr);
    // The panel lies on the screen, however the window is scaled, and no phrase leaves its plate.
    const cocos2d::Size win = cocos2d::Director::getInstance()->getWinSize();
    // World coordinates take in the scale of every parent, so the two corners are where the panel
    // really lies on the screen.
    const cocos2d::Vec2 low = panel->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 high = panel->convertToWorldSpace(cocos2d::Vec2(panel->getContentSize()));
    EXPECT_GE(low.x, 0);
    EXPECT_LE(high.x, win.width);
    EXPECT_GE(low.y, 0);
    EXPECT_LE(high.y, win.height);
    // The content size of a label leaves out its own scale, so the width is multiplied by it; the
    // 5 is the text's inset from the row's left edge.
    for (size_t i = 0; i < chat->getQuickPhraseList()->getItemCount(); ++i) {
        cocos2d::Node* row = chat->getQuickPhraseList()->getItem(i)->node;
        for (cocos2d::Node* child : row->getChildren())
            if (auto* text = dynamic_cast<cocos2d::Label*>(child))
                EXPECT_LE(5 + text->getContentSize().width * text->getScaleX(), row->getContentSize().width) << i;
    }
    press(chat, ChatDialogLayer::kActionQuickPhrases);
    EXPECT_EQ(chat->getQuickPhrasePanel(), panel) << "one panel";
    // Counts the table by position from 0 until a lookup gives null. The check for more than 0
    // keeps an empty table from matching an empty list.
    size_t phrases = 0;
    while (tables().GetChatQuickWordsByIndex(static_cast<int>(phrases))) ++phrases;
    EXPECT_GT(phrases, 0u);
    EXPECT_EQ(chat->getQuickPhraseList()->getItemCount(), phrases) << "one row per phrase, once";
    type(chat, "my own words");
    // Calls the list's handler directly with a phrase id. The id is looked up by
    // GetChatQuickWords, not by the position used in the count above; 0 means the phrase was
    // taken.
    EXPECT_EQ(chat->onListCellTouched(1), 0);
    EXPECT_STREQ(chat->getEditBox()->getText(), tables().GetChatQuickWords(1)->text.c_str());
    EXPECT_LT(panel->getPositionY(), 0) << "the panel moved out of sight";
    EXPECT_EQ(chat->onListCellTouched(999), -1) << "an id the table lacks";
}

TEST_F(ChatWindowTest, TheInputGoesWithTheWindowHoweverItClosesAndIsNeverMadeTwice)
{
    ChatDialogLayer* chat = openChat();
    ASSERT_NE(chat, nullptr);
    // The input is a child of the overlay and not of the chat window, so it does not go away just
    // because the window's node does. It is counted by its tag among the overlay's children.
    auto inputs = [&] {
        int n = 0;
        for (cocos2d::Node* child : overlay()->getChildren()) n += child->getTag() == ChatDialogLayer::kInputTag;
        return n;
    };
    EXPECT_EQ(inputs(), 1);
    overlay()->openFeature(kScreenChatDialog);
    HeadlessDirector::step(2);
    EXPECT_EQ(inputs(), 1) << "opening it again makes no second input";

    // The overlay closes every window (not the chat's close button): the input goes too.
    overlay()->closeAllPopups();
    HeadlessDirector::step(30);
    EXPECT_EQ(overlay()->getPopup(kScreenChatDialog), nullptr);
    EXPECT_EQ(inputs(), 0);

    // The old pointer belonged to the closed window, so it is replaced before the second way of
    // closing is tried.
    chat = openChat();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(inputs(), 1);
    press(chat, ChatDialogLayer::kActionClose);
    HeadlessDirector::step(30);
    EXPECT_EQ(overlay()->getPopup(kScreenChatDialog), nullptr);
    EXPECT_EQ(inputs(), 0);
}

TEST_F(ChatWindowTest, ChatNamesAndLinesFromTheServerAreCutOnACharacterBoundary)
{
    // Each of these characters takes 3 bytes in UTF-8, and both strings end up at least 5 bytes
    // over their limit. A cut inside a character would leave a length that 3 does not divide: a
    // limit of 20, say, has to keep 18 bytes, not 20.
    std::string name, text;
    while (name.size() < kChatNameMaxBytes + 5) name += "名";
    while (text.size() < kChatTextMaxBytes + 5) text += "字";
    chatLine(1, name, text);
    ASSERT_EQ(recentChatList.size(), 1u);
    const _MessageInfo& m = recentChatList.front();
    EXPECT_LE(m.name.size(), kChatNameMaxBytes);
    EXPECT_LE(m.text.size(), kChatTextMaxBytes);
    EXPECT_EQ(m.name.size() % 3, 0u);
    EXPECT_EQ(m.text.size() % 3, 0u);
}
} // namespace

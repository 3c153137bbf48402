// The reward windows' rules without drawing: the row states of the login prizes and the online
// tiers, the shared list's scroll, the leaderboard text as hostile input and its rank colours,
// and the result texts of the reward replies.
#include <gtest/gtest.h>

#include "GameStateTest.h"
#include "ProtocolMessageId.h"
#include "ScreenTest.h"
#include "rewards/BoardText.h"
#include "rewards/RewardHandlers.h"
#include "rewards/RewardRowList.h"
#include "shell/LocalizedText.h"

using State = RewardRowList::RowState;

namespace {
// Packs a state list into one string, a letter per row, so that a single comparison checks the row
// count, the order and each state. A state that is neither taken nor takeable becomes '-', so the
// waiting days and the unreached tiers look the same here.
std::string states(const std::vector<State>& list)
{
    std::string out;
    for (State s : list) out += s == State::Taken ? 'T' : s == State::Takeable ? 'C' : '-';
    return out;
}
} // namespace

TEST(RewardRowList, LoginDaysAreTakenThenOneTakeableDayThenWaiting)
{
    struct Case {
        int32_t taken, flags;
        const char* states;
        int first;
    };
    // Bit n of taken is day n, counted from 0. 0x1F sets bits 0 to 4, so five rows are taken and
    // day 5 is due. Flag 0x2 takes the button away but still reports 5 as the first row, so the
    // list scrolls to the same place. With 30 bits set no day is due and first falls back to 0.
    const Case cases[] = {
        {0, 0, "C-----------------------------", 0},
        {0x1F, 0, "TTTTTC------------------------", 5},
        {0x1F, 0x2, "TTTTT-------------------------", 5}, // today's prize taken: no claim button
        {0x3FFFFFFF, 0, "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT", 0},
        {0x5, 0, "TCT---------------------------", 1}, // a hole: the first untaken day is due
        {-1, 0, "TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT", 0},  // bits past day 29 are ignored
    };
    for (const Case& c : cases) {
        // No case expects -7, so a function that leaves the out parameter unwritten fails the
        // check below.
        int first = -7;
        EXPECT_EQ(states(RewardRowList::loginDayStates(c.taken, c.flags, &first)), c.states) << std::hex << c.taken;
        EXPECT_EQ(first, c.first) << std::hex << c.taken;
    }
}

TEST(RewardRowList, OnlineTiersNeedTheirReachedBitAndEitherTakenBitTakesThem)
{
    struct Case {
        int32_t reached, taken, takenAlso;
        const char* states;
        int first;
    };
    // reached and taken number the tiers from bit 4, takenAlso from bit 0. In {0x3F0, 0x20, 0x4}
    // the six tiers are reached, bit 5 of taken takes tier 1 and bit 2 of takenAlso takes tier 2,
    // which gives "CTTCCC". A taken bit without its reached bit shows nothing. first is the first
    // reached tier, even when it is already taken, and -1 when none is reached.
    const Case cases[] = {
        {0, 0, 0, "------", -1},
        {0x30, 0, 0, "CC----", 0},
        {0x10, 0, 1, "T-----", 0},
        {0x10, 0x10, 0, "T-----", 0},
        {0x3F0, 0x20, 0x4, "CTTCCC", 0},
        {0x200, 0, 0, "-----C", 5},
        {0xF, 0xF, 0x3F, "------", -1}, // bits below 4 of value 48 name no tier
    };
    for (const Case& c : cases) {
        int first = -7;
        EXPECT_EQ(states(RewardRowList::onlineTierStates(c.reached, c.taken, c.takenAlso, &first)), c.states)
            << std::hex << c.reached;
        EXPECT_EQ(first, c.first) << std::hex << c.reached;
    }
}

TEST(RewardRowList, TheListScrollsToItsFirstRelevantRowWithinItsContent)
{
    struct Case {
        int rows, first;
        float cell, offset;
    };
    // The results fit max(440 - rows * cell, min(0, -(rows - first - 3) * cell)). For 30 rows,
    // first 20 and cell 78 that is -(7 * 78) = -546, above the floor of -1900. With short rows the
    // floor turns positive, 440 - 360 = 80, and wins over the upper bound of 0.
    const Case cases[] = {
        {30, 5, 78, -1716}, // min(0, -22c) above the floor 440 - 30c
        {30, 27, 78, 0},    // the last rows: no scroll past the end
        {30, 20, 78, -546},
        {30, 0, 78, -1900}, // all taken: the floor
        {6, 0, 78, -28},    // six rows are 468 high: max(-28, -234)
        {6, 0, 60, 80},     // six short rows fit: pushed to the top of the view
        {6, -1, 78, -28},   // no reached tier
        {6, 5, 78, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RewardRowList::scrollOffsetY(c.rows, c.first, c.cell), c.offset)
            << c.rows << " rows, first " << c.first << ", cell " << c.cell;
}

TEST(BoardText, LinesGiveNameAndTwoValuesAndAnEmptyLineEndsTheBoard)
{
    // The second field of a line is skipped: the values come from the third and fourth, so
    // "a,1,10,20" gives 10 and 20. The line for c stands after the empty line and must not appear,
    // although it is well formed.
    const auto lines = BoardText::parse("a,1,10,20\nb,2,9,19\n\nc,3,8,18\n");
    // Stops the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "a");
    EXPECT_EQ(lines[0].first, "10");
    EXPECT_EQ(lines[0].second, "20");
    EXPECT_EQ(lines[1].name, "b");
    EXPECT_EQ(lines[1].second, "19");
}

TEST(BoardText, AHostileTextShowsWhatParsesAndDropsTheRest)
{
    struct Case {
        const char* what;
        std::string text;
        size_t lines;
        const char* name;
        const char* first;
        const char* second;
    };
    // Far longer than a value may be. The parser has to cut it to the short run of nines expected
    // below and must not convert it to a number.
    const std::string huge(5000, '9');
    std::string many;
    // The case below needs more lines than kMaxLines, so 500 has to stay above that limit if it is
    // raised.
    for (int i = 0; i < 500; ++i) many += "p,1,2,3\n";
    // Missing fields become empty texts and fields after the fourth are dropped. ",,," still
    // counts as a line because it isn't empty, while a leading line end closes the board at once.
    // In the cut name, 31 letters are followed by one three-byte UTF-8 character; none of its
    // bytes may remain, since half a character is not valid text for a label.
    const Case cases[] = {
        {"no commas", "justaname", 1, "justaname", "", ""},
        {"too many fields", "n,1,2,3,4,5,6", 1, "n", "2", "3"},
        {"huge numbers", "n,1," + huge + "," + huge, 1, "n", "99999999999999999999999999999999",
         "99999999999999999999999999999999"},
        {"no line end", "n,1,2", 1, "n", "2", ""},
        {"only commas", ",,,", 1, "", "", ""},
        {"a name cut inside a character", std::string(31, 'x') + "\xE5\x90\x8D,1,2,3", 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         "2", "3"},
        {"too many lines", many, BoardText::kMaxLines, "p", "2", "3"},
        {"empty", "", 0, "", "", ""},
        {"a leading empty line", "\nn,1,2,3", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto lines = BoardText::parse(c.text);
        ASSERT_EQ(lines.size(), c.lines) << c.what;
        // The cases that expect no line have no entry to look at, so their name and values are
        // unused.
        if (lines.empty()) continue;
        EXPECT_EQ(lines[0].name, c.name) << c.what;
        EXPECT_EQ(lines[0].first, c.first) << c.what;
        EXPECT_EQ(lines[0].second, c.second) << c.what;
    }
}

TEST(BoardText, RanksAreColouredByPlace)
{
    struct Case {
        int rank;
        cocos2d::Color3B colour;
    };
    // Ranks count from 1. The cases stand on both sides of the colour changes: 1 and 2, 3 and 4,
    // 10 and 11.
    const Case cases[] = {{1, {252, 27, 33}},  {2, {15, 204, 245}},  {3, {15, 204, 245}},  {4, {97, 190, 114}},
                          {10, {97, 190, 114}}, {11, {248, 250, 179}}, {99, {248, 250, 179}}};
    for (const Case& c : cases) EXPECT_EQ(BoardText::rankColour(c.rank), c.colour) << c.rank;
}

class RewardResultTexts : public ScreenTest {};

TEST_F(RewardResultTexts, EachReplyCodeShowsItsLanguageKey)
{
    // Looked up once so that the composed texts follow the loaded language: an unlisted code such
    // as 7 of the active gift reply must give this word followed by "(ID:7)".
    const std::string wrong = getLocalizedText("Wrong");
    struct Case {
        int msgId;
        int result;
        std::string text; // a key, or the text itself when it starts with '='
    };
    // A code has its meaning only together with its message: 1 is a failed registration for 2101,
    // a user error for 2103 and silence for 2105. Codes without a text of their own also differ:
    // 2101 falls back to OperationFailed, even for -1, 2105 shows the number, and 2107, 2111 and
    // 5007 stay silent.
    const Case cases[] = {
        {ID_ProtocolSignInAck_2101, 1, "RegistrationFailed"},
        {ID_ProtocolSignInAck_2101, 2, "Checked"},
        {ID_ProtocolSignInAck_2101, 6, "OperationFailed"},
        {ID_ProtocolSignInAck_2101, 9, "OperationFailed"},
        {ID_ProtocolSignInAck_2101, -1, "OperationFailed"},
        {ID_ProtocolGetWeekGiftAck_2103, 1, "UserError"},
        {ID_ProtocolGetWeekGiftAck_2103, 3, "HasAlreadyReceived"},
        {ID_ProtocolGetWeekGiftAck_2103, 4, "BackpackFull"},
        {ID_ProtocolGetWeekGiftAck_2103, 5, "OperationFailed"},
        {ID_ProtocolGetActiveGiftAck_2105, 1, "="},
        {ID_ProtocolGetActiveGiftAck_2105, 2, "FailureToReceive"},
        {ID_ProtocolGetActiveGiftAck_2105, 3, "FailureToReceive"},
        {ID_ProtocolGetActiveGiftAck_2105, 4, "HasAlreadyReceived"},
        {ID_ProtocolGetActiveGiftAck_2105, 7, "=" + wrong + "(ID:7)"},
        {ID_ProtocolGetActiveGiftAck_2105, -2, "=" + wrong + "(ID:-2)"},
        {ID_ProtocolExchangeProductAck_2107, 3, "JusticeValueLess"},
        {ID_ProtocolExchangeProductAck_2107, 4, "LackOfHonor"},
        {ID_ProtocolExchangeProductAck_2107, 6, "BackpackFull"},
        {ID_ProtocolExchangeProductAck_2107, 7, "="},
        {ID_ProtocolBuyEveryDaySpacilProductAck_2111, 1, "="},
        {ID_ProtocolBuyEveryDaySpacilProductAck_2111, 3, "GemIsInsufficient"},
        {ID_ProtocolBuyEveryDaySpacilProductAck_2111, 6, "="},
        {ID_ProtocolGetBillBoardGiftPacketAck_5007, 2, "HasAlreadyReceived"},
        {ID_ProtocolGetBillBoardGiftPacketAck_5007, 3, "Absent"},
        {ID_ProtocolGetBillBoardGiftPacketAck_5007, 4, "="},
        {ID_ProtocolSignInAck_2101, 0, "="},
    };
    for (const Case& c : cases) {
        // A lone "=" leaves an empty string, which stands for a reply that shows no text.
        const std::string expected = c.text[0] == '=' ? c.text.substr(1) : getLocalizedText(c.text);
        EXPECT_EQ(rewardResultText(c.msgId, c.result), expected) << c.msgId << " result " << c.result;
    }
}

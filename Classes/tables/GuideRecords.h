// Guide, tips, talk and chat words (bootstrap.csv, dialog.csv, jiazai.csv, talk.csv,
// kuaijieyu.csv, minganci.csv, level.csv, prompt.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

struct _guide_info {
    int id = 0;
    std::string text1;
    int nextStepId = 0;
    std::string text3;
    int screenId = 0;
    int targetX = 0;
    int targetY = 0;
    int anchor = 0;
    int stepType = 0;
    int value9 = 0;
    int saveStep = 0;
    int targetScale = 0;
    int dialogId = 0;
    int value13 = 0;
    std::string spotlightImage;
    std::string text15;
    int shown = 0;             // run-time mark of the town overlay, not a column

    template <class V> void columns(V& v)
    {
        v(1, text1); v(2, nextStepId); v(3, text3); v(4, screenId); v(5, targetX); v(6, targetY);
        v(7, anchor); v(8, stepType); v(9, value9); v(10, saveStep); v(11, targetScale);
        v(12, dialogId); v(13, value13); v(14, spotlightImage); v(15, text15);
    }
};

// One text column: dialog.csv, jiazai.csv, talk.csv, kuaijieyu.csv and minganci.csv rows.
struct _talk_info {
    int id = 0;
    std::string text;

    template <class V> void columns(V& v) { v(1, text); }
};
struct _loading_game_description : _talk_info {};
struct _game_talk : _talk_info {};
struct _chat_quick_words : _talk_info {};
struct _chat_key_words : _talk_info {};

struct _game_level {
    int id = 0;                // player level
    int experience = 0;        // total experience at which the level starts

    template <class V> void columns(V& v) { v(1, experience); }
};

struct _prompt_info {
    int id = 0;                // badge slot
    int badgeEffectId = 0;
    int badgeX = 0;
    int badgeY = 0;
    int value4 = 0;

    template <class V> void columns(V& v) { v(1, badgeEffectId); v(2, badgeX); v(3, badgeY); v(4, value4); }
};

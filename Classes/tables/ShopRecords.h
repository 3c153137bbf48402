// Shop, offers, exchange and rewards (product.csv, tejia.csv, exchange.csv, reward.csv,
// qiandao_reward.csv, denglu_reward.csv, huoyuedu_reward.csv, billboard_gift.csv,
// union_logo.csv, vip_quanxian.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

// Describes rows of the shop, offer, exchange and reward tables, each record mapping numbered
// columns to its fields through columns(). The reward records share one helper that lays out five
// item and count pairs in consecutive columns from a given start, so columns after the pairs
// depend on that start. A changed file layout has to be followed in the numbers here, because
// nothing checks them against a header line.
struct _shop_data_Info {
    int id = 0;
    std::string name;
    int category = 0;          // 2 skill shop; 1, 3, 4, 5 shop
    int goodsId = 0;
    int value4 = 0;
    int value5 = 0;
    int price = 0;
    int hidden = 0;            // non-zero: never listed
    int requiredLevel = 0;
    int value9 = 0;
    int requiredVip = 0;
    int onSale = 0;            // only non-zero rows are listed
    std::string description;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, category); v(3, goodsId); v(4, value4); v(5, value5); v(6, price);
        v(7, hidden); v(8, requiredLevel); v(9, value9); v(10, requiredVip); v(11, onSale);
        v(12, description);
    }
};

struct _tejia_product_info {
    int id = 0;
    int goodsType = 0;         // 1 weapon, 2 skill, 3 and 4 item
    int goodsId = 0;
    int count = 0;
    int price = 0;

    template <class V> void columns(V& v) { v(1, goodsType); v(2, goodsId); v(3, count); v(4, price); }
};

struct _exchange_data_info {
    int id = 0;
    int group = 0;
    int goodsType = 0;         // 1 weapon, 2 skill, 3 to 5 item
    int goodsId = 0;
    int count = 0;
    int secondPrice = 0;
    int firstPrice = 0;

    template <class V> void columns(V& v)
    {
        // The second price stands before the first in the file: column 5 fills secondPrice and
        // column 6 firstPrice.
        v(1, group); v(2, goodsType); v(3, goodsId); v(4, count); v(5, secondPrice); v(6, firstPrice);
    }
};

struct _reward_pair {
    int itemId = 0;
    int count = 0;
};

// Pairs alternate item and count, so they take ten columns from first. With first = 1, pairs[0] is
// columns 1 and 2 and pairs[4] is columns 9 and 10. The array reference makes the compiler reject
// any array that does not hold exactly five pairs.
template <class V> void rewardPairColumns(V& v, _reward_pair (&pairs)[5], int first)
{
    for (int k = 0; k < 5; ++k) {
        v(first + 2 * k, pairs[k].itemId);
        v(first + 1 + 2 * k, pairs[k].count);
    }
}

struct _award_data_info {
    int id = 0;
    _reward_pair pairs[5];
    int weaponId = 0;
    int itemId = 0;
    int skillId = 0;

    template <class V> void columns(V& v)
    {
        // The pairs use columns 1 to 10, which is why the single rewards start at 11.
        rewardPairColumns(v, pairs, 1);
        v(11, weaponId); v(12, itemId); v(13, skillId);
    }
};

struct _signIn_award_info {
    int id = 0;
    int value1 = 0;
    std::string iconName;      // icon of the day's reward, without ".png"
    int value3 = 0;

    template <class V> void columns(V& v) { v(1, value1); v(2, iconName); v(3, value3); }
};

struct _login_award_info {
    int id = 0;                // login day
    _reward_pair pairs[5];

    template <class V> void columns(V& v) { rewardPairColumns(v, pairs, 1); }
};

struct _online_award_info {
    int id = 0;
    int value1 = 0;
    _reward_pair pairs[5];

    template <class V> void columns(V& v)
    {
        v(1, value1);
        // Column 1 is taken by value1, so the pairs start at 2 and end at column 11.
        rewardPairColumns(v, pairs, 2);
    }
};

struct _billboard_gift_info {
    int id = 0;
    int value1 = 0;
    int value2 = 0;

    template <class V> void columns(V& v) { v(1, value1); v(2, value2); }
};

struct _union_icon_info {
    int id = 0;
    std::string text1;

    template <class V> void columns(V& v) { v(1, text1); }
};

struct _vip_right_data_Info {
    int id = 0;
    int values[9] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        // The loop is zero-based but columns count from 1, because column 0 is the id: k = 8 fills
        // values[8] from column 9. The bound must match the array size.
        for (int k = 0; k < 9; ++k) v(1 + k, values[k]);
    }
};

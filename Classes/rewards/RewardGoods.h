// Goods as the offer, exchange and task tables name them: a kind (1 weapon, 2 skill, 3 to 5
// item) and an id, looked up in the table of the kind.
#pragma once
#include <string>

class RewardGoods {
public:
    // False when the kind is none of these or the row is missing.
    static bool find(int kind, int id, std::string* name, std::string* icon);
};

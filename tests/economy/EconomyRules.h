// What the economy soak expects of the play server, read from the bundle's tables on its own:
// what each purchase, exchange, claim and sale gives and takes. Goods are named by a class
// (1 weapon, 2 skill, 3 item, 4 outfit: the backpack kinds, items of kinds 3 and 5 together)
// and an id. A sale pays the shop's price of the goods, and goods that an offer or an exchange
// row sells cheaper than that are not bought back.
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class EconomyRules {
public:
    using Goods = std::pair<int, int>; // class, id
    static constexpr int kWeapon = 1;
    static constexpr int kSkill = 2;
    static constexpr int kItem = 3;
    static constexpr int kOutfit = 4;

    struct Deal {
        Goods goods;
        int count = 0;
        int price = 0;
        bool justice = false; // an exchange row paid in justice points, else honor
    };

    // False with *error set when a table cannot be read.
    bool load(const std::string& csvFolder, std::string* error);

    // Listed products, offers and exchange rows that sell something (price above 0); null else.
    const Deal* product(int id) const;
    const Deal* offer(int id) const;
    const Deal* exchange(int id) const;
    // Every id of each table, sold or not (the soak asks for them all, and for a few that are not).
    std::vector<int> productIds() const { return keys(_allProducts); }
    std::vector<int> offerIds() const { return keys(_allOffers); }
    std::vector<int> exchangeIds() const { return keys(_allExchange); }

    // One unit's sale price, -1 when the goods are not bought back.
    int salePrice(const Goods& goods) const;
    // The gems of the sign-in of the calendar day (0-based), 0 when none.
    int signInGems(int dayIndex) const;
    // The items of the login prize of the day (0-based) and of a reward row as a mail gives it.
    std::vector<std::pair<Goods, int>> loginDayItems(int day) const;
    std::vector<std::pair<Goods, int>> rewardItems(int row) const;
    // The gems a leaderboard gift can give.
    std::set<int> boardGiftGems() const;

    // The class of goods of a backpack kind.
    static int classOfKind(int kind) { return kind == 5 ? kItem : kind; }

private:
    static std::vector<int> keys(const std::set<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }
    int itemClass(int id) const;

    std::set<int> _weapons, _skills;
    std::map<int, int> _itemCategory;
    std::map<int, Deal> _products, _offers, _exchange;
    std::set<int> _allProducts, _allOffers, _allExchange;
    std::map<Goods, int> _salePrices;
    std::vector<int> _signInGems;
    std::map<int, std::vector<std::pair<Goods, int>>> _loginDays, _rewards;
    std::set<int> _boardGems;
};

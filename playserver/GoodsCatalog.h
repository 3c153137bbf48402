// What the play server sells and buys back: the goods of the shop (product.csv), the special
// offers (tejia.csv) and the castle exchange (exchange.csv) with the backpack kind each goods
// takes, and the price a backpack sale pays. A sale pays the shop's listed price of the goods,
// and never more than the least a player could pay for them anywhere: the tables are checked
// when they load, and goods that an offer or an exchange row sells below that price are
// logged and not bought back until the tables are mended (else buying and selling them again
// would make gems from nothing). Exchange points count as gems for that check.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

class GoodsCatalog {
public:
    // Backpack kinds, as the backpack and the shop share them.
    static constexpr int kKindWeapon = 1;
    static constexpr int kKindSkill = 2;
    static constexpr int kKindItem = 3;
    static constexpr int kKindOutfit = 4;
    static constexpr int kKindItem5 = 5;

    struct Product {
        int id = 0;
        int kind = 0; // backpack kind, 0 when the goods has no row
        int goodsId = 0;
        int price = 0;
        int level = 0;
        int vip = 0;
        int category = 0;
        bool listed = false;
    };
    // An offer or an exchange row: count units of the goods for the price (0 or less: not sold).
    struct Deal {
        int id = 0;
        int kind = 0; // backpack kind, 0 when the row names no goods that exist
        int goodsId = 0;
        int count = 0;
        int price = 0;
        bool justice = false; // exchange: paid in justice points (group 1), else honor
    };

    // Reads weapon.csv, skill.csv, item.csv, product.csv, tejia.csv and exchange.csv, then checks
    // the sale prices. False with *error set when a table cannot be read.
    bool load(const std::string& csvFolder, std::string* error);

    const std::map<int, Product>& products() const { return _products; }
    const Deal* offer(int id) const;
    const Deal* exchange(int id) const;
    // What one unit of the goods sells back for; -1 when no listed product sells them or the
    // check refused them.
    int salePrice(int kind, int goodsId) const;
    // One line per goods the check refused, naming the cheaper row.
    const std::vector<std::string>& problems() const { return _problems; }

    // Items stack in one slot (kinds 3 and 5); the other goods take a slot each.
    static bool stacks(int kind) { return kind == kKindItem || kind == kKindItem5; }

private:
    // The backpack kind of a product's goods: a skill for category 2, else a weapon when the id
    // names one, else an outfit or an item by the item's category; 0 when none.
    int productKind(int category, int goodsId) const;
    // The backpack kind of an offer's or an exchange row's goods type (1 weapon, 2 skill, 3 to
    // 5 item); 0 when the goods has no row.
    int dealKind(int type, int goodsId) const;
    // Which sale price a goods has: item kinds 3 and 5 are the same goods.
    static std::pair<int, int> key(int kind, int goodsId);
    void check();

    std::map<int, bool> _weapons;
    std::map<int, bool> _skills;
    std::map<int, int> _itemCategories; // item id -> item.csv column 2
    std::map<int, Product> _products;
    std::map<int, Deal> _offers;
    std::map<int, Deal> _exchange;
    std::map<std::pair<int, int>, int> _salePrices; // (kind, goods) -> price
    std::vector<std::string> _problems;
};

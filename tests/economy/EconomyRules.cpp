/*
 * Reads the game's CSV tables and turns them into the lookups the soak checks the server against:
 * deals by id, sale prices, and the contents of gifts and claims. The load starts with weapons,
 * skills and items, because the class of goods in the later tables is decided by looking their ids
 * up there. Rows that don't make a usable deal are left out of the deal tables, though their ids
 * are still noted. Sale prices come last, since they depend on all three deal tables. The other
 * methods only look things up.
 */
#include "EconomyRules.h"

#include <algorithm>

#include "tables/ItemRecords.h"
#include "tables/ShopRecords.h"
#include "tables/SkillRecords.h"
#include "tables/TableRowReader.h"
#include "tables/WeaponRecords.h"

namespace {
// Passes each row of one table to the callback as a typed record. *error is written only when the
// file can't be loaded.
template <class R, class F>
bool rows(const std::string& folder, const char* file, F each, std::string* error)
{
    StaticDataMap data;
    if (!CStaticDataLoader::LoadStaticData(data, folder + "/" + file)) {
        *error = std::string("cannot read ") + file;
        return false;
    }
    for (const auto& row : data) each(makeRecord<R>(row));
    return true;
}

// Skips unused pairs, those whose id or count isn't positive. All goods are entered as kItem,
// without looking at the item's category.
std::vector<std::pair<EconomyRules::Goods, int>> items(const _reward_pair (&pairs)[5])
{
    std::vector<std::pair<EconomyRules::Goods, int>> out;
    for (const _reward_pair& p : pairs)
        if (p.itemId > 0 && p.count > 0) out.push_back({{EconomyRules::kItem, p.itemId}, p.count});
    return out;
}
} // namespace

// Returns 0 for an id missing from the item table; load takes 0 as "no class" and drops the deal.
int EconomyRules::itemClass(int id) const
{
    auto it = _itemCategory.find(id);
    if (it == _itemCategory.end()) return 0;
    return it->second == 2 ? kOutfit : kItem;
}

// Must succeed before the lookups mean anything. The tables are chained so that the first
// unreadable one stops the load and is the one named in *error; what was read before it stays in
// the members.
bool EconomyRules::load(const std::string& csv, std::string* error)
{
    if (!rows<_weapon_data_Info>(csv, "weapon.csv", [&](const _weapon_data_Info& r) { _weapons.insert(r.id); }, error) ||
        !rows<_skill_data_Info>(csv, "skill.csv", [&](const _skill_data_Info& r) { _skills.insert(r.id); }, error) ||
        !rows<_item_data_Info>(csv, "item.csv", [&](const _item_data_Info& r) { _itemCategory[r.id] = r.category; },
                               error))
        return false;
    // The type picks the table the id must be in: 1 weapons, 2 skills, 3 to 5 items.
    auto dealClass = [&](int type, int id) {
        if (type == 1) return _weapons.count(id) ? kWeapon : 0;
        if (type == 2) return _skills.count(id) ? kSkill : 0;
        return type >= 3 && type <= 5 ? itemClass(id) : 0;
    };
    bool ok =
        rows<_shop_data_Info>(csv, "product.csv", [&](const _shop_data_Info& r) {
            // Noted before the checks below, so this set also holds products that can't be bought;
            // the offers and the exchange do the same.
            _allProducts.insert(r.id);
            // Outside category 2 weapons are tried before items, so an id found in both tables
            // counts as a weapon.
            int cls = 0;
            if (r.category == 2)
                cls = _skills.count(r.goodsId) ? kSkill : 0;
            else if (_weapons.count(r.goodsId))
                cls = kWeapon;
            else
                cls = itemClass(r.goodsId);
            // A price of 0 is accepted here, whereas offers and exchange rows need a price above
            // 0.
            if (r.onSale != 0 && r.hidden == 0 && cls != 0 && r.price >= 0)
                _products[r.id] = {{cls, r.goodsId}, 1, r.price, false};
        }, error) &&
        rows<_tejia_product_info>(csv, "tejia.csv", [&](const _tejia_product_info& r) {
            _allOffers.insert(r.id);
            const int cls = r.goodsType >= 1 && r.goodsType <= 4 ? dealClass(r.goodsType, r.goodsId) : 0;
            const int count = r.goodsType == 3 || r.goodsType == 4 ? r.count : 1;
            if (cls != 0 && r.price > 0 && count > 0) _offers[r.id] = {{cls, r.goodsId}, count, r.price, false};
        }, error) &&
        rows<_exchange_data_info>(csv, "exchange.csv", [&](const _exchange_data_info& r) {
            _allExchange.insert(r.id);
            const int cls = dealClass(r.goodsType, r.goodsId);
            // Only type 3 takes its count from the row here, while offers do so for types 3 and 4;
            // otherwise the deal is for one.
            const int count = r.goodsType == 3 ? r.count : 1;
            // Group 1 is paid at secondPrice and group 2 at firstPrice; the deal's last field is
            // true for group 1. Rows of other groups are dropped below.
            const int price = r.group == 1 ? r.secondPrice : r.firstPrice;
            if ((r.group == 1 || r.group == 2) && cls != 0 && price > 0 && count > 0)
                _exchange[r.id] = {{cls, r.goodsId}, count, price, r.group == 1};
        }, error) &&
        rows<_signIn_award_info>(csv, "qiandao_reward.csv",
                                 [&](const _signIn_award_info& r) { _signInGems.push_back(r.value1); }, error) &&
        rows<_login_award_info>(csv, "denglu_reward.csv",
                                [&](const _login_award_info& r) { _loginDays[r.id - 1] = items(r.pairs); }, error) &&
        rows<_award_data_info>(csv, "reward.csv", [&](const _award_data_info& r) {
            // A mail's gift: the pairs and one of column 12's item.
            _rewards[r.id] = items(r.pairs);
            if (r.itemId > 0) _rewards[r.id].push_back({{kItem, r.itemId}, 1});
        }, error) &&
        rows<_billboard_gift_info>(csv, "billboard_gift.csv",
                                   [&](const _billboard_gift_info& r) { _boardGems.insert(r.value2); }, error);
    if (!ok) return false;
    // The first listed product's price, unless goods are sold cheaper somewhere.
    for (const auto& [id, p] : _products) _salePrices.emplace(p.goods, p.price);
    // True when buying the deal and selling its goods back would gain. At a sale price of 100,
    // five for 400 undercuts (500 > 400), but five for 500 does not. The product is widened first
    // so that it can't overflow an int.
    auto undercuts = [&](const Deal& d) {
        auto it = _salePrices.find(d.goods);
        return it != _salePrices.end() && static_cast<long long>(it->second) * d.count > d.price;
    };
    // Goods undercut by any one deal lose their sale price altogether instead of getting a lower
    // one: listed at 100 first and at 80 later, they end up with none.
    std::set<Goods> refused;
    for (const auto* table : {&_products, &_offers, &_exchange})
        for (const auto& [id, d] : *table)
            if (undercuts(d)) refused.insert(d.goods);
    for (const Goods& g : refused) _salePrices.erase(g);
    return true;
}

// Null for an unknown id and also for a row load left out. The pointer leads into the rules' own
// table, so it must not outlive them; offer and exchange work the same way.
const EconomyRules::Deal* EconomyRules::product(int id) const
{
    auto it = _products.find(id);
    return it == _products.end() ? nullptr : &it->second;
}

const EconomyRules::Deal* EconomyRules::offer(int id) const
{
    auto it = _offers.find(id);
    return it == _offers.end() ? nullptr : &it->second;
}

const EconomyRules::Deal* EconomyRules::exchange(int id) const
{
    auto it = _exchange.find(id);
    return it == _exchange.end() ? nullptr : &it->second;
}

// -1 means the goods have no sale price, which differs from a price of 0.
int EconomyRules::salePrice(const Goods& goods) const
{
    auto it = _salePrices.find(goods);
    return it == _salePrices.end() ? -1 : it->second;
}

// dayIndex counts from 0 in the order the rows were read. Days outside the table and negative
// values in it give 0.
int EconomyRules::signInGems(int dayIndex) const
{
    return dayIndex >= 0 && dayIndex < static_cast<int>(_signInGems.size()) ? std::max(0, _signInGems[size_t(dayIndex)])
                                                                             : 0;
}

// Days count from 0 as well, but by row id: load stores row 1 under day 0.
std::vector<std::pair<EconomyRules::Goods, int>> EconomyRules::loginDayItems(int day) const
{
    auto it = _loginDays.find(day);
    return it == _loginDays.end() ? std::vector<std::pair<Goods, int>>() : it->second;
}

// The same item can appear twice, once from the pairs and once from the row's single item, so
// counts must be added up rather than overwritten.
std::vector<std::pair<EconomyRules::Goods, int>> EconomyRules::rewardItems(int row) const
{
    auto it = _rewards.find(row);
    return it == _rewards.end() ? std::vector<std::pair<Goods, int>>() : it->second;
}

std::set<int> EconomyRules::boardGiftGems() const
{
    return _boardGems;
}

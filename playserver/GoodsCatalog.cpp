/*
 * Turns six tables into one view of what goods cost and what they sell back for. load collects the
 * known weapon, skill and item ids, then uses them to give products, offers and exchange rows a
 * backpack kind. check runs last because it compares prices across all three: it takes sale prices
 * from listed products and strikes out those a cheaper source undercuts. The lookups only read the
 * results, and their pointers hold until the next load.
 */
#include "GoodsCatalog.h"

#include "base/Log.h"
#include "tables/ItemRecords.h"
#include "tables/ShopRecords.h"
#include "tables/SkillRecords.h"
#include "tables/TableRowReader.h"
#include "tables/WeaponRecords.h"

namespace {
constexpr int kOutfitCategory = 2; // item.csv column 2 of an outfit
constexpr int kSkillProducts = 2;  // product.csv column 2 of the skill shop's rows

template <class R, class F>
bool readRows(const std::string& folder, const char* file, F each, std::string* error)
{
    StaticDataMap data;
    if (!CStaticDataLoader::LoadStaticData(data, folder + "/" + file)) {
        *error = std::string("cannot read ") + file;
        return false;
    }
    for (const auto& row : data) each(makeRecord<R>(row));
    return true;
}

const char* kindName(int kind)
{
    switch (kind) {
    case GoodsCatalog::kKindWeapon: return "weapon";
    case GoodsCatalog::kKindSkill: return "skill";
    case GoodsCatalog::kKindOutfit: return "outfit";
    default: return "item";
    }
}
} // namespace

bool GoodsCatalog::load(const std::string& csv, std::string* error)
{
    _weapons.clear();
    _skills.clear();
    _itemCategories.clear();
    _products.clear();
    _offers.clear();
    _exchange.clear();
    // Raw rows wait here until all tables are read, since their kinds depend on the weapon, skill
    // and item ids. Of rows with the same id the last one stays.
    std::map<int, _shop_data_Info> products;
    std::map<int, _tejia_product_info> offers;
    std::map<int, _exchange_data_info> exchange;
    // The chain stops at the first table that cannot be read, so *error names that one.
    if (!readRows<_weapon_data_Info>(csv, "weapon.csv", [&](const _weapon_data_Info& r) { _weapons[r.id] = true; },
                                     error) ||
        !readRows<_skill_data_Info>(csv, "skill.csv", [&](const _skill_data_Info& r) { _skills[r.id] = true; },
                                    error) ||
        !readRows<_item_data_Info>(csv, "item.csv",
                                   [&](const _item_data_Info& r) { _itemCategories[r.id] = r.category; }, error) ||
        !readRows<_shop_data_Info>(csv, "product.csv", [&](const _shop_data_Info& r) { products[r.id] = r; },
                                   error) ||
        !readRows<_tejia_product_info>(csv, "tejia.csv", [&](const _tejia_product_info& r) { offers[r.id] = r; },
                                       error) ||
        !readRows<_exchange_data_info>(csv, "exchange.csv", [&](const _exchange_data_info& r) { exchange[r.id] = r; },
                                       error))
        return false;
    for (const auto& [id, r] : products) {
        Product p;
        p.id = id;
        p.goodsId = r.goodsId;
        // Goods without a row give 0; the product is kept, but not listed.
        p.kind = productKind(r.category, r.goodsId);
        p.price = r.price;
        p.level = r.requiredLevel;
        p.vip = r.requiredVip;
        p.category = r.category;
        // As the shop lists it; a negative price sells nothing.
        p.listed = r.onSale != 0 && r.hidden == 0 && p.kind != 0 && r.price >= 0;
        _products[id] = p;
    }
    for (const auto& [id, r] : offers) {
        Deal d;
        d.id = id;
        // Offers take types 1 to 4 alone: type 5 gets kind 0 here, though dealKind accepts it for
        // exchange rows. The row still goes into the map.
        d.kind = r.goodsType >= 1 && r.goodsType <= 4 ? dealKind(r.goodsType, r.goodsId) : 0;
        d.goodsId = r.goodsId;
        // The offer window shows a count for the item types alone: weapons and skills come singly.
        d.count = r.goodsType == 3 || r.goodsType == 4 ? r.count : 1;
        d.price = r.price;
        _offers[id] = d;
    }
    for (const auto& [id, r] : exchange) {
        // Each castle tab lists one group: a row of another group is never offered.
        if (r.group != 1 && r.group != 2) continue;
        Deal d;
        d.id = id;
        d.kind = dealKind(r.goodsType, r.goodsId);
        d.goodsId = r.goodsId;
        // The castle shows a count for type 3 alone.
        d.count = r.goodsType == 3 ? r.count : 1;
        // Column 5 prices the justice goods, column 6 the honor goods.
        d.justice = r.group == 1;
        d.price = d.justice ? r.secondPrice : r.firstPrice;
        _exchange[id] = d;
    }
    check();
    return true;
}

int GoodsCatalog::productKind(int category, int goodsId) const
{
    // Category 2 decides alone: an id missing from the skills gives 0 even if a weapon or item has
    // it. Elsewhere a weapon goes before an item of the same id.
    if (category == kSkillProducts) return _skills.count(goodsId) ? kKindSkill : 0;
    if (_weapons.count(goodsId)) return kKindWeapon;
    auto item = _itemCategories.find(goodsId);
    if (item == _itemCategories.end()) return 0;
    return item->second == kOutfitCategory ? kKindOutfit : kKindItem;
}

int GoodsCatalog::dealKind(int type, int goodsId) const
{
    if (type == kKindWeapon) return _weapons.count(goodsId) ? kKindWeapon : 0;
    if (type == kKindSkill) return _skills.count(goodsId) ? kKindSkill : 0;
    // For types 3 to 5 the item's category picks the kind, not the type: a type 3 row naming an
    // item of category 2 is an outfit.
    if (type < 3 || type > 5) return 0;
    auto item = _itemCategories.find(goodsId);
    if (item == _itemCategories.end()) return 0;
    return item->second == kOutfitCategory ? kKindOutfit : kKindItem;
}

std::pair<int, int> GoodsCatalog::key(int kind, int goodsId)
{
    // Kinds 3 and 5 of goods 200 both give (3, 200), so they share one sale price.
    return {stacks(kind) ? kKindItem : kind, goodsId};
}

const GoodsCatalog::Deal* GoodsCatalog::offer(int id) const
{
    // A row that is found may still sell nothing, with kind 0 or a price of 0 or less; the caller
    // has to look.
    auto it = _offers.find(id);
    return it == _offers.end() ? nullptr : &it->second;
}

const GoodsCatalog::Deal* GoodsCatalog::exchange(int id) const
{
    auto it = _exchange.find(id);
    return it == _exchange.end() ? nullptr : &it->second;
}

int GoodsCatalog::salePrice(int kind, int goodsId) const
{
    auto it = _salePrices.find(key(kind, goodsId));
    // -1 and not 0, because a listed product may cost 0 and then sells back for 0.
    return it == _salePrices.end() ? -1 : it->second;
}

// The product map runs by id and emplace keeps an existing entry, so if products 5 and 9 sell the
// same goods, product 5 sets the sale price and a cheaper product 9 strikes it out.
void GoodsCatalog::check()
{
    _salePrices.clear();
    _problems.clear();
    // A goods sells back for the first listed product's price that sells it.
    for (const auto& [id, p] : _products)
        if (p.listed) _salePrices.emplace(key(p.kind, p.goodsId), p.price);
    struct Source {
        const char* what;
        int id, count, price;
    };
    std::map<std::pair<int, int>, std::vector<Source>> sources;
    for (const auto& [id, p] : _products)
        if (p.listed) sources[key(p.kind, p.goodsId)].push_back({"product", id, 1, p.price});
    // Rows that sell nothing are left out; a price of 0 would otherwise strike out any goods with
    // a sale price above 0.
    for (const auto& [id, d] : _offers)
        if (d.kind != 0 && d.price > 0 && d.count > 0) sources[key(d.kind, d.goodsId)].push_back({"offer", id, d.count, d.price});
    for (const auto& [id, d] : _exchange)
        if (d.kind != 0 && d.price > 0 && d.count > 0)
            sources[key(d.kind, d.goodsId)].push_back({"exchange row", id, d.count, d.price});
    // The header has no step: erase returns the next entry, and stepping again would skip it.
    for (auto it = _salePrices.begin(); it != _salePrices.end();) {
        const long long sale = it->second;
        std::string cheaper;
        // Prices are compared by multiplying in 64 bits, which avoids rounding. At a sale price of
        // 30, an offer of 10 for 250 is cheaper, as 300 > 250; 10 for 300 is equal and passes.
        for (const Source& s : sources[it->first])
            if (sale * s.count > s.price) {
                cheaper = std::string(s.what) + " " + std::to_string(s.id) + " sells " + std::to_string(s.count) +
                          " for " + std::to_string(s.price);
                // One cheaper source is enough, so each goods gets a single line, with products
                // looked at before offers and exchange rows.
                break;
            }
        if (cheaper.empty()) {
            ++it;
            continue;
        }
        std::string line = std::string(kindName(it->first.first)) + " " + std::to_string(it->first.second) +
                           " sells back for " + std::to_string(sale) + " but " + cheaper;
        cocos2d::log("goods tables: %s: not bought back until the tables are mended", line.c_str());
        _problems.push_back(std::move(line));
        it = _salePrices.erase(it);
    }
}

// One loaded table: its rows by id, and the same rows in ascending id order for lookups by
// index. The order holds pointers into the map, so a run-time mark written through either
// lookup is seen by both.
#pragma once
#include <map>
#include <vector>

template <class R>
class IdTable {
public:
    R* find(int id)
    {
        auto it = _rows.find(id);
        return it == _rows.end() ? nullptr : &it->second;
    }
    R* at(int index)
    {
        return (index < 0 || index >= count()) ? nullptr : _order[static_cast<size_t>(index)];
    }
    int count() const { return static_cast<int>(_order.size()); }
    void clear()
    {
        _order.clear();
        _rows.clear();
    }
    // Rows must be added in ascending id order.
    R& append(int id)
    {
        R& r = _rows.emplace_hint(_rows.end(), id, R())->second;
        r.id = id;
        _order.push_back(&r);
        return r;
    }
    const std::map<int, R>& rows() const { return _rows; }

private:
    std::map<int, R> _rows;
    std::vector<R*> _order;
};

// A vector of engine objects that holds one reference on each element it contains.
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "base/Ref.h"

namespace cocos2d {

// The adding methods skip null, so the retain and release loops call through elements unchecked.
// An object stored twice holds two references. The erasing methods take a pointer out before
// releasing it, because release may delete the object and its destructor may reach back into this
// vector.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to Ref subclasses");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(ptrdiff_t capacity) { _data.reserve(capacity); }
    // Nulls in the list are skipped, so the size can be smaller than the list.
    Vector(std::initializer_list<T> list)
    {
        for (T obj : list) pushBack(obj);
    }
    ~Vector() { clear(); }
    // Copies the pointers, not the objects; each one then gains a reference for this vector.
    Vector(const Vector& other) : _data(other._data) { addRefForAll(); }
    // The references move along with the pointers, so no count changes; the source must end up
    // empty or its destructor would release them again.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            // The copy retains the new elements before the old ones are let go, so an object in
            // both vectors survives. After the swap, the copy's destructor releases the old
            // elements.
            Vector copy(other);
            swapData(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            // The old elements are released here, since overwriting the raw pointers would leak
            // their references.
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    void reserve(ptrdiff_t n) { _data.reserve(n); }
    ptrdiff_t capacity() const { return static_cast<ptrdiff_t>(_data.capacity()); }
    ptrdiff_t size() const { return static_cast<ptrdiff_t>(_data.size()); }
    bool empty() const { return _data.empty(); }
    ptrdiff_t max_size() const { return static_cast<ptrdiff_t>(_data.max_size()); }

    // -1 when absent.
    ptrdiff_t getIndex(T object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }

    // The index is not checked; it must be from 0 to size() - 1.
    T at(ptrdiff_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    bool contains(T object) const { return find(object) != _data.end(); }
    // Compares pointers in order, not the contents of the objects.
    bool equals(const Vector& other) const { return _data == other._data; }
    const std::vector<T>& data() const { return _data; }

    void pushBack(T object)
    {
        if (!object) return;
        // Stored before it is retained: if growing the storage throws, no reference is left over.
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        for (T obj : other._data) pushBack(obj);
    }
    void insert(ptrdiff_t index, T object)
    {
        if (!object) return;
        // An index equal to size() appends; anything outside 0 to size() is invalid.
        _data.insert(_data.begin() + index, object);
        object->retain();
    }
    void popBack()
    {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first (or every) occurrence.
    void eraseObject(T object, bool removeAll = false)
    {
        if (removeAll) {
            for (auto it = _data.begin(); it != _data.end();) {
                if (*it == object) {
                    // One release for each occurrence removed, matching the one taken when it was
                    // added. Erasing returns the next position, so the iterator advances only when
                    // nothing was erased.
                    it = _data.erase(it);
                    object->release();
                } else {
                    ++it;
                }
            }
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end()) {
                _data.erase(it);
                object->release();
            }
        }
    }
    iterator erase(iterator position)
    {
        // The pointer is read first because erasing overwrites or ends the slot that position
        // refers to.
        T obj = *position;
        auto next = _data.erase(position);
        obj->release();
        return next;
    }
    iterator erase(iterator first, iterator last)
    {
        // Keeps the pointers so that the releases can wait until the whole range is out of the
        // vector.
        std::vector<T> gone(first, last);
        auto next = _data.erase(first, last);
        for (T obj : gone) obj->release();
        return next;
    }
    iterator erase(ptrdiff_t index) { return erase(_data.begin() + index); }
    void clear()
    {
        std::vector<T> gone;
        // After the swap this vector is already empty, so a destructor that looks into it or adds
        // to it during the releases does not disturb the loop.
        gone.swap(_data);
        for (T obj : gone) obj->release();
    }
    void swap(T a, T b)
    {
        // Exchanges the first occurrence of each; if either is absent, nothing happens. No counts
        // change, as both objects stay in.
        ptrdiff_t ia = getIndex(a), ib = getIndex(b);
        if (ia >= 0 && ib >= 0) std::swap(_data[ia], _data[ib]);
    }
    void swap(ptrdiff_t a, ptrdiff_t b) { std::swap(_data[a], _data[b]); }
    void replace(ptrdiff_t index, T object)
    {
        if (!object) return;
        // Retaining first matters when the slot already holds this same object: releasing its last
        // reference first would delete it.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    void shrinkToFit() { _data.shrink_to_fit(); }

private:
    void addRefForAll()
    {
        for (T obj : _data) obj->retain();
    }
    void swapData(Vector& other) { _data.swap(other._data); }

    std::vector<T> _data;
};

} // namespace cocos2d

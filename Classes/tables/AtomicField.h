// A record field that one thread writes while another reads it, but that still copies like a
// plain value so its record can be reset by assignment.
#pragma once
#include <atomic>

template <typename T>
class AtomicField {
public:
    AtomicField(T value = T()) : _value(value) {}
    AtomicField(const AtomicField& other) : _value(other.load()) {}
    AtomicField& operator=(const AtomicField& other)
    {
        store(other.load());
        return *this;
    }
    AtomicField& operator=(T value)
    {
        store(value);
        return *this;
    }
    operator T() const { return load(); }

    T load() const { return _value.load(std::memory_order_acquire); }
    void store(T value) { _value.store(value, std::memory_order_release); }
    // On failure `expected` receives the current value.
    bool compareExchange(T& expected, T desired)
    {
        return _value.compare_exchange_weak(expected, desired, std::memory_order_acq_rel,
                                            std::memory_order_acquire);
    }

private:
    std::atomic<T> _value;
};

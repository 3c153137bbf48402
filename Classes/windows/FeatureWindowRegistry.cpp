/*
 * Maps tags to window factories in one shared registry; add ignores an empty factory, so what find
 * returns can be called.
 */
#include "windows/FeatureWindowRegistry.h"

FeatureWindowRegistry& FeatureWindowRegistry::getInstance()
{
    static FeatureWindowRegistry registry;
    return registry;
}

void FeatureWindowRegistry::add(int tag, Factory factory, PopIn popIn)
{
    if (!factory) return;
    _entries[tag] = Entry{std::move(factory), popIn};
}

const FeatureWindowRegistry::Entry* FeatureWindowRegistry::find(int tag) const
{
    auto it = _entries.find(tag);
    return it == _entries.end() ? nullptr : &it->second;
}

/*
 * Gives access to the static table of message classes, either in table order or by type name
 * through a hash index.
 */
#include "ProtocolCatalog.h"

#include <unordered_map>

#include "ProtocolCatalogTable.inc"

const ProtocolClassInfo* ProtocolCatalog::begin()
{
    return std::begin(kProtocolClasses);
}

const ProtocolClassInfo* ProtocolCatalog::end()
{
    return std::end(kProtocolClasses);
}

size_t ProtocolCatalog::size()
{
    return std::size(kProtocolClasses);
}

const ProtocolClassInfo* ProtocolCatalog::FindByTypeName(const std::string& typeName)
{
    // Built on the first lookup and kept. Its values point into the static table, so returned
    // pointers never dangle.
    static const std::unordered_map<std::string, const ProtocolClassInfo*> byName = [] {
        std::unordered_map<std::string, const ProtocolClassInfo*> map;
        for (const ProtocolClassInfo& info : kProtocolClasses) map.emplace(info.typeName, &info);
        return map;
    }();
    auto it = byName.find(typeName);
    return it == byName.end() ? nullptr : it->second;
}

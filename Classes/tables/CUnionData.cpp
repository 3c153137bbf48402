#include "tables/CUnionData.h"

#include <algorithm>
#include <cstring>

void CUnionData::SetUnionName(const std::string& name)
{
    size_t n = std::min(name.size(), sizeof unionName - 1);
    // Do not leave half a UTF-8 character at the cut: back off over continuation bytes.
    if (n < name.size()) {
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memset(unionName, 0, sizeof unionName);
    std::memcpy(unionName, name.data(), n);
}

void CUnionData::AddUnionRequest(const _union_request& request)
{
    requests.push_back(request);
}

void CUnionData::RemoveUnionRequestByID(int requestId)
{
    auto it = std::find_if(requests.begin(), requests.end(),
                           [requestId](const _union_request& r) { return r.requestId == requestId; });
    if (it != requests.end()) requests.erase(it);
}

void CUnionData::AddUnionWarData(const _union_war_info& war)
{
    wars.push_back(war);
}

bool CUnionData::IsWarCurrent(int32_t startTime, int64_t localNow)
{
    return localNow - static_cast<int64_t>(startTime) < kWarMaxAgeSeconds;
}

void CUnionData::ReplaceUnionWars(const std::vector<_union_war_info>& fromReply, int64_t localNow)
{
    wars.clear();
    for (const auto& war : fromReply) {
        if (IsWarCurrent(war.startTime, localNow)) AddUnionWarData(war);
    }
}

void CUnionData::Clear()
{
    valueSlots.clear();
    idSlots.clear();
    memberSlots.clear();
    requests.clear();
    wars.clear();
}

/*
 * Edits the union copy in place: requests and wars are plain vectors that keep duplicates, and the
 * war reply passes through the age check before it is stored.
 */
#include "tables/CUnionData.h"

#include <algorithm>

#include "common/FixedText.h"

void CUnionData::SetUnionName(const std::string& name)
{
    setFixedTextUtf8(unionName, name);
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
    // Started at 1000, a war counts at 1599 (599 seconds) but not at 1600; a start in the future
    // gives a negative age and counts too.
    return localNow - static_cast<int64_t>(startTime) < kWarMaxAgeSeconds;
}

void CUnionData::ReplaceUnionWars(const std::vector<_union_war_info>& fromReply, int64_t localNow)
{
    // Clearing first means fromReply must not be the wars member itself, or nothing would be left
    // to copy.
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

// The client's copy of the player's union: id and name, three presence-tagged slot tables the
// member reply fills, pending join requests and union wars. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tables/PresenceSlots.h"
#include "tables/UnionMemberInfo.h"
#include "tables/UnionRequest.h"
#include "tables/UnionWarInfo.h"

class CUnionData {
public:
    static constexpr int kNameSize = 64;
    // A war reply entry this old or older is over.
    static constexpr int64_t kWarMaxAgeSeconds = 600;

    int32_t unionId = 0;
    char unionName[kNameSize] = {}; // UTF-8, zero-filled
    PresenceSlots<int32_t, 6> valueSlots;
    PresenceSlots<int64_t, 3> idSlots;
    PresenceSlots<_union_member_info, 30> memberSlots;
    std::vector<_union_request> requests; // arrival order
    std::vector<_union_war_info> wars;    // arrival order

    // Longer names are cut to at most 63 bytes, at a character boundary.
    void SetUnionName(const std::string& name);

    void AddUnionRequest(const _union_request& request);
    // Removes the first request with the id; the others keep their order.
    void RemoveUnionRequestByID(int requestId);
    void AddUnionWarData(const _union_war_info& war);

    // Whether a war that started at startTime still counts at localNow (both device local
    // time in seconds): it began less than kWarMaxAgeSeconds ago.
    static bool IsWarCurrent(int32_t startTime, int64_t localNow);
    // The war list reply: the list is replaced by the entries that still count.
    void ReplaceUnionWars(const std::vector<_union_war_info>& fromReply, int64_t localNow);

    // Empties the slot tables and both lists; the union id and name stay.
    void Clear();
};

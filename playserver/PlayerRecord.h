// A player as the game server keeps it: the role and the slots the client's player record
// mirrors (values, hero list, backpack), stored as fixed little-endian blobs.
#pragma once
#include <cstdint>
#include <string>

#include "common/PlayerRecordLayout.h"

struct PlayerRecord {
    // The client's record has the same slots: the syncs address them by index.
    static constexpr int kValueCount = PlayerRecordLayout::kValueCount;
    static constexpr int kHeroSlots = PlayerRecordLayout::kHeroSlots;
    static constexpr int kProductSlots = PlayerRecordLayout::kProductSlots;
    static constexpr int kProductFields = 7;

    // Player values the server writes; the client reads the same entries.
    static constexpr int kLevel = PlayerRecordLayout::kValueLevel;
    static constexpr int kExperience = PlayerRecordLayout::kValueExperience;
    static constexpr int kTrainingRecord = PlayerRecordLayout::kValueBestTrainingScore;
    static constexpr int kBackpackSize = PlayerRecordLayout::kValueBackpackSize;
    static constexpr int kPointsA = PlayerRecordLayout::kValuePointsA;
    static constexpr int kPointsB = PlayerRecordLayout::kValuePointsB;
    static constexpr int kCurrentTask = PlayerRecordLayout::kValueMainTask;
    static constexpr int kConfigWord = PlayerRecordLayout::kValueConfigWord;
    static constexpr int kGuideStep = PlayerRecordLayout::kValueGuideStep;

    // Product fields: id, kind, quantity, then four the client does not read.
    static constexpr int kProductKindItem = 3;

    int64_t playerId = 0;
    int64_t accountId = 0;
    int serverId = 0;
    std::string name;
    int heroId = 0;
    int sex = 0;
    int32_t values[kValueCount] = {};
    int32_t heroData[kHeroSlots] = {};
    int32_t products[kProductSlots][kProductFields] = {};

    // A role as it starts: level 1, 20 backpack slots, the chosen hero owned, the first task
    // and the guide's first step.
    static PlayerRecord newRole(int64_t accountId, int serverId, const std::string& name, int heroId, int sex,
                                int firstTask);

    std::string heroDataBytes() const;
    std::string valuesBlob() const;
    std::string productsBlob() const;
    // False (and the record unchanged) when a blob does not have the stored size.
    bool setBlobs(const std::string& heroData, const std::string& values, const std::string& products);

    // Adds count of the item to its slot or the first empty slot inside the backpack; the slot
    // index, or -1 when the backpack is full.
    int addItem(int itemId, int count);
    // Puts goods of a backpack kind into the backpack: items (kinds 3 and 5) onto the slot
    // holding the same item or the first empty one, other goods one to an empty slot each.
    // The first slot used, or -1 (and the record unchanged) when they do not all fit.
    int addGoods(int kind, int goodsId, int count);
};

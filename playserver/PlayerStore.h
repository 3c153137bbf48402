// The logged-in player's record as the services change it: the write to the database and the
// syncs that tell the client. A service commits first and syncs after, so a restart keeps
// what a client was told.
#pragma once
#include <vector>

class PlayDatabase;
class PlayServer;
struct ServerConnection;

class PlayerStore {
public:
    PlayerStore(PlayServer& server, PlayDatabase& database);

    // Writes the connection's record; false (and logged) when it was not written.
    bool save(ServerConnection& connection);
    // The player values at the indexes (ascending), as the client's masked value sync.
    void sendValues(ServerConnection& connection, const std::vector<int>& indexes);
    // The backpack slots (ascending); an empty list sends every slot that holds something.
    void sendProducts(ServerConnection& connection, const std::vector<int>& slots);

    // Shared helpers of the services that pay and give: each changes the logged-in player's
    // record, saves it, then syncs what changed.
    // False (nothing changed) when the value would go below 0.
    bool spendValue(ServerConnection& c, int valueIndex, long long amount);
    // Clamped to the value's range.
    void addValue(ServerConnection& c, int valueIndex, long long amount);
    // Into the slot holding the item or the first free slot; false when there is no room.
    bool addItem(ServerConnection& c, int itemId, int count);
    // False when the slot does not hold that many.
    bool takeItem(ServerConnection& c, int slot, int count);

private:
    PlayServer& _server;
    PlayDatabase& _database;
};

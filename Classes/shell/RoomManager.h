// The room manager singleton that start-up creates; it holds nothing that other code reads yet.
#pragma once
#include "common/Singleton.h"

class RoomManager : public Singleton<RoomManager> {
public:
    void init() {}
};

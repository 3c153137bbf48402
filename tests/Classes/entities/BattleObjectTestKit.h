// A fixture for the battle's projectiles and blocks: the fighters' fixture (a running scene with
// the fake battle and input layers, over the sample bundle and tables), with table rows written
// from the columns a test names and the objects held as the battle holds them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "TankTestKit.h"

// A table line: the id, then columns 1 .. the highest named (id = column 0); columns not named
// are empty, which reads 0 or an empty text.
std::string csvRow(int id, const std::map<int, std::string>& columns);

class BattleObjectTest : public TankTest {
protected:
    // Writes the table (a header line and the rows) into the writable tree and reloads the tables.
    void useTable(const std::string& name, const std::vector<std::string>& rows);
    // Copies a bundle file to the same place in the writable tree (a downloaded copy).
    void copyBundleToWritable(const std::string& relative);

    // Adds the object to the battle layer and gives the creator's reference back, as the battle
    // does once it holds the object in its tree.
    template <class T>
    T* keep(T* object, const cocos2d::Vec2& position = cocos2d::Vec2(300, 300))
    {
        if (!object) return nullptr;
        object->setPosition(position);
        fakes.battle->addChild(object);
        object->releaseCreatorReference();
        return object;
    }
};

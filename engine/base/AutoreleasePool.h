// Holds references handed over by autorelease and gives them up together in clear().
#pragma once
#include <string>
#include <vector>

namespace cocos2d {

class Ref;

class AutoreleasePool {
public:
    explicit AutoreleasePool(const std::string& name = "");
    ~AutoreleasePool();

    void addObject(Ref* object);
    // Releases every reference held. Objects autoreleased while clearing (by destructors)
    // stay for the next clear, so the walk never sees a changing list.
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::vector<Ref*> _releasing;
    std::string _name;
};

} // namespace cocos2d

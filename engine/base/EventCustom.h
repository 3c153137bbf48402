// A named event carrying an optional pointer, for listeners of that name.
#pragma once
#include <string>

#include "base/Event.h"

namespace cocos2d {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}
    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

} // namespace cocos2d

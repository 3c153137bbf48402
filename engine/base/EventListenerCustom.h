// Receives the custom events of one name.
#pragma once
#include <functional>
#include <string>

#include "base/EventListener.h"

namespace cocos2d {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    // An empty std::function converts to false, so a listener made without a callback reports
    // itself unavailable.
    bool checkAvailable() override { return static_cast<bool>(_onCustomEvent); }
    EventListenerCustom* clone() override;

protected:
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    // Kept with its typed signature beside the wrapped one in the base, so that clone can pass it
    // to create.
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace cocos2d

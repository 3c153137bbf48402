// The windows that open over a host screen by their feature tag (a ScreenId): the town
// overlay's buildings and buttons, and the other hosts' popups of the same windows. Each window's
// subsystem adds its factory through its registration function (AppDelegate calls them all),
// so a host opens windows of subsystems above its own without including them.
#pragma once
#include <functional>
#include <map>

#include "cocos2d.h"

class WindowLayer;

class FeatureWindowRegistry {
public:
    // How the window pops in: to uiScale x 1.15 then x 1.1, or straight to uiScale.
    enum class PopIn { Overshoot, Flat };
    // Makes the window for the host (a window that needs more of its host, the chat window's
    // input box, adds it there) and hands it the scale it is shown at; null when it fails.
    using Factory = std::function<cocos2d::Node*(WindowLayer& host, float popupScale)>;
    struct Entry {
        Factory create;
        PopIn popIn = PopIn::Overshoot;
    };

    static FeatureWindowRegistry& getInstance();

    // A later factory replaces an earlier one.
    void add(int tag, Factory factory, PopIn popIn = PopIn::Overshoot);
    // The entry of the tag, or null when no window is registered for it.
    const Entry* find(int tag) const;
    // Back to no windows (tests).
    void clear() { _entries.clear(); }

private:
    FeatureWindowRegistry() = default;
    std::map<int, Entry> _entries;
};

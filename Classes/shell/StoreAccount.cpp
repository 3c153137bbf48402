/*
 * Checks the settings of the store login and turns a check reply into the open id.
 * configureStoreAccount takes over the three settings together or leaves them all at their
 * defaults, using the helpers to test the form of each. applyStoreLoginReply writes openId before
 * it sets storeLoginReady to 1; a refused reply sets the flag to 0 and leaves openId as it was.
 */
#include "shell/StoreAccount.h"

#include <cstring>

#include "base/Log.h"
#include "common/FixedText.h"
#include "net/NetGlobals.h"

StoreAccountSettings storeAccountSettings;
unsigned char storeLoginReady = 0;
unsigned char logoutRequested = 0;

namespace {

bool isHexKey(const std::string& key)
{
    if (key.size() != 32) return false;
    for (char c : key) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

bool parseAppId(const std::string& text, int64_t* id)
{
    // Eighteen digits give at most 999999999999999999, which fits in int64_t, so the sum below
    // cannot overflow.
    if (text.empty() || text.size() > 18) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Text made only of zeros is refused, while leading zeros are accepted: "007" gives 7.
    if (value <= 0) return false;
    *id = value;
    return true;
}

bool isCheckAddress(const std::string& address)
{
    const size_t scheme = address.compare(0, 7, "http://") == 0 ? 7 : address.compare(0, 8, "https://") == 0 ? 8 : 0;
    if (scheme == 0 || address.size() == scheme || address.size() > 1023) return false;
    for (unsigned char c : address) {
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    return true;
}

} // namespace

bool configureStoreAccount(const char* appIdText, const char* appKeyText, const char* checkAddressText)
{
    // Resetting first means that a failed call leaves no settings from an earlier one.
    storeAccountSettings = StoreAccountSettings();
    std::string idText = appIdText ? appIdText : "";
    std::string key = appKeyText ? appKeyText : "";
    std::string address = checkAddressText ? checkAddressText : "";
    if (idText.empty() && key.empty() && address.empty()) {
        cocos2d::log("store account: no application id, key and check address set, the store login is off");
        return false;
    }
    int64_t id = 0;
    // Nothing is stored until all three pass, so one bad value turns down the other two as well.
    if (!parseAppId(idText, &id) || !isHexKey(key) || !isCheckAddress(address)) {
        cocos2d::log("store account: the application id, key or check address is missing or malformed, the store "
                     "login is off");
        return false;
    }
    storeAccountSettings.appId = id;
    storeAccountSettings.appKey = key;
    storeAccountSettings.checkAddress = address;
    return true;
}

void applyStoreLoginReply(const char* reply)
{
    std::string text = reply ? reply : "";
    // The prefix alone decides: "Failed: 3" counts as a failure just as "Failed" does.
    if (text.empty() || text.compare(0, 6, "Failed") == 0) {
        storeLoginReady = 0;
        return;
    }
    // Each sizeof counts a terminating zero, hence the two subtractions of 1. If openId had 64
    // bytes and the prefix 3 letters, 63 - 3 = 60 characters would be left.
    const size_t room = sizeof openId - 1 - (sizeof kStoreOpenIdPrefix - 1);
    bool printable = true;
    for (unsigned char c : text) printable = printable && c > 0x20 && c < 0x7f;
    // A reply that is too long is refused rather than cut, since a shortened id would no longer be
    // the one received.
    if (!printable || text.size() > room) {
        cocos2d::log("store account: refused a check reply of %zu bytes that is not a printable account id",
                     text.size());
        storeLoginReady = 0;
        return;
    }
    setFixedText(openId, kStoreOpenIdPrefix + text, sizeof openId - 1);
    storeLoginReady = 1;
}

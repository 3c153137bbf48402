// The store account service's settings and the state its callbacks leave for the login screen.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

// The service's application id and key and the web check's address: settings read at
// start-up, never part of the source.
struct StoreAccountSettings {
    int64_t appId = 0;
    std::string appKey;       // 32 hex digits; never logged
    std::string checkAddress; // where a store-login token is posted for checking

    // All three settings present and well formed: the store account layer is on.
    bool enabled() const { return appId > 0 && !appKey.empty() && !checkAddress.empty(); }
};
extern StoreAccountSettings storeAccountSettings;

// Takes the settings' texts (null or empty when unset). A missing or malformed value (an id
// that is not a positive decimal number, a key that is not 32 hex digits, an address that is
// not an http or https address of printable characters) leaves the store account layer off,
// with a log line that never shows the key. Returns whether it is on.
bool configureStoreAccount(const char* appIdText, const char* appKeyText, const char* checkAddressText);

// 1 once openId holds a store account's id, 0 after a failed check; the login screen reads it.
extern unsigned char storeLoginReady;
// Set by the service's log-off (the store account layer's log-off button); consumed once by
// the event layer.
extern unsigned char logoutRequested;

// The prefix the store check's account id gets in openId.
constexpr const char kStoreOpenIdPrefix[] = "IOSQZ_";

// The web check's reply to a store-login token, as httpPost left it (empty after a failed
// POST). A reply that is empty or begins with "Failed" sets storeLoginReady to 0. Otherwise
// the reply is the account id: it must be printable ASCII without blanks and fit openId
// whole after the prefix, or it is refused (logged, storeLoginReady 0, openId kept), since
// a cut id would name another account. Accepted: openId = prefix + reply, storeLoginReady 1.
void applyStoreLoginReply(const char* reply);

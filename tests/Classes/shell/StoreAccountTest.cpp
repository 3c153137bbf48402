/*
 * Checks the store login from its settings to the resulting account id. configureStoreAccount()
 * takes three texts and switches the layer on only if they are all well formed;
 * applyStoreLoginReply() turns the check server's reply into openId and sets storeLoginReady. Both
 * report through globals, so the fixture puts the settings and the flag back after each test. Bad
 * input leaves the layer off or the old id in place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameStateTest.h"
#include "LogCapture.h"
#include "net/NetGlobals.h"
#include "shell/StoreAccount.h"

namespace {
class StoreAccountTest : public GameStateTest {
protected:
    LogCapture log;
    void TearDown() override
    {
        // A default-constructed value switches the layer off again, so no later test inherits a
        // configured store.
        storeAccountSettings = StoreAccountSettings();
        storeLoginReady = 0;
        GameStateTest::TearDown();
    }
};
// A well-formed key: 32 hexadecimal digits, in either case.
const char kKey[] = "0123456789abcdefABCDEF0123456789";
} // namespace

TEST_F(StoreAccountTest, TheLayerIsOnOnlyWithAllThreeSettingsWellFormed)
{
    const char* url = "https://check.example/login";
    struct Case {
        const char* id;
        const char* key;
        const char* address;
        bool on;
    };
    // Null and empty texts count alike as not set. The 19-digit id would still fit a 64-bit
    // integer, so the limit is a narrower one. The key ending in g has the right length and fails
    // on that one character.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {"100234", nullptr, url, false},
        {nullptr, kKey, url, false},
        {"100234", kKey, nullptr, false},
        {"100234", kKey, url, true},
        {"100234", kKey, "http://127.0.0.1:8090/check", true},
        {"0", kKey, url, false},
        {"-5", kKey, url, false},
        {"12a", kKey, url, false},
        {"1234567890123456789", kKey, url, false}, // beyond the id's range
        {"100234", "0123456789abcdef", url, false}, // short
        {"100234", "0123456789abcdefABCDEF012345678g", url, false},
        {"100234", kKey, "ftp://check.example/", false},
        {"100234", kKey, "https://", false},
        {"100234", kKey, "https://check.example/a b", false},
        {"100234", kKey, "https://check.example/\n", false},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(configureStoreAccount(c.id, c.key, c.address), c.on)
            << (c.id ? c.id : "-") << " " << (c.key ? c.key : "-") << " " << (c.address ? c.address : "-");
        // The stored settings must agree with the result. The id "0" follows two good cases, so a
        // refused call also has to switch off what was on before.
        EXPECT_EQ(storeAccountSettings.enabled(), c.on);
        // These 16 characters begin each key in the table, the short one included, so a leak of
        // any of them would be found.
        EXPECT_FALSE(log.contains("0123456789abcdef")) << log.text(); // the key never reaches the log
        // A refusal leaves a log line and a success leaves none.
        EXPECT_EQ(log.lines().empty(), c.on);
    }
    configureStoreAccount("100234", kKey, url);
    EXPECT_EQ(storeAccountSettings.appId, 100234);
    EXPECT_EQ(storeAccountSettings.appKey, kKey);
    EXPECT_EQ(storeAccountSettings.checkAddress, url);
}

TEST_F(StoreAccountTest, CheckReplyBecomesTheOpenIdOnlyWhenWholeAndPrintable)
{
    // The prefix has 6 characters, and 6 + 121 = 127 leaves one byte for the ending zero.
    const std::string longest(121, 'a'); // with the prefix, 127 characters: openId's room
    struct Case {
        std::string reply;
        int ready;
        std::string openIdAfter;
    };
    // "Fail" is one letter short of the refused word and passes as an ordinary id. Spaces, control
    // characters and bytes beyond ASCII refuse the whole reply; they are not stripped out.
    const Case cases[] = {
        {"", 0, "kept"},
        {"Failed", 0, "kept"},
        {"Failed: token expired", 0, "kept"},
        {"Fail", 1, "IOSQZ_Fail"},
        {"12345", 1, "IOSQZ_12345"},
        {"user-42_x", 1, "IOSQZ_user-42_x"},
        {longest, 1, "IOSQZ_" + longest},
        {longest + "b", 0, "kept"}, // a cut id would be another account's
        {"12345\n", 0, "kept"},
        {"12 45", 0, "kept"},
        {"\x01\x02", 0, "kept"},
        {"\xe4\xbd\xa0", 0, "kept"},
    };
    for (const auto& c : cases) {
        // Wipes the whole buffer, so no rest of a longer id from an earlier case lies behind
        // "kept".
        std::memset(openId, 0, sizeof openId);
        std::strcpy(openId, "kept");
        // Preset to the opposite of what is expected, so the check passes only if the call really
        // wrote the flag.
        storeLoginReady = 1 - c.ready;
        applyStoreLoginReply(c.reply.c_str());
        EXPECT_EQ(storeLoginReady, c.ready) << c.reply;
        // A refused reply clears the flag but leaves the earlier id untouched, so the flag has to
        // be read before the id is used.
        EXPECT_EQ(std::string(openId), c.openIdAfter) << c.reply;
        EXPECT_EQ(openId[sizeof openId - 1], '\0');
    }
    // A missing reply is accepted as input and counts as no login.
    applyStoreLoginReply(nullptr);
    EXPECT_EQ(storeLoginReady, 0);
}

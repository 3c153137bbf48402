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
        storeAccountSettings = StoreAccountSettings();
        storeLoginReady = 0;
        GameStateTest::TearDown();
    }
};
const char kKey[] = "0123456789abcdefABCDEF0123456789";
} // namespace

TEST_F(StoreAccountTest, TheLayerIsOnOnlyWithBothSettingsWellFormed)
{
    struct Case {
        const char* id;
        const char* key;
        bool on;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"", "", false},
        {"100234", nullptr, false},
        {nullptr, kKey, false},
        {"100234", kKey, true},
        {"0", kKey, false},
        {"-5", kKey, false},
        {"12a", kKey, false},
        {"1234567890123456789", kKey, false}, // beyond the id's range
        {"100234", "0123456789abcdef", false}, // short
        {"100234", "0123456789abcdefABCDEF012345678g", false},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(configureStoreAccount(c.id, c.key), c.on) << (c.id ? c.id : "-") << " " << (c.key ? c.key : "-");
        EXPECT_EQ(storeAccountSettings.enabled(), c.on);
        EXPECT_FALSE(log.contains("0123456789abcdef")) << log.text(); // the key never reaches the log
        EXPECT_EQ(log.lines().empty(), c.on);
    }
    configureStoreAccount("100234", kKey);
    EXPECT_EQ(storeAccountSettings.appId, 100234);
    EXPECT_EQ(storeAccountSettings.appKey, kKey);
}

TEST_F(StoreAccountTest, CheckReplyBecomesTheOpenIdOnlyWhenWholeAndPrintable)
{
    const std::string longest(121, 'a'); // with the prefix, 127 characters: openId's room
    struct Case {
        std::string reply;
        int ready;
        std::string openIdAfter;
    };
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
        std::memset(openId, 0, sizeof openId);
        std::strcpy(openId, "kept");
        storeLoginReady = 1 - c.ready;
        applyStoreLoginReply(c.reply.c_str());
        EXPECT_EQ(storeLoginReady, c.ready) << c.reply;
        EXPECT_EQ(std::string(openId), c.openIdAfter) << c.reply;
        EXPECT_EQ(openId[sizeof openId - 1], '\0');
    }
    applyStoreLoginReply(nullptr);
    EXPECT_EQ(storeLoginReady, 0);
}

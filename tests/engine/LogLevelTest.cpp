// Debug lines (one per packet, value or file) stay out of the log unless the level asks for
// them; ordinary lines always go out, through the same writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LogCapture.h"
#include "base/Log.h"

using namespace cocos2d;

namespace {
// Sets (or, with null, removes) QZ_LOG_LEVEL for one case and forgets the level read before.
class LevelSetting {
public:
    explicit LevelSetting(const char* value)
    {
        if (const char* old = std::getenv("QZ_LOG_LEVEL")) _old = old, _had = true;
        if (value) {
            setenv("QZ_LOG_LEVEL", value, 1);
        } else {
            unsetenv("QZ_LOG_LEVEL");
        }
        resetLogLevel();
    }
    ~LevelSetting()
    {
        if (_had) {
            setenv("QZ_LOG_LEVEL", _old.c_str(), 1);
        } else {
            unsetenv("QZ_LOG_LEVEL");
        }
        resetLogLevel();
    }

private:
    std::string _old;
    bool _had = false;
};
} // namespace

TEST(LogLevel, DebugLinesAreOffByDefaultAndOnWithTheSetting)
{
    struct Case {
        const char* setting;
        bool debugShown;
        bool complaint;
    };
    const Case cases[] = {
        {nullptr, false, false}, {"", false, false},     {"info", false, false},
        {"debug", true, false},  {"DEBUG", false, true}, {"verbose", false, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.setting ? c.setting : "(unset)";
        LevelSetting setting(c.setting);
        LogCapture captured;
        logDebug("attr[%d]:%d", 3, 70);
        log("frame %d dropped", 9);
        logDebug("netRead fih");
        EXPECT_EQ(captured.has("attr[3]:70"), c.debugShown) << name;
        EXPECT_EQ(captured.has("netRead fih"), c.debugShown) << name;
        EXPECT_TRUE(captured.has("frame 9 dropped")) << name << ": ordinary lines always go out";
        EXPECT_EQ(captured.count("QZ_LOG_LEVEL"), c.complaint ? 1 : 0) << name << ": a bad setting is reported once\n"
                                                                       << captured.text();
    }
}

TEST(LogLevel, AChosenLevelOverridesTheSettingUntilReset)
{
    LevelSetting setting("debug");
    LogCapture captured;
    setLogLevel(LogLevel::Info);
    logDebug("hidden");
    resetLogLevel();
    logDebug("shown");
    EXPECT_EQ(captured.lines(), (std::vector<std::string>{"shown"}));
}

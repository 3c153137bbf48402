/*
 * Tries openRegularFile on one path of each kind, a plain file, a link, a pipe, a folder, a device
 * and names with nothing behind them, and checks which ones give a stream that reads back the
 * text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "NamedPipeCall.h"
#include "TempFolder.h"
#include "common/RegularFile.h"

TEST(OpenRegularFile, OpensOnlyRegularFilesAndNeverWaitsForAWriter)
{
    TempFolder folder;
    const std::string dir = folder.path();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anything reads the file.
    std::ofstream(dir + "plain") << "text";
    ::symlink((dir + "plain").c_str(), (dir + "link").c_str());
    ::mkfifo((dir + "pipe").c_str(), 0600);
    ::mkdir((dir + "folder").c_str(), 0700);
    struct Case {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {dir + "plain", true},
        {dir + "link", true}, // a link to a regular file is that file
        {dir + "pipe", false},
        {dir + "folder", false},
        {"/dev/zero", false}, // a device would read forever
        {dir + "missing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        FILE* f = nullptr;
        ASSERT_TRUE(returnsWithoutAPipeWriter(dir + "pipe", [&] { f = openRegularFile(c.path); })) << c.path;
        EXPECT_EQ(f != nullptr, c.opens) << c.path;
        if (!f) continue;
        char text[8] = {};
        // Eight bytes are asked for, so a count of 4 also shows that the file ended there.
        EXPECT_EQ(std::fread(text, 1, sizeof text, f), 4u);
        EXPECT_STREQ(text, "text");
        std::fclose(f);
    }
}

/*
 * Checks a growing byte buffer that keeps a zero byte behind its data, so its content can be read
 * as a C string and still hold zeros of its own. Calls that succeed return 0, and refused ones
 * return -1 and leave the content as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "net/ByteBuffer.h"

TEST(ByteBuffer, AppendKeepsAZeroAfterTheData)
{
    ByteBuffer b;
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(b.capacity(), 0);
    ASSERT_EQ(b.append("abc", 3), 0);
    ASSERT_EQ(b.append("de", 2), 0);
    EXPECT_EQ(b.length(), 5);
    EXPECT_GE(b.capacity(), 5);
    EXPECT_STREQ(b.data(), "abcde");
    ASSERT_EQ(b.append("\0x", 2), 0); // binary data is kept whole
    EXPECT_EQ(std::string(b.data(), b.length()), std::string("abcde\0x", 7));
    EXPECT_EQ(b.data()[b.length()], 0);
}

TEST(ByteBuffer, ReserveThenFillInPlace)
{
    ByteBuffer b;
    ASSERT_EQ(b.append("hd:", 3), 0);
    ASSERT_EQ(b.reserve(100), 0);
    // The reserved size counts from the end of the data, so 3 bytes held and 100 asked for need
    // room for 103.
    EXPECT_GE(b.capacity(), 103);
    EXPECT_EQ(b.length(), 3);
    EXPECT_STREQ(b.data(), "hd:");
    std::memcpy(b.data() + 3, "body", 4);
    // Writing through data() does not move the length, so it has to be set afterwards, up to the
    // capacity at most.
    ASSERT_EQ(b.setLength(7), 0);
    EXPECT_STREQ(b.data(), "hd:body");
    EXPECT_EQ(b.setLength(static_cast<size_t>(b.capacity()) + 1), -1);
    EXPECT_EQ(b.length(), 7);
    b.clear();
    EXPECT_EQ(b.length(), 0);
    EXPECT_STREQ(b.data(), "");
}

TEST(ByteBuffer, RefusesSizesPastTwoGibibytesAndStaysAsItWas)
{
    ByteBuffer b;
    ASSERT_EQ(b.append("keep", 4), 0);
    EXPECT_EQ(b.reserve(size_t(1) << 31), -1);
    // The source holds far fewer bytes than the size claims, so the refusal must come before
    // anything is copied.
    EXPECT_EQ(b.append("x", size_t(1) << 31), -1);
    EXPECT_EQ(b.length(), 4);
    EXPECT_STREQ(b.data(), "keep");
}

TEST(ByteBuffer, FreeMoveAndTheCStyleEntryPoints)
{
    ByteBuffer a;
    ASSERT_EQ(byteBufferAppend(&a, "text", 4), 0);
    EXPECT_EQ(byteBufferAppend(&a, "x", -1), -1);
    ByteBuffer b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_STREQ(b.data(), "text");
    ASSERT_EQ(byteBufferReserve(&b, 10), 0);
    byteBufferFree(&b);
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.length(), 0);
    EXPECT_EQ(b.capacity(), 0);
    ASSERT_EQ(byteBufferAppend(&b, "again", 5), 0);
    byteBufferInit(&b);
    EXPECT_EQ(b.data(), nullptr);
}

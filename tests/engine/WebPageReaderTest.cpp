// The web view's page reader: what of a page becomes lines, and what a hostile page cannot do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/WebPageReader.h"

using cocos2d::experimental::ui::WebPageReader;

namespace {

// A page as one string per block: "H:" heading, "P:" paragraph, "L:text>href" link.
std::vector<std::string> blocksOf(const WebPageReader::Page& page)
{
    // Text, kind and address are folded into one string, so a single vector comparison checks the
    // order of the blocks as well as their content.
    std::vector<std::string> out;
    for (const auto& b : page.blocks) {
        switch (b.kind) {
        case WebPageReader::Kind::Heading:
            out.push_back("H:" + b.text);
            break;
        case WebPageReader::Kind::Paragraph:
            out.push_back("P:" + b.text);
            break;
        case WebPageReader::Kind::Link:
            // Both parts are kept, because a link without text shows its address: that case gives
            // the address on each side of the sign.
            out.push_back("L:" + b.text + ">" + b.href);
            break;
        }
    }
    return out;
}

} // namespace

// Each case is a whole page with the title and the blocks it must give. A line break in the
// source, with the blanks after it, becomes one space, while a br tag stays a line break. A link
// ends the running paragraph, so one p element can give three blocks: the text before, the link
// and the text after. An unknown entity is kept as written.
TEST(WebPageReader, ReadsTitleHeadingsParagraphsListsAndLinks)
{
    struct PageCase {
        const char* what;
        std::string html;
        // Left empty where the page has no title element: a heading does not fill in for it.
        std::string title;
        std::vector<std::string> blocks;
    };
    const PageCase cases[] = {
        {"a page as the play server serves it",
         "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>游戏公告</title>"
         "<style>body { color: #123; } h1 > b { x: '<p>' }</style></head><body><h1>游戏公告</h1>"
         "<p>各位指挥官好！\n  本地服务器已经开放。</p><h2>账号</h2><p>请记好<b>账号</b>和密码。</p></body></html>",
         "游戏公告",
         {"H:游戏公告", "P:各位指挥官好！ 本地服务器已经开放。", "H:账号", "P:请记好账号和密码。"}},
        {"list entries and definitions are blocks of their own, a term a heading; a break stays a line break",
         "<ul><li>第一次出征<br>点一下火箭</li><li>组队</li></ul><dl><dt>问</dt><dd>答</dd></dl>",
         "",
         {"P:第一次出征\n点一下火箭", "P:组队", "H:问", "P:答"}},
        {"a link splits its paragraph; its address is kept as written, entities decoded",
         "<p>详情见<a href=\"/help.html?a=1&amp;b=2\">帮助页</a>。</p><a href='https://x.example/'></a>"
         "<a>no address</a>",
         "",
         {"P:详情见", "L:帮助页>/help.html?a=1&b=2", "P:。", "L:https://x.example/>https://x.example/",
          "P:no address"}},
        {"entities, numeric references and stray angle brackets",
         "<p>a &lt; b &amp;&amp; c &gt; d &#20013;&#x6587; &unknown; 1 < 2</p>",
         "",
         {"P:a < b && c > d 中文 &unknown; 1 < 2"}},
        {"scripts, comments and their contents are never shown, whatever they hold",
         "<p>one</p><script>document.write('<p>evil</p>')</script><!-- <p>hidden</p> -->"
         "<SCRIPT type=x>var s = '</scr' + 'ipt>';</SCRIPT ><p>two</p>",
         "",
         {"P:one", "P:two"}},
        {"only the first title names the page; blanks in it are collapsed",
         "<title>\n  First \t title </title><title>Second</title><p>x</p>", "First title", {"P:x"}},
    };
    for (const PageCase& c : cases) {
        // A fresh page and error for each case, so that nothing left from an earlier read can make
        // a later case pass.
        WebPageReader::Page page;
        std::string error;
        // Stops at the first page that is refused, since its title and blocks would mean nothing.
        // The reader's own reason goes into the message.
        ASSERT_TRUE(WebPageReader::read(c.html, &page, &error)) << c.what << ": " << error;
        EXPECT_EQ(page.title, c.title) << c.what;
        EXPECT_EQ(blocksOf(page), c.blocks) << c.what;
    }
}

TEST(WebPageReader, AHostilePageIsBoundedAndSafeToDraw)
{
    WebPageReader::Page page;
    std::string error;

    // Too long as a whole: refused, not cut somewhere in the middle.
    EXPECT_FALSE(WebPageReader::read(std::string(WebPageReader::kMaxPageBytes + 1, 'a'), &page, &error));
    // Only one word of the message is compared, so the limit it may name can change without
    // breaking the test.
    EXPECT_NE(error.find("longer"), std::string::npos);

    // Nothing to show.
    EXPECT_FALSE(WebPageReader::read("<html><head></head><body><img src=x></body></html>", &page, &error));
    // An image alone gives no block, and a page without blocks is a failure with a reason, not an
    // empty success.
    EXPECT_EQ(error, "the page holds no text");

    // Many blocks: only so many are kept; one long text is cut at a whole character.
    std::string many;
    // Fifty paragraphs more than the limit, each short, so the number of blocks is what runs out
    // here.
    for (size_t i = 0; i < WebPageReader::kMaxBlocks + 50; ++i) many += "<p>x</p>";
    many += "<p>" + std::string(WebPageReader::kMaxTextBytes, 'y') + "中</p>";
    ASSERT_TRUE(WebPageReader::read(many, &page, &error));
    // Surplus blocks are dropped and the read still succeeds, unlike a page over the byte limit,
    // which is refused as a whole.
    EXPECT_EQ(page.blocks.size(), WebPageReader::kMaxBlocks);
    const std::string longText = std::string(WebPageReader::kMaxTextBytes + 2, 'y') + "中";
    // The same page object is used again, so read has to replace the earlier blocks: otherwise the
    // first one would still be "x".
    ASSERT_TRUE(WebPageReader::read("<p>" + longText + "</p>", &page, &error));
    // The limit counts bytes, not characters. Exactly kMaxTextBytes letters remain and the rest of
    // the paragraph is gone.
    EXPECT_EQ(page.blocks.at(0).text, std::string(WebPageReader::kMaxTextBytes, 'y'));

    // Malformed UTF-8, controls and out-of-range references: replaced or dropped, never passed on.
    ASSERT_TRUE(WebPageReader::read(std::string("<p>a\xC3(b\xF0\x9F\x98\x80\x01\x7F\xE4\xB8&#0;&#xD800;&#x110000;c</p>"),
                                    &page, &error));
    // The UTF-8 form of the replacement character U+FFFD.
    const std::string bad = "\xEF\xBF\xBD";
    // The broken lead byte gives one replacement and does not take the bracket after it along. The
    // valid four-byte character passes unchanged, and the closing "c" shows that reading goes on
    // after the bad input.
    EXPECT_EQ(page.blocks.at(0).text, "a" + bad + "(b\xF0\x9F\x98\x80" + bad + bad + bad + bad + bad + "c");

    // A document that stops inside a tag or an attribute ends the reading, nothing more.
    for (const char* cut : {"<p>text</p><a href=\"/x", "<p>text</p><p", "<p>text</p><!-- open", "<p>text<script>x"}) {
        // The cut is no error as long as some text was read before it.
        ASSERT_TRUE(WebPageReader::read(cut, &page, &error)) << cut;
        // In the last case the paragraph was never closed, yet its text is still delivered.
        EXPECT_EQ(page.blocks.at(0).text, "text") << cut;
    }
}

TEST(WebPageReader, LinksAreMadeWholeAgainstThePageOrRefused)
{
    struct LinkCase {
        const char* href;
        // Empty means that the link is refused.
        const char* resolved;
    };
    // The base has a port, a folder and a query, so each can be seen kept or dropped. "/bbs.html"
    // keeps only host and port; "service.html#top" takes the place of "notice.html" in the same
    // folder, loses "?v=2" and keeps its own fragment.
    const char* page = "http://127.0.0.1:8081/pages/notice.html?v=2";
    const LinkCase cases[] = {
        {"https://help.example/a?b=c", "https://help.example/a?b=c"},
        {"  HTTP://Up.example/  ", "HTTP://Up.example/"},
        {"/bbs.html", "http://127.0.0.1:8081/bbs.html"},
        {"service.html#top", "http://127.0.0.1:8081/pages/service.html#top"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"mailto:a@b.c", ""},
        {"//other.example/x", ""},
        {"#top", ""},
        {"a b.html", ""},
        {"", ""},
    };
    for (const LinkCase& c : cases) EXPECT_EQ(WebPageReader::resolveLink(page, c.href), c.resolved) << c.href;
    // Relative links need a web page to be relative to.
    EXPECT_EQ(WebPageReader::resolveLink("file:///tmp/x.html", "y.html"), "");
    // A base without a path gets a slash between the host and the relative link.
    EXPECT_EQ(WebPageReader::resolveLink("http://host.example", "y.html"), "http://host.example/y.html");
}

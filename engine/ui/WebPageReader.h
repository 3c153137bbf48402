// Reads the plain pages the web view shows (a bulletin, a notice, a help page) into lines of
// text: the title, headings (a definition's term among them), paragraphs, list entries and links. Everything else of HTML is
// left out: scripts, styles, forms, pictures and attributes other than a link's address.
//
// A page comes from the network, so it is hostile: the reader never recurses, keeps only so
// many blocks of so many bytes, turns malformed UTF-8 and control characters into nothing
// harmful, and reports a page it cannot use instead of guessing.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace cocos2d {
namespace experimental {
namespace ui {

class WebPageReader {
public:
    enum class Kind { Heading, Paragraph, Link };

    struct Block {
        Kind kind = Kind::Paragraph;
        std::string text; // UTF-8, blanks collapsed, never empty
        std::string href; // links only: the address as the page wrote it
    };

    struct Page {
        std::string title;
        std::vector<Block> blocks;
    };

    // Longer documents are refused whole rather than shown cut somewhere in the middle.
    static constexpr size_t kMaxPageBytes = 256 * 1024;
    // What one page can fill: later blocks are dropped, a longer text is cut at a character.
    static constexpr size_t kMaxBlocks = 300;
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxHrefBytes = 1024;

    // False (with *error saying why) when the document is too long or holds no text at all.
    static bool read(const std::string& document, Page* page, std::string* error = nullptr);

    // The address a link names, made whole against the page's own address: absolute http and
    // https addresses as they stand, "/path" on the page's host, other relative names beside
    // the page. Empty for anything else (other schemes, fragments, protocol-relative forms).
    static std::string resolveLink(const std::string& pageUrl, const std::string& href);
};

} // namespace ui
} // namespace experimental
} // namespace cocos2d

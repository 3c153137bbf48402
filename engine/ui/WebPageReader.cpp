/*
 * Turns HTML text into a title and a flat list of blocks, and makes a page's links into whole
 * addresses. One loop walks the document from front to back: readTag consumes tags, decodeEntity
 * character references, and other bytes go straight to the title or to a Builder. The Builder
 * gathers raw bytes for the open block and hands them to cleanText when a tag ends it, so UTF-8
 * checks, controls and blanks are dealt with in one place. Blocks keep a link as the page gave it;
 * resolveLink is a separate step that needs the page's own address.
 */
#include "ui/WebPageReader.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace cocos2d {
namespace experimental {
namespace ui {

namespace {

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// `prefix` must be in lower case, since only the bytes of `s` are lowered. A string that ends
// before the prefix does gives false, so callers need no length check of their own.
bool startsWithNoCase(const std::string& s, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i) {
        if (at + i >= s.size() || std::tolower(static_cast<unsigned char>(s[at + i])) != prefix[i]) return false;
    }
    return true;
}

// The size of `cp` picks the length, and each byte after the first carries six bits: U+4E2D takes
// the three-byte branch and gives E4 B8 AD. No range is checked here, so callers must pass a valid
// character.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Stands in the text for bytes that are not UTF-8 and for numeric entities that name no drawable
// character.
const uint32_t kReplacement = 0xFFFD;

// Characters a label may draw: no controls (but the line break), no surrogates, nothing past
// the last plane.
bool drawable(uint32_t cp)
{
    if (cp == '\n') return true;
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    // ED A0 80 decodes to 0xD800 and passes the decoder's own tests; it is stopped here, and
    // cleanText then drops it without a mark.
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    return cp <= 0x10FFFF;
}

// The text made safe to draw: malformed UTF-8 becomes U+FFFD, controls go, blanks are
// collapsed and trimmed, and the result is cut at a whole character within `limit` bytes.
std::string cleanText(const std::string& raw, size_t limit)
{
    std::string out;
    bool pendingBlank = false;
    size_t i = 0;
    while (i < raw.size()) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        uint32_t cp = kReplacement;
        size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            size_t need = 0;
            // The smallest value that needs this many bytes. C0 AF would decode to 0x2F, which is
            // below 0x80, so it is refused as overlong and each of its two bytes becomes U+FFFD.
            uint32_t min = 0;
            if ((c & 0xE0) == 0xC0) {
                need = 1, cp = c & 0x1F, min = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                need = 2, cp = c & 0x0F, min = 0x800;
            } else if ((c & 0xF8) == 0xF0) {
                need = 3, cp = c & 0x07, min = 0x10000;
            }
            bool ok = need > 0;
            for (size_t k = 1; ok && k <= need; ++k) {
                // A sequence cut off by the end of the text is malformed too; the test also keeps
                // raw[i + k] inside the string.
                if (i + k >= raw.size()) {
                    ok = false;
                    break;
                }
                const unsigned char n = static_cast<unsigned char>(raw[i + k]);
                if ((n & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (n & 0x3F);
            }
            if (ok && cp >= min) {
                length = need + 1;
            } else {
                cp = kReplacement; // one bad byte at a time, so the next good character survives
            }
        }
        i += length;
        if (cp == '\n') {
            // A line break the page asked for; blanks around it are dropped.
            pendingBlank = false;
            while (!out.empty() && out.back() == ' ') out.pop_back();
            // No break is written at the start or after another one, so several in a row give one.
            // It may land one byte past `limit`, but then no character fits behind it and the
            // final trim takes it off.
            if (!out.empty() && out.back() != '\n') out += '\n';
        } else if (cp == ' ' || cp == '\t' || cp == '\r' || cp == '\f' || cp == 0xA0) {
            // A blank is only noted here and written with the next drawable character, so runs
            // shrink to one space and none opens a line.
            pendingBlank = !out.empty() && out.back() != '\n';
        } else if (drawable(cp)) {
            std::string piece;
            if (pendingBlank) piece += ' ';
            appendUtf8(piece, cp);
            // The blank and its character go in together or not at all. With 4094 bytes kept and a
            // limit of 4096, a three-byte character ends the text, even if a shorter one follows.
            if (out.size() + piece.size() > limit) break;
            out += piece;
            pendingBlank = false;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    return out;
}

// "&amp;", "&#20013;", "&#x4E2D;" and the few names plain pages use; anything else stays as
// written. `at` is on the '&'; on success it moves past the ';'.
bool decodeEntity(const std::string& doc, size_t& at, std::string& out)
{
    const size_t end = doc.find(';', at + 1);
    // The name may hold at most 11 bytes, so an '&' in running text with a ';' much further on is
    // no entity. On false, `at` and `out` are unchanged and the caller copies the '&' itself.
    if (end == std::string::npos || end - at > 12) return false;
    const std::string name = doc.substr(at + 1, end - at - 1);
    if (name.empty()) return false;
    uint32_t cp = 0;
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const size_t first = hex ? 2 : 1;
        // "&#;" and "&#x;" carry no digits and stay as written.
        if (first >= name.size()) return false;
        for (size_t k = first; k < name.size(); ++k) {
            const unsigned char d = static_cast<unsigned char>(name[k]);
            if (hex ? !std::isxdigit(d) : !std::isdigit(d)) return false;
            const uint32_t v = std::isdigit(d) ? d - '0' : static_cast<uint32_t>(std::tolower(d) - 'a' + 10);
            // As the value is held at 0x110000, this step reaches at most 0x110000 * 16 + 15, well
            // inside 32 bits, so a long number cannot wrap round to a valid character.
            cp = cp * (hex ? 16 : 10) + v;
            if (cp > 0x10FFFF) cp = 0x110000; // stays out of range however many digits follow
        }
        // A tab passes although it is not drawable, because cleanText makes a blank of it. A line
        // break is drawable, so "&#10;" does break a line.
        if (!drawable(cp) && cp != '\t') cp = kReplacement;
    } else {
        static const struct {
            const char* name;
            uint32_t cp;
        } kNames[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
                      {"nbsp", 0xA0}, {"copy", 0xA9}, {"middot", 0xB7}, {"mdash", 0x2014}, {"ndash", 0x2013},
                      {"hellip", 0x2026}, {"ldquo", 0x201C}, {"rdquo", 0x201D}};
        bool found = false;
        // Names are compared with their case, so "&AMP;" stays as written.
        for (const auto& n : kNames) {
            if (name == n.name) {
                cp = n.cp;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    appendUtf8(out, cp);
    at = end + 1;
    return true;
}

// What read needs to know of one tag. The href has its entities decoded but is not yet resolved
// against the page.
struct Tag {
    std::string name; // lower case; empty for a comment or declaration
    bool closing = false;
    std::string href;
};

// Reads the tag whose '<' is at `at`; `at` moves past its '>' (or to the end of a document
// that stops inside it). Attribute values may hold '>' inside quotes.
Tag readTag(const std::string& doc, size_t& at)
{
    Tag tag;
    size_t i = at + 1;
    // A comment goes as a whole, so tags inside it have no effect; if it never ends, it takes the
    // rest of the document. The empty name tells read that there is nothing to act on.
    if (startsWithNoCase(doc, at, "<!--")) {
        const size_t end = doc.find("-->", at + 4);
        at = end == std::string::npos ? doc.size() : end + 3;
        return tag;
    }
    if (i < doc.size() && doc[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // Stops at 16 characters or at the first byte that is no letter or digit; the attribute loop
    // reads what is left. After "<!" or "<?" no name is found, so declarations come back empty.
    while (i < doc.size() && std::isalnum(static_cast<unsigned char>(doc[i])) && tag.name.size() < 16) {
        tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(doc[i])));
        ++i;
    }
    // Attributes: only a link's href is kept.
    while (i < doc.size() && doc[i] != '>') {
        if (isBlank(static_cast<unsigned char>(doc[i])) || doc[i] == '/') {
            ++i;
            continue;
        }
        std::string attr;
        while (i < doc.size() && !isBlank(static_cast<unsigned char>(doc[i])) && doc[i] != '=' && doc[i] != '>') {
            if (attr.size() < 16) attr += static_cast<char>(std::tolower(static_cast<unsigned char>(doc[i])));
            ++i;
        }
        while (i < doc.size() && isBlank(static_cast<unsigned char>(doc[i]))) ++i;
        // An attribute without a value, such as "hidden", ends here; i is already at the next
        // attribute or the '>'.
        if (i >= doc.size() || doc[i] != '=') continue;
        ++i;
        while (i < doc.size() && isBlank(static_cast<unsigned char>(doc[i]))) ++i;
        std::string value;
        if (i < doc.size() && (doc[i] == '"' || doc[i] == '\'')) {
            const char quote = doc[i++];
            const size_t end = doc.find(quote, i);
            // A quote that is never closed takes the rest of the document as its value, and the
            // tag ends there.
            const size_t stop = end == std::string::npos ? doc.size() : end;
            value = doc.substr(i, stop - i);
            i = end == std::string::npos ? doc.size() : end + 1;
        } else {
            const size_t start = i;
            while (i < doc.size() && !isBlank(static_cast<unsigned char>(doc[i])) && doc[i] != '>') ++i;
            value = doc.substr(start, i - start);
        }
        // The first href that is not empty wins. One over the limit is ignored, so the tag counts
        // as having no link and its text stays ordinary text.
        if (attr == "href" && tag.href.empty() && value.size() <= WebPageReader::kMaxHrefBytes) {
            std::string decoded;
            for (size_t k = 0; k < value.size();) {
                // decodeEntity moves k past the ';' itself: "a?x=1&amp;y=2" becomes "a?x=1&y=2".
                if (value[k] == '&' && decodeEntity(value, k, decoded)) continue;
                decoded += value[k++];
            }
            tag.href = decoded;
        }
    }
    at = i < doc.size() ? i + 1 : doc.size();
    return tag;
}

bool isHeading(const std::string& name)
{
    return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6';
}

// Tags that end the text before them and start a new block.
bool breaksBlock(const std::string& name)
{
    // Tags that are not listed, such as span or em, cause no break, and their text runs on in the
    // open block.
    static const char* const kBlocks[] = {"p", "div", "li", "dd", "ul", "ol", "dl", "tr", "td", "th",
                                          "table", "blockquote", "pre", "section", "article", "header",
                                          "footer", "nav", "main", "aside", "body", "hr", "form", "figure"};
    for (const char* b : kBlocks)
        if (name == b) return true;
    return false;
}

// Elements whose content is never text to show.
bool skipsContent(const std::string& name)
{
    // Ignoring just the tags would leave script source and style rules behind as page text.
    return name == "script" || name == "style" || name == "template" || name == "svg" || name == "object" ||
           name == "iframe" || name == "textarea" || name == "select";
}

// Holds one open block at a time and adds it to the page when it ends. After a flush the open
// block is a plain paragraph, so text outside any known tag still gets one. The page is borrowed
// and must outlive the builder.
class Builder {
public:
    explicit Builder(WebPageReader::Page* page) : _page(page) {}

    bool full() const { return _page->blocks.size() >= WebPageReader::kMaxBlocks; }

    void start(WebPageReader::Kind kind, const std::string& href = std::string())
    {
        // Must come before the new kind and href are set, since flush uses the old ones and then
        // resets both.
        flush();
        _kind = kind;
        _href = href;
    }
    void append(const std::string& text)
    {
        // The raw text may be a little longer than what is kept: blanks collapse later.
        if (_raw.size() < 4 * WebPageReader::kMaxTextBytes) _raw += text;
    }
    void append(char c)
    {
        // Text past 16384 raw bytes is dropped until the next flush empties the buffer, which
        // bounds memory however long a block runs.
        if (_raw.size() < 4 * WebPageReader::kMaxTextBytes) _raw += c;
    }
    void flush()
    {
        std::string text = cleanText(_raw, WebPageReader::kMaxTextBytes);
        _raw.clear();
        // A link around a picture has no text, so its address is shown; otherwise the link would
        // vanish from the page.
        if (_kind == WebPageReader::Kind::Link && text.empty()) text = cleanText(_href, WebPageReader::kMaxTextBytes);
        // start can fill the last place and leave a link open. Without this check the final flush
        // in read would add that link as block 301.
        if (!text.empty() && !full()) {
            WebPageReader::Block block;
            block.kind = _kind;
            block.text = std::move(text);
            if (_kind == WebPageReader::Kind::Link) block.href = _href;
            _page->blocks.push_back(std::move(block));
        }
        // Reset even when no block was added, so that neither kind nor href carries over to the
        // text that follows.
        _kind = WebPageReader::Kind::Paragraph;
        _href.clear();
    }
    WebPageReader::Kind kind() const { return _kind; }

private:
    WebPageReader::Page* _page;
    WebPageReader::Kind _kind = WebPageReader::Kind::Paragraph;
    std::string _href;
    std::string _raw;
};

} // namespace

// `page` must not be null, `error` may be. The page is emptied first, so a document refused for
// its length leaves nothing in it. Each pass of the loop consumes at least one byte.
bool WebPageReader::read(const std::string& doc, Page* page, std::string* error)
{
    *page = Page();
    if (doc.size() > kMaxPageBytes) {
        if (error) *error = "the page is longer than " + std::to_string(kMaxPageBytes) + " bytes";
        return false;
    }
    Builder builder(page);
    std::string title;
    bool inTitle = false;
    bool titleSeen = false;
    size_t i = 0;
    while (i < doc.size() && !builder.full()) {
        const char c = doc[i];
        // A '<' opens a tag only before a letter, '/', '!' or '?', so "a < b" stays text.
        if (c == '<' && i + 1 < doc.size() &&
            (std::isalpha(static_cast<unsigned char>(doc[i + 1])) || doc[i + 1] == '/' || doc[i + 1] == '!' ||
             doc[i + 1] == '?')) {
            const Tag tag = readTag(doc, i);
            if (tag.name.empty()) continue;
            // Inside the title other tags are ignored and their text is kept; a title that is
            // never closed takes all the text after it.
            if (inTitle) {
                if (tag.closing && tag.name == "title") inTitle = false;
                continue;
            }
            // A second title is no name of this page and no text of it either.
            if (!tag.closing && (skipsContent(tag.name) || (tag.name == "title" && titleSeen))) {
                // Everything up to the element's end tag is dropped unread.
                size_t end = i;
                // The content is searched for "</" and not parsed, so a '<' or a quote in a script
                // starts no tag. With no matching end tag the rest of the document is dropped.
                while (true) {
                    end = doc.find("</", end);
                    if (end == std::string::npos || startsWithNoCase(doc, end + 2, tag.name.c_str())) break;
                    end += 2;
                }
                if (end == std::string::npos) {
                    i = doc.size();
                } else {
                    // Called only to move `end` past the '>' of the end tag.
                    readTag(doc, end);
                    i = end;
                }
                continue;
            }
            if (tag.name == "title") {
                inTitle = !tag.closing;
                titleSeen = true;
            } else if (isHeading(tag.name) || tag.name == "dt") {
                // A definition's term reads as the heading of its description.
                if (tag.closing) {
                    builder.flush();
                } else {
                    builder.start(Kind::Heading);
                }
            } else if (tag.name == "a") {
                if (!tag.closing && !tag.href.empty()) {
                    // Ends whatever block is open. A heading that holds just a link is still empty
                    // at this point and adds nothing, so the link stands alone; a link within a
                    // sentence splits it into paragraphs before and after.
                    builder.start(Kind::Link, tag.href);
                } else if (tag.closing && builder.kind() == Kind::Link) {
                    // Flushes only when a link is open, so an anchor without an address does not
                    // split its paragraph.
                    builder.flush();
                }
            } else if (tag.name == "br") {
                builder.append('\n');
            } else if (breaksBlock(tag.name)) {
                builder.flush();
            }
            continue;
        }
        std::string piece;
        if (c == '&' && decodeEntity(doc, i, piece)) {
            // i has moved past the entity
        } else {
            // A line break in the source is a blank like any other; only <br> breaks a line.
            piece = std::string(1, isBlank(static_cast<unsigned char>(c)) ? ' ' : c);
            ++i;
        }
        if (inTitle) {
            if (title.size() < 4 * kMaxTextBytes) title += piece;
        } else {
            builder.append(piece);
        }
    }
    // Text after the last block tag has nothing to end it, so it is closed here.
    builder.flush();
    page->title = cleanText(title, kMaxTextBytes);
    // A "&#10;" in the title survives cleanText as a break, but a title is one line.
    for (char& ch : page->title)
        if (ch == '\n') ch = ' ';
    if (page->title.empty() && page->blocks.empty()) {
        if (error) *error = "the page holds no text";
        return false;
    }
    return true;
}

namespace {

// An http or https address with a host and nothing a command line or request could split.
bool isWebAddress(const std::string& url)
{
    size_t hostStart = 0;
    if (startsWithNoCase(url, 0, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, 0, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

std::string resolved(const std::string& url)
{
    return isWebAddress(url) ? url : std::string();
}

} // namespace

// The order of the tests matters: whole addresses leave first, because the colon test further down
// would take "http:" for a foreign scheme.
std::string WebPageReader::resolveLink(const std::string& pageUrl, const std::string& rawHref)
{
    size_t first = 0, last = rawHref.size();
    while (first < last && isBlank(static_cast<unsigned char>(rawHref[first]))) ++first;
    while (last > first && isBlank(static_cast<unsigned char>(rawHref[last - 1]))) --last;
    const std::string href = rawHref.substr(first, last - first);
    if (href.empty() || href.size() > kMaxHrefBytes) return std::string();
    for (unsigned char c : href)
        if (c <= 0x20 || c == 0x7F) return std::string();
    if (startsWithNoCase(href, 0, "http://") || startsWithNoCase(href, 0, "https://")) return resolved(href);
    if (href[0] == '#' || href.compare(0, 2, "//") == 0) return std::string();
    // Another scheme ("mailto:", "javascript:", "file:"): a colon before any path character.
    const size_t colon = href.find(':');
    // Without any of the three characters the search gives npos, the largest value, so "mailto:x"
    // with its colon at 6 is refused. In "a/b:c" the slash at 1 comes before the colon at 3, so it
    // counts as relative.
    if (colon != std::string::npos && colon < href.find_first_of("/?#")) return std::string();

    size_t hostStart = 0;
    if (startsWithNoCase(pageUrl, 0, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(pageUrl, 0, "https://")) {
        hostStart = 8;
    } else {
        return std::string();
    }
    // A '?' or '#' can follow the host directly. With none of the three, npos makes the whole
    // address the origin.
    const size_t pathStart = pageUrl.find_first_of("/?#", hostStart);
    const std::string origin = pageUrl.substr(0, pathStart);
    if (origin.size() <= hostStart) return std::string();
    if (href[0] == '/') return resolved(origin + href);
    std::string path = pathStart == std::string::npos ? "/" : pageUrl.substr(pathStart);
    // The query goes before the last slash is sought, as it may hold slashes of its own:
    // "/a/b.html?u=/x/y" must give "/a/".
    const size_t query = path.find_first_of("?#");
    if (query != std::string::npos) path.erase(query);
    if (path.empty() || path[0] != '/') path = "/" + path;
    // Keeps the directory and drops the page's own name: "/news/today.html" with "old.html" gives
    // "/news/old.html". The path starts with a slash by now, so rfind always finds one.
    path.erase(path.rfind('/') + 1);
    return resolved(origin + path + href);
}

} // namespace ui
} // namespace experimental
} // namespace cocos2d

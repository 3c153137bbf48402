// A page for the web view, as the network delivers it: the reply is read as HTTP, and its body
// (or the bytes themselves) as a page. Whatever arrives, the page stays within its bounds and
// every line is text a label can draw, and a link is either refused or a web address.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "ui/WebPageFetcher.h"
#include "ui/WebPageReader.h"
#include "ui/WebView.h"

using cocos2d::experimental::ui::WebPageFetcher;
using cocos2d::experimental::ui::WebPageReader;
using cocos2d::experimental::ui::WebView;

namespace {

void checkText(const std::string& text)
{
    if (text.size() > WebPageReader::kMaxTextBytes) std::abort();
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n') || c == 0x7F) std::abort();
}

void checkPage(const std::string& document)
{
    WebPageReader::Page page;
    std::string error;
    if (!WebPageReader::read(document, &page, &error)) {
        if (error.empty() || !page.blocks.empty()) std::abort();
        return;
    }
    checkText(page.title);
    if (page.title.find('\n') != std::string::npos) std::abort();
    if (page.blocks.size() > WebPageReader::kMaxBlocks) std::abort();
    for (const WebPageReader::Block& block : page.blocks) {
        if (block.text.empty()) std::abort();
        checkText(block.text);
        const std::string link = WebPageReader::resolveLink("http://127.0.0.1:8081/dir/page.html", block.href);
        if (!link.empty() && !WebView::isOpenableURL(link)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    WebPageFetcher::Limits limits;
    limits.maxHeadBytes = 512;
    limits.maxBodyBytes = 4096;
    std::string body, error;
    switch (WebPageFetcher::parseResponse(bytes, true, limits, &body, &error)) {
    case WebPageFetcher::Parse::Done:
        if (body.size() > limits.maxBodyBytes) std::abort();
        checkPage(body);
        break;
    case WebPageFetcher::Parse::Failed:
        if (error.empty()) std::abort();
        break;
    case WebPageFetcher::Parse::NeedMore:
        std::abort(); // a closed connection always has an answer
    }
    checkPage(bytes);
    return 0;
}

#include "platform/SystemFont.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {

// A font file mapped into memory once and shared by every size opened from it: the font
// library then reads glyphs from memory instead of a seek and a read on the file for each.
struct MappedFile {
    void* bytes = nullptr;
    size_t size = 0;
};

// Open faces by file and size, and the files they read from; closed at exit so nothing the
// font library holds is lost.
struct Faces {
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::map<std::string, MappedFile> files;
    ~Faces()
    {
        for (auto& [key, f] : open) TTF_CloseFont(f);
        for (auto& [path, file] : files) ::munmap(file.bytes, file.size);
    }
};

Faces& allFaces()
{
    static Faces f;
    return f;
}

std::map<std::pair<std::string, int>, TTF_Font*>& faces() { return allFaces().open; }

// The file's bytes in memory (mapped on first use), or null when it is not a readable
// regular file.
const MappedFile* mappedFile(const std::string& path)
{
    auto& files = allFaces().files;
    auto it = files.find(path);
    if (it != files.end()) return &it->second;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    MappedFile file;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* bytes = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED) {
            file.bytes = bytes;
            file.size = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);
    if (!file.bytes) return nullptr;
    return &files.emplace(path, file).first->second;
}

// The face at the size, read from the mapped file; the file alone when it cannot be mapped.
TTF_Font* openFace(const std::string& path, int size)
{
    const MappedFile* file = mappedFile(path);
    if (!file || file->size > static_cast<size_t>(INT32_MAX)) return TTF_OpenFont(path.c_str(), size);
    SDL_RWops* rw = SDL_RWFromConstMem(file->bytes, static_cast<int>(file->size));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

bool endsWith(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Invalid bytes count as one character.
unsigned nextCodepoint(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    unsigned cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

bool isWide(unsigned cp) { return cp >= 0x2E80; }

// Marks that close a phrase stay with the glyph before them: a line never starts with one.
bool closesPhrase(unsigned cp)
{
    static const unsigned marks[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1B, 0xFF1A, 0xFF09,
                                     0x300D, 0x300F, 0x3011, 0x300B, 0x3009, 0x201D, 0x2019, 0x2026, 0xFF5E};
    if (cp < 0x80) return cp == ',' || cp == '.' || cp == '!' || cp == '?' || cp == ';' || cp == ':' || cp == ')';
    for (unsigned m : marks)
        if (cp == m) return true;
    return false;
}

int textWidth(TTF_Font* f, const std::string& s)
{
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

void wrapParagraph(TTF_Font* f, const std::string& para, int boxWidth, std::vector<std::string>* out)
{
    if (boxWidth <= 0 || textWidth(f, para) <= boxWidth) {
        out->push_back(para);
        return;
    }
    size_t start = 0;
    while (start < para.size()) {
        size_t i = start, lastBreak = std::string::npos, lastFit = start;
        unsigned prev = 0;
        while (i < para.size()) {
            size_t before = i;
            unsigned cp = nextCodepoint(para, i);
            // A break may come before a wide character or after a space.
            if (before > start && (isWide(cp) || isWide(prev) || prev == ' ') && !closesPhrase(cp)) lastBreak = before;
            if (textWidth(f, para.substr(start, i - start)) > boxWidth) {
                i = before;
                break;
            }
            lastFit = i;
            prev = cp;
        }
        size_t end;
        if (lastFit >= para.size()) {
            end = para.size();
        } else if (lastBreak != std::string::npos && lastBreak > start) {
            end = lastBreak;
        } else {
            end = std::max(lastFit, start + 1); // one glyph wider than the box still advances
            if (end == start + 1) {
                size_t j = start;
                nextCodepoint(para, j);
                end = j;
            }
        }
        std::string line = para.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out->push_back(line);
        start = end;
        while (start < para.size() && para[start] == ' ') ++start;
    }
}

} // namespace

const char* SystemFont::defaultFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

TTF_Font* SystemFont::font(const std::string& fontName, int fontSize)
{
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("font: SDL_ttf cannot start (%s)", TTF_GetError());
        return nullptr;
    }
    fontSize = std::clamp(fontSize, 1, 512);
    // A name of a font file in the bundle is used; any other name (a family such as "Arial",
    // or "") falls back to the default face, as a system font would.
    std::string path = defaultFontPath();
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf")) {
        if (FileUtils::getInstance()->isFileExist(fontName)) path = FileUtils::getInstance()->fullPathForFilename(fontName);
    }
    auto key = std::make_pair(path, fontSize);
    auto it = faces().find(key);
    if (it != faces().end()) return it->second;
    TTF_Font* f = openFace(path, fontSize);
    if (!f && path != defaultFontPath()) f = openFace(defaultFontPath(), fontSize);
    if (!f) {
        log("font: cannot open %s (%s)", path.c_str(), TTF_GetError());
        return nullptr;
    }
    faces()[key] = f;
    return f;
}

SystemFont::Layout SystemFont::layout(const std::string& text, const std::string& fontName, int fontSize,
                                      int boxWidth, int boxHeight)
{
    Layout l;
    TTF_Font* f = font(fontName, fontSize);
    if (!f) return l;
    l.lineHeight = TTF_FontLineSkip(f);
    if (!text.empty()) {
        size_t start = 0;
        while (true) {
            size_t nl = text.find('\n', start);
            std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!para.empty() && para.back() == '\r') para.pop_back();
            wrapParagraph(f, para, boxWidth, &l.lines);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int widest = 0;
    for (auto& line : l.lines) {
        l.lineWidths.push_back(textWidth(f, line));
        widest = std::max(widest, l.lineWidths.back());
    }
    l.textHeight = static_cast<int>(l.lines.size()) * l.lineHeight;
    l.width = boxWidth > 0 ? boxWidth : widest;
    l.height = boxHeight > 0 ? boxHeight : l.textHeight;
    return l;
}

SDL_Surface* SystemFont::render(const Layout& layout, const std::string& fontName, int fontSize, int hAlign,
                                int vAlign)
{
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    TTF_Font* f = font(fontName, fontSize);
    if (!f) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // Transparent white, so that blended glyph edges keep their colour and only lose alpha.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int y = 0;
    if (vAlign == 1) y = (layout.height - layout.textHeight) / 2;
    else if (vAlign == 2) y = layout.height - layout.textHeight;
    for (size_t i = 0; i < layout.lines.size(); ++i, y += layout.lineHeight) {
        if (layout.lines[i].empty()) continue;
        SDL_Surface* g = TTF_RenderUTF8_Blended(f, layout.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!g) continue;
        int x = 0;
        if (hAlign == 1) x = (layout.width - layout.lineWidths[i]) / 2;
        else if (hAlign == 2) x = layout.width - layout.lineWidths[i];
        SDL_Rect dst{x, y, g->w, g->h};
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(g, nullptr, out, &dst);
        SDL_FreeSurface(g);
    }
    return out;
}

bool SystemFont::hasGlyphs(const std::string& text, const std::string& fontName, int fontSize)
{
    TTF_Font* f = font(fontName, fontSize);
    if (!f) return false;
    for (size_t i = 0; i < text.size();) {
        unsigned cp = nextCodepoint(text, i);
        if (cp == '\n' || cp == '\r') continue;
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}

void SystemFont::purgeCache()
{
    for (auto& [key, f] : faces()) TTF_CloseFont(f);
    faces().clear();
    // A font file replaced since (an update) is read anew.
    for (auto& [path, file] : allFaces().files) ::munmap(file.bytes, file.size);
    allFaces().files.clear();
}

} // namespace cocos2d

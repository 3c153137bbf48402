// System-font text through SDL_ttf: layout (wrapping, alignment) and rendering to pixels.
// The default face holds Chinese and Latin glyphs, so the game's UTF-8 texts show as written.
// Measuring needs no display: labels have real sizes in headless runs too.
#pragma once
#include <string>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace cocos2d {

class SystemFont {
public:
    // 0 left/top, 1 centre, 2 right/bottom (the engine's alignment enums map onto these).
    struct Layout {
        std::vector<std::string> lines;
        std::vector<int> lineWidths;
        int lineHeight = 0;
        int width = 0;  // box width: the dimensions' width, or the widest line
        int height = 0; // box height: the dimensions' height, or all lines
        int textHeight = 0;
    };

    static const char* defaultFontPath();

    // Wraps at boxWidth when it is above 0 (after spaces, between CJK characters, or inside a
    // word that alone is too wide); a boxHeight above 0 fixes the height (text beyond is cut).
    static Layout layout(const std::string& text, const std::string& fontName, int fontSize, int boxWidth,
                         int boxHeight);

    // White glyphs with alpha on a transparent RGBA32 surface of layout.width x layout.height
    // (null for an empty box); the caller frees it. The colour comes from tinting when drawn.
    static SDL_Surface* render(const Layout& layout, const std::string& fontName, int fontSize, int hAlign,
                               int vAlign);

    // Whether the face draws every character of the UTF-8 text (line breaks aside) with a glyph
    // of its own rather than a missing-glyph box.
    static bool hasGlyphs(const std::string& text, const std::string& fontName, int fontSize);

    // Closes every open face (the director's purge of cached data).
    static void purgeCache();

private:
    static TTF_Font* font(const std::string& fontName, int fontSize);
};

} // namespace cocos2d

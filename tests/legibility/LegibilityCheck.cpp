#include "LegibilityCheck.h"

#include <SDL.h>
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <typeinfo>

#include "LegibilityProbe.h"
#include "extensions/TableViewCell.h"
#include "entities/BattleStatusSprite.h"
#include "renderer/SDLRenderer.h"
#include "renderer/Texture2D.h"
#include "shell/ActionProcessSprite.h"
#include "shell/ButtonSprite.h"
#include "shell/MenuButtonSprite.h"
#include "shell/NumberSprite.h"

using namespace cocos2d;

namespace {

// A rectangle of output pixels, origin top-left, y down.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    Box meet(const Box& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    Box join(const Box& o) const
    {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool within(const Box& o, float slack) const
    {
        return left >= o.left - slack && top >= o.top - slack && right <= o.right + slack &&
               bottom <= o.bottom + slack;
    }
};

// The box a node-space rectangle covers on the output.
Box outputBox(const AffineTransform& toWorld, float x0, float y0, float x1, float y1, float outputHeight)
{
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& c : corners) {
        const Vec2 w = PointApplyAffineTransform(c, toWorld);
        b.left = std::min(b.left, w.x), b.right = std::max(b.right, w.x);
        b.top = std::min(b.top, outputHeight - w.y), b.bottom = std::max(b.bottom, outputHeight - w.y);
    }
    return b;
}

bool shownInTree(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool isAncestor(const Node* ancestor, const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

bool isButton(const Node* node)
{
    return dynamic_cast<const ButtonSprite*>(node) || dynamic_cast<const MenuButtonSprite*>(node) ||
           dynamic_cast<const MenuItemSprite*>(node);
}

bool isProgressBar(const Node* node)
{
    return dynamic_cast<const ActionProcessSprite*>(node) != nullptr;
}

// A picture a player reads: a button's, which carries its words or its sign; a progress bar.
bool isPicture(const Node* node)
{
    return isButton(node) || isProgressBar(node);
}

bool isNumber(const Node* node)
{
    return dynamic_cast<const NumberSprite*>(node) || dynamic_cast<const BattleStatusSprite*>(node);
}

// The node that draws a picture's own look.
Node* pictureOf(Node* node)
{
    if (auto* item = dynamic_cast<MenuItemSprite*>(node)) return item->getNormalImage();
    return node;
}

std::string className(const Node* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// The game class a node belongs to: its nearest ancestor that is no engine class.
std::string ownerOf(const Node* node)
{
    for (const Node* n = node->getParent(); n; n = n->getParent()) {
        if (dynamic_cast<const ui::EditBox*>(n)) continue;
        const std::string name = className(n);
        if (name.rfind("cocos2d::", 0) != 0) return name;
    }
    return "scene";
}

// The first few characters of a text on one line.
std::string shortText(const std::string& text)
{
    std::string out;
    int chars = 0;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80 && ++chars > 24) {
            out += "...";
            break;
        }
        if (c == '\n') {
            out += " / ";
        } else if (c >= 0x20) {
            out += ch;
        }
    }
    return out;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string buttonName(Node* button)
{
    if (auto* b = dynamic_cast<ButtonSprite*>(button)) return baseName(b->getNormalImage());
    auto* picture = dynamic_cast<Sprite*>(pictureOf(button));
    if (picture && picture->getTexture() && !picture->getTexture()->getPath().empty())
        return baseName(picture->getTexture()->getPath());
    return className(button);
}

// How a finding names what it measured: the game class it belongs to, then a label's text (and
// what it is in an edit box), a number's digits, or a button's picture.
std::string describe(Node* node)
{
    const std::string owner = ownerOf(node);
    if (auto* label = dynamic_cast<const Label*>(node)) {
        std::string role;
        if (dynamic_cast<const ui::EditBox*>(label->getParent()))
            role = label->getName() == ui::EditBox::TEXT_LABEL_NAME ? "typed text " : "placeholder ";
        return owner + " " + role + "\"" + shortText(label->getString()) + "\"";
    }
    if (isButton(node)) return owner + " button " + buttonName(node);
    if (isProgressBar(node)) return owner + " progress bar " + buttonName(node);
    if (!isNumber(node)) return owner + " picture " + buttonName(node);
    int digits = 0;
    for (Node* child : node->getChildren()) digits += dynamic_cast<Sprite*>(child) != nullptr;
    return owner + " number of " + std::to_string(digits) + " glyphs";
}

std::string hex(const uint8_t* rgb)
{
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return out;
}

std::string format(const char* pattern, double a, double b = 0, double c = 0)
{
    char out[160];
    std::snprintf(out, sizeof out, pattern, a, b, c);
    return out;
}

double channel(uint8_t v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const uint8_t* rgb)
{
    return 0.2126 * channel(rgb[0]) + 0.7152 * channel(rgb[1]) + 0.0722 * channel(rgb[2]);
}

// A frame read back from the renderer into a buffer kept from one measure to the next (large
// buffers made afresh each time cost more than the measure under the address sanitizer).
struct Frame {
    std::vector<uint8_t>& pixels; // RGBA, rows of width * 4
    int width = 0;
    bool read(SDL_Renderer* renderer, int w, int h)
    {
        width = w;
        pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
    }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Something a player reads: a label; a number drawn from digit pictures; a picture (a button's,
// a progress bar).
struct Measured {
    enum class Kind { Label, Number, Picture };
    Kind kind = Kind::Label;
    Node* node = nullptr;
    std::vector<Node*> pictures; // tinted with the mark's key in the mark ways
    int mark = 0;
    bool subject = false;
    Box ink;   // the glyphs' box as clipping leaves it (may reach beyond the screen)
    Box shown; // and within the screen
    std::vector<int> glyphs; // glyph pixels (y * width + x) the marks alone show as its own
    std::vector<int> hidden; // those the marked picture shows changed
    std::vector<size_t> later; // the draws after its own that reach into its box, in order
};

// How many of its pixels show (are not changed by later drawing) within the box.
size_t shownWithin(const Measured& m, const Box& box, int width)
{
    size_t n = 0, h = 0;
    for (int p : m.glyphs) {
        if (h < m.hidden.size() && m.hidden[h] == p) {
            ++h;
            continue;
        }
        const float x = static_cast<float>(p % width) + 0.5f, y = static_cast<float>(p / width) + 0.5f;
        n += x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    }
    return n;
}

// Whether the sprite shows one of the pictures with words drawn in.
bool isWordPicture(const Node* node, const std::vector<std::string>& paths)
{
    auto* sprite = dynamic_cast<const Sprite*>(node);
    if (!sprite || !sprite->getTexture() || isPicture(node) || isNumber(node)) return false;
    const std::string& path = sprite->getTexture()->getPath();
    for (const std::string& p : paths)
        if (path.size() > p.size() && path.compare(path.size() - p.size(), p.size(), p) == 0 &&
            path[path.size() - p.size() - 1] == '/')
            return true;
    return false;
}

void collect(Node* node, const std::vector<std::string>& words, std::vector<Node*>& texts, std::vector<Node*>& pictures)
{
    if (!node->isVisible()) return;
    if (dynamic_cast<Label*>(node) || isNumber(node)) texts.push_back(node);
    if (isPicture(node) || isWordPicture(node, words)) pictures.push_back(node);
    for (Node* child : node->getChildren()) collect(child, words, texts, pictures);
}

// What draws a picture: its own look and its descendants' that are not measured on their own
// (a badge or an icon on a button, a progress bar's bars), so they do not count as covering it.
void partsOf(Node* node, const std::vector<std::string>& words, std::vector<Node*>& parts, bool top)
{
    if (!node->isVisible()) return;
    if (!top && (dynamic_cast<Label*>(node) || isNumber(node) || isPicture(node) || isWordPicture(node, words)))
        return;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (sprite->getTexture()) parts.push_back(sprite);
    } else if (dynamic_cast<ProgressTimer*>(node)) {
        parts.push_back(node);
    }
    for (Node* child : node->getChildren()) partsOf(child, words, parts, false);
}

// The box the clipping ancestors leave a node, in output pixels (very large when none clips).
Box clipOf(const Node* node, float outputHeight)
{
    Box clip{-1e9f, -1e9f, 1e9f, 1e9f};
    for (const Node* n = node->getParent(); n; n = n->getParent()) {
        auto* clipper = dynamic_cast<const ClippingNode*>(n);
        if (!clipper || clipper->isInverted() || !clipper->getStencil()) continue;
        const Node* stencil = clipper->getStencil();
        const AffineTransform toWorld =
            AffineTransformConcat(stencil->getNodeToParentTransform(), clipper->getNodeToWorldTransform());
        const Size& size = stencil->getContentSize();
        clip = clip.meet(outputBox(toWorld, 0, 0, size.width, size.height, outputHeight));
    }
    return clip;
}

// Whether the node is part of a list's row.
bool inList(const Node* node)
{
    for (const Node* n = node; n; n = n->getParent())
        if (dynamic_cast<const extension::TableViewCell*>(n)) return true;
    return false;
}

Box nodeBox(const Node* node, float outputHeight)
{
    const Size& size = node->getContentSize();
    return outputBox(node->getNodeToWorldTransform(), 0, 0, size.width, size.height, outputHeight);
}

// The glyphs' box in node space, from the cut copy's whole pixels; false when it has none.
bool glyphBounds(Texture2D* cut, float& x0, float& y0, float& x1, float& y1)
{
    SDL_Surface* s = cut ? cut->getSurface() : nullptr;
    if (!s) return false;
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return false;
    // Texture row 0 is the top of the node's box.
    x0 = static_cast<float>(left), x1 = static_cast<float>(right + 1);
    y0 = static_cast<float>(s->h - bottom - 1), y1 = static_cast<float>(s->h - top);
    return true;
}

// The edges of a sprite's picture that its drawing runs into (opaque pixels on more than a
// tenth of the edge row or column): the drawing was cut when the picture was made.
std::string edgesReached(const Sprite* sprite)
{
    const Texture2D* texture = sprite->getTexture();
    SDL_Surface* s = texture ? texture->getSurface() : nullptr;
    if (!s || sprite->isTextureRectRotated()) return "";
    const Rect& r = sprite->getTextureRect();
    const int x0 = std::max(0, static_cast<int>(r.origin.x)), y0 = std::max(0, static_cast<int>(r.origin.y));
    const int x1 = std::min(s->w, static_cast<int>(r.origin.x + r.size.width));
    const int y1 = std::min(s->h, static_cast<int>(r.origin.y + r.size.height));
    if (x1 - x0 < 3 || y1 - y0 < 3) return "";
    auto opaque = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] >= 128; };
    auto rowShare = [&](int y) {
        int n = 0;
        for (int x = x0; x < x1; ++x) n += opaque(x, y);
        return static_cast<double>(n) / (x1 - x0);
    };
    auto columnShare = [&](int x) {
        int n = 0;
        for (int y = y0; y < y1; ++y) n += opaque(x, y);
        return static_cast<double>(n) / (y1 - y0);
    };
    std::string edges;
    if (rowShare(y0) > 0.1) edges += "top ";
    if (rowShare(y1 - 1) > 0.1) edges += "bottom ";
    if (columnShare(x0) > 0.1) edges += "left ";
    if (columnShare(x1 - 1) > 0.1) edges += "right ";
    return edges;
}

double percentile(std::vector<double>& values, double share)
{
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

uint8_t median(std::vector<int>& values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return static_cast<uint8_t>(values[values.size() / 2]);
}

} // namespace

LegibilityCheck::LegibilityCheck(int width, int height)
    : _renderer(SDLRenderer::createHeadless(width, height)), _width(width), _height(height)
{
}

LegibilityCheck::~LegibilityCheck() = default;

const char* LegibilityCheck::kindName(LegibilityFinding::Kind kind)
{
    switch (kind) {
    case LegibilityFinding::Kind::Contrast: return "contrast";
    case LegibilityFinding::Kind::Hidden: return "hidden";
    case LegibilityFinding::Kind::Cut: return "cut";
    case LegibilityFinding::Kind::Overlap: return "overlap";
    }
    return "?";
}

double LegibilityCheck::contrastRatio(const uint8_t* a, const uint8_t* b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool LegibilityCheck::savePicture(const std::string& path)
{
    Director* director = Director::getInstance();
    if (!_renderer || !director->getRunningScene()) return false;
    LegibilityProbe probe(*_renderer);
    probe.render(director->getRunningScene(), director->getNotificationNode());
    return _renderer->saveFrameAsPNG(path);
}

std::vector<LegibilityFinding> LegibilityCheck::measure(Node* subject)
{
    using Kind = LegibilityFinding::Kind;
    using What = Measured::Kind;
    std::vector<LegibilityFinding> findings;
    _measured = 0;
    _measuredNodes.clear();
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!_renderer || !scene) return findings;
    Node* overlay = director->getNotificationNode();
    const float outputHeight = static_cast<float>(_height);

    std::vector<Node*> texts, pictures;
    collect(scene, _wordPictures, texts, pictures);
    if (overlay) collect(overlay, _wordPictures, texts, pictures);

    // Everything shown that a player reads gets a mark: a label by its glyphs (which a label
    // makes when first drawn), a picture by the key colour it is tinted with.
    Renderer none;
    std::map<Texture2D*, int> labelMarks;
    std::map<uint32_t, int> keys;
    std::vector<Measured> all;
    auto add = [&](Measured m) {
        if (all.size() >= LegibilityProbe::kMaxMarks) return;
        m.mark = static_cast<int>(all.size()) + 1;
        m.subject = !subject || isAncestor(subject, m.node);
        if (m.kind == What::Label) {
            labelMarks[static_cast<Label*>(m.node)->getTexture()] = m.mark;
        } else {
            const Color3B key = LegibilityProbe::keyColour(m.mark);
            keys[static_cast<uint32_t>(key.r) << 16 | static_cast<uint32_t>(key.g) << 8 | key.b] = m.mark;
        }
        all.push_back(std::move(m));
    };
    bool pictureText = false;
    for (Node* node : texts) {
        if (!shownInTree(node)) continue;
        Measured m;
        m.node = node;
        if (auto* label = dynamic_cast<Label*>(node)) {
            if (label->getDisplayedOpacity() * label->getTextColor().a == 0) continue;
            if (label->getString().find_first_not_of(" \t\r\n") == std::string::npos) continue;
            label->draw(&none, AffineTransform::IDENTITY, 0);
            if (!label->getTexture() || !label->getTexture()->getSurface()) continue;
        } else {
            m.kind = What::Number;
            for (Node* child : node->getChildren())
                if (auto* digit = dynamic_cast<Sprite*>(child))
                    if (digit->isVisible() && digit->getTexture()) m.pictures.push_back(digit);
            if (m.pictures.empty()) continue;
            pictureText = true;
        }
        add(std::move(m));
    }
    for (Node* node : pictures) {
        if (!shownInTree(node) || !pictureOf(node)) continue;
        Measured m;
        m.kind = What::Picture;
        m.node = node;
        partsOf(pictureOf(node), _wordPictures, m.pictures, true);
        if (!m.pictures.empty()) add(std::move(m));
    }

    LegibilityProbe probe(*_renderer);
    probe.setMarks(labelMarks, keys);
    Frame picture{_framePixels[0]}, background{_framePixels[1]}, marked{_framePixels[2]}, alone{_framePixels[3]};
    bool read = true;
    auto draw = [&](LegibilityProbe::Mode mode, Frame& into) {
        probe.setMode(mode);
        probe.render(scene, overlay); // ends with the frame flushed to its surface
        read = into.read(_renderer->getSDLRenderer(), _width, _height) && read;
    };
    // Pictures of text are measured against their own colours, as the player sees them.
    if (pictureText) draw(LegibilityProbe::Mode::Picture, picture);
    std::vector<std::pair<Node*, Color3B>> tints;
    for (Measured& m : all)
        for (Node* p : m.pictures) {
            tints.emplace_back(p, p->getColor());
            p->setColor(LegibilityProbe::keyColour(m.mark));
        }
    draw(LegibilityProbe::Mode::Background, background);
    draw(LegibilityProbe::Mode::Marks, marked);
    draw(LegibilityProbe::Mode::MarksAlone, alone);
    for (auto it = tints.rbegin(); it != tints.rend(); ++it) it->first->setColor(it->second);
    if (!read) return findings;

    // The picture on top at a pixel of what was measured: the last draw after its own whose box
    // holds the pixel.
    const auto& draws = probe.draws();
    std::map<int, size_t> firstDraw;
    for (size_t d = draws.size(); d-- > 0;)
        if (draws[d].mark) firstDraw[draws[d].mark] = d;
    auto coverOf = [&](const Measured& m, int p) -> const LegibilityProbe::Draw* {
        const float x = static_cast<float>(p % _width) + 0.5f, y = static_cast<float>(p / _width) + 0.5f;
        for (auto d = m.later.rbegin(); d != m.later.rend(); ++d) {
            const auto& c = draws[*d];
            if (x >= c.left && x <= c.right && y >= c.top && y <= c.bottom) return &c;
        }
        return nullptr;
    };
    const Box screen{0, 0, static_cast<float>(_width), static_cast<float>(_height)};
    std::vector<Measured*> shown;
    for (Measured& m : all) {
        if (!probe.drawnMarks().count(m.mark)) continue;
        if (m.kind == What::Label) {
            float x0, y0, x1, y1;
            if (!glyphBounds(probe.cutCopy(static_cast<Label*>(m.node)->getTexture()), x0, y0, x1, y1)) continue;
            m.ink = outputBox(m.node->getNodeToWorldTransform(), x0, y0, x1, y1, outputHeight);
        } else {
            // Where its parts were drawn.
            for (const auto& d : draws)
                if (d.mark == m.mark) m.ink = m.ink.join(Box{d.left, d.top, d.right, d.bottom});
        }
        m.ink = m.ink.meet(clipOf(m.node, outputHeight));
        if (m.ink.empty()) continue; // scrolled out of its list
        m.shown = m.ink.meet(screen);
        // The draws after its own that reach into its box: what may cover it.
        auto found = firstDraw.find(m.mark);
        for (size_t d = found == firstDraw.end() ? draws.size() : found->second + 1; d < draws.size(); ++d)
            if (draws[d].mark != m.mark && !Box{draws[d].left, draws[d].top, draws[d].right, draws[d].bottom}
                                                 .meet(m.shown)
                                                 .empty())
                m.later.push_back(d);
        const int left = std::max(0, static_cast<int>(std::floor(m.shown.left)));
        const int top = std::max(0, static_cast<int>(std::floor(m.shown.top)));
        const int right = std::min(_width, static_cast<int>(std::ceil(m.shown.right)));
        const int bottom = std::min(_height, static_cast<int>(std::ceil(m.shown.bottom)));
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (LegibilityProbe::markAt(alone.at(x, y)) != m.mark) continue;
                m.glyphs.push_back(y * _width + x);
                if (LegibilityProbe::markAt(marked.at(x, y)) != m.mark) m.hidden.push_back(y * _width + x);
            }
        // A row of a list is a frame for what is laid on it (a portrait, a map): a picture drawn
        // after a button or number of a list and lying within it belongs to it.
        // Light added over it (a glow, sparks) leaves it in sight.
        const bool frame = m.kind != What::Label && (inList(m.node) || (m.kind == What::Picture && !isPicture(m.node)));
        std::vector<int> covered;
        for (int p : m.hidden) {
            const LegibilityProbe::Draw* c = coverOf(m, p);
            if (c && c->additive) continue;
            if (frame && c && Box{c->left, c->top, c->right, c->bottom}.within(m.shown, kSlackPixels)) continue;
            covered.push_back(p);
        }
        m.hidden.swap(covered);
        shown.push_back(&m);
    }

    for (Measured* m : shown) {
        if (!m->subject) continue;
        ++_measured;
        const std::string node = describe(m->node);
        const Box& ink = m->ink;
        _measuredNodes.push_back(node + format(" at %.0f,%.0f", ink.left, ink.top) +
                                 format(" %.0fx%.0f", ink.width(), ink.height()) +
                                 format(", %.0f pixels of which %.0f covered", static_cast<double>(m->glyphs.size()),
                                        static_cast<double>(m->hidden.size())));

        // Cut by the screen's edge.
        if (m->shown.empty()) {
            // A text or a button laid out beyond the screen is lost to the player; a picture with
            // words out there is put away (a closed menu bar).
            if (m->kind != What::Picture || isPicture(m->node))
                findings.push_back({Kind::Cut, node, format("wholly off the screen, at %.0f,%.0f", ink.left, ink.top)});
            continue;
        }
        std::string edges;
        const float beyond[4] = {-ink.left, -ink.top, ink.right - _width, ink.bottom - _height};
        const char* names[4] = {"left", "top", "right", "bottom"};
        for (int e = 0; e < 4; ++e)
            if (beyond[e] > kSlackPixels) edges += format("%.0f px beyond the ", beyond[e]) + names[e] + " edge, ";
        if (!edges.empty())
            findings.push_back({Kind::Cut, node, edges + format("of %.0fx%.0f px", ink.width(), ink.height())});

        // A digit drawn beyond its own picture was cut when the picture was made.
        if (m->kind == What::Number) {
            std::map<std::string, std::string> cut; // picture -> edges
            for (Node* part : m->pictures)
                if (auto* digit = dynamic_cast<Sprite*>(part)) {
                    const std::string edges = edgesReached(digit);
                    if (!edges.empty() && digit->getTexture()) cut[baseName(digit->getTexture()->getPath())] = edges;
                }
            for (const auto& [picture, edges] : cut)
                findings.push_back({Kind::Cut, node, "its glyph " + picture + " runs into its picture's " + edges + "edge"});
        }

        // Hidden under what is drawn after it.
        const size_t glyphCount = m->glyphs.size();
        if (glyphCount > 0 && m->hidden.size() > kHiddenShare * glyphCount) {
            // What covers it: the picture on top at most of the changed pixels.
            std::map<const LegibilityProbe::Draw*, size_t> covers;
            for (int p : m->hidden) ++covers[coverOf(*m, p)];
            const LegibilityProbe::Draw* top = nullptr;
            size_t most = 0;
            for (const auto& [c, n] : covers)
                if (n > most) top = c, most = n;
            const std::string cover =
                !top ? "later drawing" : top->picture.empty() ? "a flat colour" : baseName(top->picture);
            findings.push_back({Kind::Hidden, node,
                                format("%.0f%% of its pixels (%.0f of %.0f) changed by ",
                                       100.0 * static_cast<double>(m->hidden.size()) / static_cast<double>(glyphCount),
                                       static_cast<double>(m->hidden.size()), static_cast<double>(glyphCount)) +
                                    cover});
        }

        // Contrast against what lies behind the glyph pixels that show. A label's text colour
        // is its own; a picture of text is read in the colours it is drawn in, its outline
        // included: it counts as readable when a quarter of its pixels stand out.
        if (m->kind != What::Picture) {
            std::vector<double> ratios;
            std::vector<int> reds, greens, blues, textReds, textGreens, textBlues;
            uint8_t text[3] = {0, 0, 0};
            double opacity = 1;
            float pixels = 0;
            if (m->kind == What::Label) {
                auto* label = static_cast<Label*>(m->node);
                const Color3B& tint = label->getDisplayedColor();
                const Color4B& own = label->getTextColor();
                text[0] = static_cast<uint8_t>(tint.r * own.r / 255);
                text[1] = static_cast<uint8_t>(tint.g * own.g / 255);
                text[2] = static_cast<uint8_t>(tint.b * own.b / 255);
                opacity = label->getDisplayedOpacity() * own.a / (255.0 * 255.0);
                const AffineTransform toWorld = label->getNodeToWorldTransform();
                pixels = label->getSystemFontSize() * std::sqrt(toWorld.c * toWorld.c + toWorld.d * toWorld.d);
            } else {
                pixels = nodeBox(m->pictures.front(), outputHeight).height();
            }
            size_t h = 0;
            for (int p : m->glyphs) {
                if (h < m->hidden.size() && m->hidden[h] == p) {
                    ++h;
                    continue;
                }
                const uint8_t* back = background.at(p % _width, p / _width);
                uint8_t seen[3];
                if (m->kind == What::Label) {
                    for (int c = 0; c < 3; ++c)
                        seen[c] = static_cast<uint8_t>(std::lround(text[c] * opacity + back[c] * (1 - opacity)));
                } else {
                    const uint8_t* drawn = picture.at(p % _width, p / _width);
                    for (int c = 0; c < 3; ++c) seen[c] = drawn[c];
                    textReds.push_back(seen[0]), textGreens.push_back(seen[1]), textBlues.push_back(seen[2]);
                }
                ratios.push_back(contrastRatio(seen, back));
                reds.push_back(back[0]), greens.push_back(back[1]), blues.push_back(back[2]);
            }
            if (!ratios.empty()) {
                const double ratio = percentile(ratios, m->kind == What::Label ? 0.1 : 0.75);
                const double needed = pixels >= kLargeTextPixels ? kLargeContrastNeeded : kContrastNeeded;
                if (ratio < needed) {
                    const uint8_t back[3] = {median(reds), median(greens), median(blues)};
                    if (m->kind == What::Number) {
                        text[0] = median(textReds), text[1] = median(textGreens), text[2] = median(textBlues);
                    }
                    findings.push_back({Kind::Contrast, node,
                                        format("%.2f:1 (needs %.1f:1 at %.0f px), text ", ratio, needed, pixels) +
                                            hex(text) + (opacity < 1 ? format(" at %.0f%%", 100 * opacity) : "") +
                                            " on " + hex(back)});
                }
            }
        }

        // Overlap with another text that shows, or with a button's picture not its own.
        for (Measured* other : shown) {
            if (other == m || other->glyphs.size() == other->hidden.size()) continue;
            const bool otherIsText = other->kind != What::Picture;
            // Of the pictures only buttons are crossed: a text or a button on a panel with words
            // lies on it by design.
            if ((!otherIsText && !isButton(other->node)) || (m->kind == What::Picture && !isButton(m->node))) continue;
            if (m->kind == What::Picture && otherIsText) continue; // reported with the text
            if (other->subject && other->mark < m->mark && (otherIsText == (m->kind != What::Picture))) continue;
            if (isAncestor(other->node, m->node) || isAncestor(m->node, other->node)) continue;
            const Box both = m->shown.meet(other->shown);
            if (both.width() <= kSlackPixels || both.height() <= kSlackPixels) continue;
            // Outside the measured window only where the other shows: a row behind a dialog's
            // frame crosses nothing.
            if (!other->subject && shownWithin(*other, both, _width) == 0) continue;
            // A button crosses with its picture, not with its box: a round button's corners are
            // empty.
            if (!otherIsText) {
                size_t crossing = shownWithin(*other, m->shown, _width);
                if (m->kind == What::Picture) crossing += shownWithin(*m, other->shown, _width);
                if (crossing < kCrossPixels) continue;
            }
            if (otherIsText) {
                findings.push_back({Kind::Overlap, node,
                                    "crosses " + describe(other->node) +
                                        format(" by %.0fx%.0f px", both.width(), both.height())});
                continue;
            }
            // A text lying wholly on a button is that button's caption, unless a smaller button
            // holds it too.
            if (m->kind != What::Picture && m->shown.within(other->shown, kSlackPixels)) {
                bool smaller = false;
                for (Measured* third : shown)
                    if (third != other && isButton(third->node) && m->shown.within(third->shown, kSlackPixels) &&
                        third->shown.width() * third->shown.height() < other->shown.width() * other->shown.height())
                        smaller = true;
                if (!smaller) continue;
            }
            findings.push_back({Kind::Overlap, node,
                                "crosses the picture of " + describe(other->node) +
                                    format(" by %.0fx%.0f px", both.width(), both.height())});
        }
    }
    return findings;
}

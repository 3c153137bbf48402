/*
 * Turns a parsed property list into a list of frames and a texture file name, for sheet formats 0
 * to 3. read() checks the format and hands each entry to readFrame(), which picks the reader for
 * that format and then passes the result through inRange(). The format readers share small helpers
 * for required, optional and defaulted keys. A bad frame is recorded as a problem and does not
 * stop the others; only a missing frame dictionary or an unsupported format fails the whole sheet.
 */
#include "2d/SpriteSheetReader.h"

#include <cmath>
#include <cstdlib>

namespace cocos2d {

namespace {

// Limits the magnitude of each number, both while strings are parsed and in the final range check.
const float kMaxCoord = 16384.0f;

// Reads exactly the wanted count of numbers, treating braces, commas and spaces alike as
// separators. "{{2,3},{60,40}}" with want 4 gives 2, 3, 60, 40; nesting is not checked, so "2 3 60
// 40" gives the same. On failure part of out may already be written.
bool numbers(const std::string& s, size_t want, float* out)
{
    size_t n = 0;
    const char* p = s.c_str();
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // The count test keeps the write below inside the caller's array. isfinite() is needed
        // because strtod() accepts "nan" and "inf", and a NaN would pass the magnitude comparison.
        if (end == p || n >= want || !std::isfinite(v) || std::fabs(v) > kMaxCoord) return false;
        out[n++] = static_cast<float>(v);
        p = end;
    }
    return n == want;
}

const Value* find(const ValueMap& m, const char* key)
{
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

bool finiteIn(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

using Frame = SpriteSheetReader::Frame;

// A "{...}" string under key, parsed into *out; an absent key leaves *out as it is.
template <class T>
bool readOptional(const ValueMap& fd, const char* key, bool (*parse)(const std::string&, T*), T* out, std::string* why)
{
    const Value* v = find(fd, key);
    if (!v || parse(v->asString(), out)) return true;
    *why = std::string("bad ") + key + " \"" + v->asString() + "\"";
    return false;
}

bool readRect(const ValueMap& fd, const char* key, Frame* fr, std::string* why)
{
    // readOptional() takes an absent key as success, so presence is tested here first.
    if (find(fd, key)) return readOptional(fd, key, SpriteSheetReader::parseRect, &fr->rect, why);
    *why = std::string("missing ") + key;
    return false;
}

// The untrimmed size; a sheet without one did not trim.
bool readSourceSize(const ValueMap& fd, const char* key, Frame* fr, std::string* why)
{
    // The default copies the rectangle's size, so callers must have the final size in place before
    // this runs.
    fr->originalSize = fr->rect.size;
    return readOptional(fd, key, SpriteSheetReader::parseSize, &fr->originalSize, why);
}

// An absent key counts as false.
bool flag(const ValueMap& fd, const char* key)
{
    const Value* v = find(fd, key);
    return v && v->asBool();
}

// Format 0: plain numbers.
bool readFormat0(const ValueMap& fd, Frame* fr, std::string* why)
{
    for (const char* k : {"x", "y", "width", "height"}) {
        if (!find(fd, k)) {
            *why = std::string("missing ") + k;
            return false;
        }
    }
    // The loop above has confirmed all four keys, so at() finds each of them.
    fr->rect = Rect(fd.at("x").asFloat(), fd.at("y").asFloat(), fd.at("width").asFloat(), fd.at("height").asFloat());
    const Value* ox = find(fd, "offsetX");
    const Value* oy = find(fd, "offsetY");
    fr->offset = Vec2(ox ? ox->asFloat() : 0, oy ? oy->asFloat() : 0);
    const Value* w = find(fd, "originalWidth");
    const Value* h = find(fd, "originalHeight");
    // Both values are needed; with only one present the frame counts as untrimmed.
    fr->originalSize = (w && h) ? Size(std::fabs(w->asFloat()), std::fabs(h->asFloat())) : fr->rect.size;
    return true;
}

// Formats 1 and 2: strings; only format 2 stores frames rotated.
bool readFormat1or2(const ValueMap& fd, int format, Frame* fr, std::string* why)
{
    if (!readRect(fd, "frame", fr, why) || !readOptional(fd, "offset", SpriteSheetReader::parsePoint, &fr->offset, why))
        return false;
    fr->rotated = format == 2 && flag(fd, "rotated");
    return readSourceSize(fd, "sourceSize", fr, why);
}

// Format 3: other key names, aliases, and the picture's own size.
bool readFormat3(const ValueMap& fd, Frame* fr, std::string* why)
{
    if (!readRect(fd, "textureRect", fr, why) ||
        !readOptional(fd, "spriteOffset", SpriteSheetReader::parsePoint, &fr->offset, why))
        return false;
    // Some packers write a rotated frame's textureRect with the size as stored (width and
    // height exchanged); spriteSize holds the picture's size in either convention.
    if (!readOptional(fd, "spriteSize", SpriteSheetReader::parseSize, &fr->rect.size, why)) return false;
    // By now a size of 40x60 from textureRect has become 60x40 if spriteSize says so, while the
    // origin stays. If spriteSize is absent, the size from textureRect stands.
    fr->rotated = flag(fd, "textureRotated");
    if (const Value* a = find(fd, "aliases")) {
        for (const auto& alias : a->asValueVector()) fr->aliases.push_back(alias.asString());
    }
    return readSourceSize(fd, "spriteSourceSize", fr, why);
}

// The one check common to all formats. Format 0 depends on it most, as its plain numbers never
// pass through numbers(). Width and height must be at least 1, the untrimmed size may be 0, and
// offsets may be negative.
bool inRange(const Frame& fr, std::string* why)
{
    const Rect& r = fr.rect;
    if (!(finiteIn(r.origin.x, 0, kMaxCoord) && finiteIn(r.origin.y, 0, kMaxCoord) &&
          finiteIn(r.size.width, 1, kMaxCoord) && finiteIn(r.size.height, 1, kMaxCoord))) {
        *why = "rectangle out of range";
        return false;
    }
    if (!(finiteIn(fr.originalSize.width, 0, kMaxCoord) && finiteIn(fr.originalSize.height, 0, kMaxCoord) &&
          finiteIn(fr.offset.x, -kMaxCoord, kMaxCoord) && finiteIn(fr.offset.y, -kMaxCoord, kMaxCoord))) {
        *why = "offset or source size out of range";
        return false;
    }
    return true;
}

bool readFrame(const std::string& name, const Value& v, int format, Frame* fr, std::string* why)
{
    if (v.getType() != Value::Type::MAP) {
        *why = "not a dictionary";
        return false;
    }
    fr->name = name;
    const ValueMap& fd = v.asValueMap();
    // The last branch covers formats 1 and 2 only because read() has already refused anything
    // outside 0 to 3.
    bool ok = format == 0   ? readFormat0(fd, fr, why)
              : format == 3 ? readFormat3(fd, fr, why)
                            : readFormat1or2(fd, format, fr, why);
    return ok && inRange(*fr, why);
}

} // namespace

bool SpriteSheetReader::parsePoint(const std::string& s, Vec2* out)
{
    // Parsing into a local array leaves *out untouched when the string is bad, which lets
    // readOptional() keep a default; parseSize() and parseRect() do the same.
    float v[2];
    if (!numbers(s, 2, v)) return false;
    *out = Vec2(v[0], v[1]);
    return true;
}

bool SpriteSheetReader::parseSize(const std::string& s, Size* out)
{
    float v[2];
    if (!numbers(s, 2, v)) return false;
    *out = Size(v[0], v[1]);
    return true;
}

bool SpriteSheetReader::parseRect(const std::string& s, Rect* out)
{
    float v[4];
    if (!numbers(s, 4, v)) return false;
    *out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool SpriteSheetReader::read(const ValueMap& dict, Sheet* out, std::string* error)
{
    const Value* framesV = find(dict, "frames");
    if (!framesV || framesV->getType() != Value::Type::MAP) {
        *error = "no \"frames\" dictionary";
        return false;
    }
    // A sheet without metadata, or without a format in it, is read as format 0.
    int format = 0;
    if (const Value* meta = find(dict, "metadata")) {
        const ValueMap& m = meta->asValueMap();
        if (const Value* f = find(m, "format")) format = f->asInt();
        if (const Value* t = find(m, "textureFileName")) out->textureFileName = t->asString();
    }
    if (format < 0 || format > 3) {
        *error = "unsupported sheet format " + std::to_string(format);
        return false;
    }
    for (const auto& [name, v] : framesV->asValueMap()) {
        // A fresh frame for each entry, so nothing from a rejected one carries over.
        Frame fr;
        std::string why;
        if (readFrame(name, v, format, &fr, &why)) {
            out->frames.push_back(std::move(fr));
        } else {
            out->problems.push_back(name + ": " + why);
        }
    }
    // True even if every frame was rejected; the caller learns of those from problems.
    return true;
}

} // namespace cocos2d

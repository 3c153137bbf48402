#include "2d/SpriteSheetReader.h"

#include <cmath>
#include <cstdlib>

namespace cocos2d {

namespace {

const float kMaxCoord = 16384.0f;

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

} // namespace

bool SpriteSheetReader::parsePoint(const std::string& s, Vec2* out)
{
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
        if (v.getType() != Value::Type::MAP) {
            out->problems.push_back(name + ": not a dictionary");
            continue;
        }
        const ValueMap& fd = v.asValueMap();
        Frame fr;
        fr.name = name;
        bool ok = true;
        std::string why;
        if (format == 0) {
            const char* keys[] = {"x", "y", "width", "height"};
            for (const char* k : keys) {
                if (!find(fd, k)) {
                    ok = false;
                    why = std::string("missing ") + k;
                }
            }
            if (ok) {
                fr.rect = Rect(fd.at("x").asFloat(), fd.at("y").asFloat(), fd.at("width").asFloat(),
                               fd.at("height").asFloat());
                const Value* ox = find(fd, "offsetX");
                const Value* oy = find(fd, "offsetY");
                fr.offset = Vec2(ox ? ox->asFloat() : 0, oy ? oy->asFloat() : 0);
                const Value* w = find(fd, "originalWidth");
                const Value* h = find(fd, "originalHeight");
                fr.originalSize = (w && h) ? Size(std::fabs(w->asFloat()), std::fabs(h->asFloat())) : fr.rect.size;
            }
        } else {
            const char* rectKey = format == 3 ? "textureRect" : "frame";
            const char* offsetKey = format == 3 ? "spriteOffset" : "offset";
            const char* sizeKey = format == 3 ? "spriteSourceSize" : "sourceSize";
            const char* rotKey = format == 3 ? "textureRotated" : "rotated";
            const Value* r = find(fd, rectKey);
            if (!r) {
                ok = false;
                why = std::string("missing ") + rectKey;
            } else if (!parseRect(r->asString(), &fr.rect)) {
                ok = false;
                why = std::string("bad ") + rectKey + " \"" + r->asString() + "\"";
            }
            if (ok) {
                const Value* o = find(fd, offsetKey);
                if (o && !parsePoint(o->asString(), &fr.offset)) {
                    ok = false;
                    why = std::string("bad ") + offsetKey;
                }
                const Value* s = find(fd, sizeKey);
                if (!s) {
                    fr.originalSize = fr.rect.size;
                } else if (!parseSize(s->asString(), &fr.originalSize)) {
                    ok = false;
                    why = std::string("bad ") + sizeKey;
                }
                if (format >= 2) {
                    if (const Value* rot = find(fd, rotKey)) fr.rotated = rot->asBool();
                }
                if (format == 3) {
                    if (const Value* a = find(fd, "aliases")) {
                        for (const auto& alias : a->asValueVector()) fr.aliases.push_back(alias.asString());
                    }
                }
            }
        }
        if (ok && !(finiteIn(fr.rect.origin.x, 0, kMaxCoord) && finiteIn(fr.rect.origin.y, 0, kMaxCoord) &&
                    finiteIn(fr.rect.size.width, 1, kMaxCoord) && finiteIn(fr.rect.size.height, 1, kMaxCoord))) {
            ok = false;
            why = "rectangle out of range";
        }
        if (ok && !(finiteIn(fr.originalSize.width, 0, kMaxCoord) && finiteIn(fr.originalSize.height, 0, kMaxCoord) &&
                    finiteIn(fr.offset.x, -kMaxCoord, kMaxCoord) && finiteIn(fr.offset.y, -kMaxCoord, kMaxCoord))) {
            ok = false;
            why = "offset or source size out of range";
        }
        if (!ok) {
            out->problems.push_back(name + ": " + why);
            continue;
        }
        out->frames.push_back(std::move(fr));
    }
    return true;
}

} // namespace cocos2d

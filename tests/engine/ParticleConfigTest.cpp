/*
 * Checks that emitter settings read from a plist are kept within bounds and that an embedded
 * texture is unpacked only up to a size limit. Each of the two tests walks a table of cases. The
 * helpers build the input: one parses a small plist with PlistReader, the others pack bytes with
 * zlib and encode them as text, the form the decoder takes.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "2d/ParticleConfig.h"
#include "platform/PlistReader.h"

using namespace cocos2d;

namespace {

// The body holds bare key and value pairs; the wrapper makes them the top-level dictionary.
ValueMap dict(const std::string& body)
{
    std::string d = "<plist><dict>" + body + "</dict></plist>";
    return PlistReader::readMap(d.data(), d.size());
}

// Packs three bytes into 24 bits and writes them as four letters of six bits each. A short tail is
// filled with zero bits and marked with '=': the single byte 0x89 gives "iQ==".
std::string base64(const std::vector<unsigned char>& in)
{
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        o += t[v >> 18 & 63];
        o += t[v >> 12 & 63];
        o += i + 1 < in.size() ? t[v >> 6 & 63] : '=';
        o += i + 2 < in.size() ? t[v & 63] : '=';
    }
    return o;
}

std::vector<unsigned char> gzip(const std::vector<unsigned char>& in)
{
    z_stream zs{};
    // In zlib, window bits of 31 mean the largest window, 15, plus 16 for a gzip header and
    // trailer instead of the zlib ones.
    deflateInit2(&zs, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // Sized by the bound, so that one deflate call with Z_FINISH can write everything; the unused
    // end is cut off below.
    std::vector<unsigned char> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<unsigned char*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

} // namespace

TEST(ParticleConfig, ReadsAndBoundsTheEmitter)
{
    struct Case {
        const char* name;
        std::string body;
        bool ok;
        int maxParticles;
        float emissionRate;
        bool additive;
    };
    // Without a rate, the count is divided by the life: 40 / 0.5 = 80. In the huge case the
    // expected rate follows the clamped count, not the number in the plist. A negative or
    // unreadable count is accepted as zero, whereas a missing one is an error.
    const Case cases[] = {
        {"rate from count and life",
         "<key>maxParticles</key><integer>40</integer><key>particleLifespan</key><real>0.5</real>"
         "<key>blendFuncDestination</key><integer>1</integer>",
         true, 40, 80, true},
        {"explicit rate", "<key>maxParticles</key><integer>10</integer><key>emissionRate</key><real>5</real>", true, 10,
         5, false},
        {"huge count is clamped", "<key>maxParticles</key><integer>2000000000</integer>", true,
         ParticleConfig::kMaxParticles, static_cast<float>(ParticleConfig::kMaxParticles), false},
        {"negative count", "<key>maxParticles</key><integer>-3</integer>", true, 0, 0, false},
        {"not a number", "<key>maxParticles</key><string>many</string>", true, 0, 0, false},
        {"no emitter at all", "<key>angle</key><real>90</real>", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        ParticleConfig cfg;
        std::string err;
        EXPECT_EQ(ParticleConfig::fromValueMap(dict(c.body), &cfg, &err), c.ok) << c.name;
        // A refused dictionary must come with an error text; the settings are not looked at then.
        if (!c.ok) {
            EXPECT_FALSE(err.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(cfg.maxParticles, c.maxParticles) << c.name;
        EXPECT_FLOAT_EQ(cfg.emissionRate, c.emissionRate) << c.name;
        EXPECT_EQ(cfg.isAdditive(), c.additive) << c.name;
    }
}

TEST(ParticleConfig, DecodesEmbeddedTexturesWithinALimit)
{
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    std::vector<unsigned char> out;
    struct Case {
        const char* name;
        std::string data;
        bool ok;
    };
    // Two megabytes of one letter shrink to a few kilobytes, so the input looks harmless and only
    // a limit on the unpacked size can stop it.
    std::vector<unsigned char> bomb(2 * 1024 * 1024, 'A');
    // The truncated case keeps 16 letters, which are 12 bytes: the 10-byte gzip header and 2 bytes
    // of data.
    const Case cases[] = {
        {"gzip", base64(gzip(png)), true},
        {"plain", base64(png), true},
        {"with line breaks", base64(gzip(png)).insert(8, "\n  "), true},
        {"not base64", "***", false},
        {"truncated gzip", base64(gzip(png)).substr(0, 16), false},
        {"grows past the limit", base64(gzip(bomb)), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // Emptied each time, so that bytes from the case before cannot pass for this one's result.
        out.clear();
        bool ok = ParticleConfig::decodeTextureData(c.data, &out, 1024 * 1024);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(out, png) << c.name;
        }
    }
}

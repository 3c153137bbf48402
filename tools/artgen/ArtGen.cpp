// Art generator: turns manifest rows into the bundle's images, sprite sheets, particle lists
// and sounds, so every picture and sound the game names exists and is our own.
//
//   artgen --out <Resources dir> [--svg <drawings dir>] [--sounds <recipes.csv>]
//          [--flat-list <file>] manifest.csv [manifest.csv ...]
//
// Manifest: a header line, then rows `name,width,height,shape,color,text,sheet`
// (tools/art/README.md). A picture row whose drawing `<drawings dir>/<name without .png>.svg`
// exists is that drawing rendered at the row's size; the others keep the row's flat shape. A
// sound row with a recipe is rendered by sox; the others stay tones. Files are rewritten only
// when their bytes change, so a rebuild does not touch the bundle needlessly.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <vorbis/vorbisenc.h>
#include <zlib.h>
#include <librsvg/rsvg.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const int kSampleRate = 22050;

// One accepted manifest row; manifest and line are kept for messages. What width and height mean
// depends on the kind of row: pixels for a picture, milliseconds and hertz for a tone, and for a
// particle list see writeParticle().
struct Row {
    std::string manifest;
    int line = 0;
    std::string name;
    int width = 0;
    int height = 0;
    std::string shape;
    Uint8 r = 0, g = 0, b = 0;
    std::string text;
    std::string sheet;
};

using Bytes = std::vector<unsigned char>;

// Set by a bad row or a failed output, which lets the run go on and report more; main() turns it
// into exit code 1.
bool g_failed = false;
int g_written = 0;
std::string g_svgDir;
// Recipe text by sound name, filled by readRecipes() while the options are parsed; a second line
// for a name replaces the first.
std::map<std::string, std::string> g_recipes;
std::vector<std::string> g_flat;
int g_drawn = 0;
int g_recipeSounds = 0;

void fail(const Row& row, const std::string& why)
{
    std::fprintf(stderr, "%s:%d: %s: %s\n", row.manifest.c_str(), row.line, row.name.c_str(), why.c_str());
    g_failed = true;
}

std::string withoutExt(const std::string& path) { return path.substr(0, path.rfind('.')); }

bool endsWith(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Names become paths below the output folder: nothing absolute, no "..", no odd characters.
bool isSafeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.size() > 200) return false;
    std::stringstream ss(name);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    // The unsigned type keeps isalnum() defined for bytes above 127. The character | is refused
    // too, which main() relies on when it joins sheet and name into one key.
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/')) return false;
    }
    return true;
}

// Splits one line with CSV quoting: commas inside quotes belong to the field and a doubled quote
// stands for one. For a,"b,""c""",d the fields are a, b,"c" and d. The last field is pushed after
// the loop, so a trailing comma gives a final empty field.
std::vector<std::string> splitCsvLine(const std::string& line)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Accepts a whole decimal number within lo..hi and leaves *out alone otherwise. "40px" fails
// because parsing stops at the p, and a number too big for long fails because strtol() then
// returns the largest long, which lies above hi.
bool parseInt(const std::string& s, int lo, int hi, int* out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0 || v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// Appends the good rows of one manifest to rows. Bad rows are reported and left out, so one run
// can show several of them; false means that the file could not be opened.
bool readManifest(const std::string& path, std::vector<Row>* rows)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line == "\r" || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        auto f = splitCsvLine(line);
        Row row;
        row.manifest = path;
        row.line = lineNo;
        row.name = f.empty() ? "" : f[0];
        if (f.size() != 7) {
            fail(row, "expected 7 fields");
            continue;
        }
        row.shape = f[3];
        row.text = f[5];
        row.sheet = f[6];
        if (!isSafeName(row.name) || (!row.sheet.empty() && !isSafeName(row.sheet))) {
            fail(row, "unsafe name");
            continue;
        }
        bool sound = endsWith(row.name, ".wav") || endsWith(row.name, ".ogg");
        // A sound's columns are milliseconds and hertz, so its limits are ten seconds and 20000 Hz
        // instead of 2048 pixels.
        int maxW = sound ? 10000 : 2048, maxH = sound ? 20000 : 2048;
        if (!parseInt(f[1], 1, maxW, &row.width) || !parseInt(f[2], 1, maxH, &row.height)) {
            fail(row, "bad width or height");
            continue;
        }
        const std::string& c = f[4];
        unsigned rgb = 0;
        if (c.size() != 7 || c[0] != '#' || std::sscanf(c.c_str() + 1, "%6x", &rgb) != 1) {
            fail(row, "colour must be #RRGGBB");
            continue;
        }
        row.r = (rgb >> 16) & 255;
        row.g = (rgb >> 8) & 255;
        row.b = rgb & 255;
        if (row.shape != "rect" && row.shape != "roundrect" && row.shape != "circle" && row.shape != "ring" &&
            row.shape != "clear" &&
            row.shape != "tone") {
            fail(row, "unknown shape " + row.shape);
            continue;
        }
        // Both directions are checked at once: a .wav row shaped rect and a .png row shaped tone
        // are both refused. main() can then pick the sound branch by the shape alone.
        if (sound != (row.shape == "tone")) {
            fail(row, "tones are .wav/.ogg and .wav/.ogg are tones");
            continue;
        }
        rows->push_back(row);
    }
    return true;
}

// ---------- file output ----------

bool readFile(const std::string& path, Bytes* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Creates the folders above path, outermost first: out/pics/a.png makes out, then out/pics.
// Starting at 1 skips a leading slash. The results of mkdir() are ignored, because a folder often
// exists already and a missing one shows when the file is opened.
void makeParents(const std::string& path)
{
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// Leaves an identical file alone, so its time stamp stays. Otherwise the bytes go to a .tmp file
// beside the target and rename() swaps it in at once, so a reader does not meet a half-written
// file.
void writeIfChanged(const std::string& path, const Bytes& bytes)
{
    Bytes old;
    if (readFile(path, &old) && old == bytes) return;
    makeParents(path);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", tmp.c_str());
            g_failed = true;
            return;
        }
    }
    std::rename(tmp.c_str(), path.c_str());
    ++g_written;
}

void writeIfChanged(const std::string& path, const std::string& text)
{
    writeIfChanged(path, Bytes(text.begin(), text.end()));
}

// An SDL_RWops that appends to a byte vector, so PNGs can be compared before writing.
struct MemOut {
    Bytes* buf;
    Sint64 pos = 0;
};
Sint64 memSize(SDL_RWops*) { return -1; }
Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    auto* m = static_cast<MemOut*>(rw->hidden.unknown.data1);
    // Offsets count from the start, the current position or the end. The position may pass the
    // end; the vector then grows at the next write.
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? m->pos : static_cast<Sint64>(m->buf->size());
    m->pos = base + offset;
    return m->pos;
}
size_t memRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t memWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num)
{
    auto* m = static_cast<MemOut*>(rw->hidden.unknown.data1);
    size_t n = size * num;
    // Grows by the missing part only: 4 bytes at position 8 of a 10-byte buffer make it 12 long,
    // and the first two replace old bytes.
    if (m->buf->size() < static_cast<size_t>(m->pos) + n) m->buf->resize(static_cast<size_t>(m->pos) + n);
    std::memcpy(m->buf->data() + m->pos, ptr, n);
    m->pos += static_cast<Sint64>(n);
    return num;
}
int memClose(SDL_RWops* rw)
{
    // Frees the stream object alone; the byte vector and the MemOut belong to encodeImage().
    SDL_FreeRW(rw);
    return 0;
}

Bytes encodeImage(SDL_Surface* s, bool jpeg)
{
    Bytes out;
    MemOut mem{&out};
    SDL_RWops* rw = SDL_AllocRW();
    rw->size = memSize;
    rw->seek = memSeek;
    rw->read = memRead;
    rw->write = memWrite;
    rw->close = memClose;
    rw->hidden.unknown.data1 = &mem;
    // The 1 makes SDL_image close rw, which ends in memClose(), so rw must not be freed here.
    int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 1, 90) : IMG_SavePNG_RW(s, rw, 1);
    if (rc != 0) out.clear();
    return out;
}

// ---------- drawing ----------

SDL_Surface* newSurface(int w, int h)
{
    // RGBA32 puts the bytes in the order R, G, B, A on any platform, which is what the p[0] to
    // p[3] accesses rely on. The fill with 0 makes the surface fully transparent.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    return s;
}

// Coverage of a pixel by the shape, from a 4x4 grid of samples (soft edges on curves).
float coverage(const std::string& shape, int w, int h, int x, int y)
{
    if (shape == "rect") return 1.0f;
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            float px = x + (sx + 0.5f) / 4.0f, py = y + (sy + 0.5f) / 4.0f;
            bool in;
            if (shape == "circle" || shape == "ring") {
                // Scaled by the half sizes, so that the edge lies at distance 1 whatever the
                // picture's proportions. d is the squared distance, which is why the ring compares
                // it with 0.75 squared.
                float dx = (px - w / 2.0f) / (w / 2.0f), dy = (py - h / 2.0f) / (h / 2.0f);
                float d = dx * dx + dy * dy;
                // A ring keeps the outer quarter of the radius.
                in = d <= 1.0f && (shape == "circle" || d >= 0.75f * 0.75f);
            } else {
                float r = std::max(1.0f, std::min(w, h) / 5.0f);
                // The nearest point of the rectangle inset by r. Beside the corners one axis has
                // distance 0, so the same circle test gives straight edges there and round ones at
                // the corners.
                float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
                in = (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
            }
            inside += in;
        }
    }
    return inside / 16.0f;
}

void drawShape(SDL_Surface* s, const Row& row)
{
    int w = s->w, h = s->h;
    int border = std::max(1, std::min(w, h) / 24);
    Uint8 dr = row.r * 3 / 5, dg = row.g * 3 / 5, db = row.b * 3 / 5;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float cov = coverage(row.shape, w, h, x, y);
            if (cov <= 0) continue;
            // Inner test: the same shape shrunk by the border width marks the fill.
            bool inner;
            if (row.shape == "rect") {
                inner = x >= border && y >= border && x < w - border && y < h - border;
            } else {
                int iw = w - 2 * border, ih = h - 2 * border;
                inner = iw > 0 && ih > 0 && x >= border && y >= border && x < w - border && y < h - border &&
                        coverage(row.shape, iw, ih, x - border, y - border) >= 0.5f;
            }
            Uint8* p = px + y * s->pitch + x * 4;
            p[0] = inner ? row.r : dr;
            p[1] = inner ? row.g : dg;
            p[2] = inner ? row.b : db;
            p[3] = static_cast<Uint8>(std::lround(cov * 255));
        }
    }
}

// Writes the row's text in the middle, lowering the font size in steps of 2 until the text leaves
// 2 pixels free on either side. A picture narrower than 12 or lower than 10 pixels gets none.
void drawText(SDL_Surface* s, const Row& row)
{
    if (row.text.empty() || s->w < 12 || s->h < 10) return;
    int size = std::min(24, s->h / 2);
    // Weighted brightness picks the ink: #FF0000 gives 76, so white text, and #00FF00 gives 149,
    // so dark text.
    bool dark = (row.r * 299 + row.g * 587 + row.b * 114) / 1000 > 140;
    SDL_Color colour = dark ? SDL_Color{20, 20, 20, 255} : SDL_Color{255, 255, 255, 255};
    for (; size >= 6; size -= 2) {
        TTF_Font* font = TTF_OpenFont(kFontPath, size);
        if (!font) {
            std::fprintf(stderr, "font %s: %s\n", kFontPath, TTF_GetError());
            g_failed = true;
            return;
        }
        int tw = 0, th = 0;
        TTF_SizeUTF8(font, row.text.c_str(), &tw, &th);
        if (tw <= s->w - 4 || size <= 6) {
            SDL_Surface* t = TTF_RenderUTF8_Blended(font, row.text.c_str(), colour);
            TTF_CloseFont(font);
            if (!t) return;
            SDL_Rect dst{(s->w - t->w) / 2, (s->h - t->h) / 2, t->w, t->h};
            SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(t, nullptr, s, &dst);
            SDL_FreeSurface(t);
            return;
        }
        TTF_CloseFont(font);
    }
}

// The row's drawing rendered at the row's size into s; false when there is no drawing.
bool drawSvg(SDL_Surface* s, const Row& row)
{
    if (g_svgDir.empty()) return false;
    const std::string path = g_svgDir + "/" + withoutExt(row.name) + ".svg";
    struct stat st;
    // A missing file means a flat shape, not an error; a file that exists but cannot be loaded is
    // an error below.
    if (::stat(path.c_str(), &st) != 0) return false;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        fail(row, std::string("drawing ") + path + ": " + (error ? error->message : "unreadable"));
        if (error) g_error_free(error);
        // True although nothing was drawn: the failure is reported already, and false would have
        // renderRow() add the row to the flat list.
        return true;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s->w, s->h);
    cairo_t* cr = cairo_create(surface);
    // The viewport is the whole surface, so the drawing is scaled to the row's size; whether it
    // keeps its proportions is up to its own preserveAspectRatio.
    RsvgRectangle viewport{0, 0, double(s->w), double(s->h)};
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        fail(row, std::string("drawing ") + path + ": " + (error ? error->message : "cannot render"));
        if (error) g_error_free(error);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied native-endian ARGB; the bundle's PNGs are straight RGBA.
    const unsigned char* from = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            uint32_t argb;
            // Read as one 32-bit number, so the shifts find the channels in either byte order.
            std::memcpy(&argb, from + y * stride + x * 4, 4);
            unsigned a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (a == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            // Undoes the premultiplying, with a / 2 added to round: red 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. The cap keeps the result within a byte.
            p[0] = static_cast<Uint8>(std::min(255u, (r * 255 + a / 2) / a));
            p[1] = static_cast<Uint8>(std::min(255u, (g * 255 + a / 2) / a));
            p[2] = static_cast<Uint8>(std::min(255u, (b * 255 + a / 2) / a));
            p[3] = static_cast<Uint8>(a);
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    ++g_drawn;
    return true;
}

// Renders one picture or sheet frame: transparent for clear, else the drawing, else the flat shape
// with its text. The caller owns the surface.
SDL_Surface* renderRow(const Row& row)
{
    SDL_Surface* s = newSurface(row.width, row.height);
    // A clear picture stays fully transparent: a base that only gives its size.
    if (row.shape == "clear") return s;
    if (drawSvg(s, row)) return s;
    g_flat.push_back(row.sheet.empty() ? row.name : row.sheet + ":" + row.name);
    drawShape(s, row);
    drawText(s, row);
    return s;
}

// ---------- sounds ----------

std::vector<float> toneSamples(const Row& row)
{
    // 180 ms give 180 * 22050 / 1000 = 3969 samples.
    size_t n = static_cast<size_t>(row.width) * kSampleRate / 1000;
    // Ramps of about 10 ms, or a quarter of a very short tone, keep the start and the end from
    // clicking.
    size_t fade = std::min<size_t>(n / 4, kSampleRate / 100);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        float env = 1.0f;
        if (fade > 0 && i < fade) env = static_cast<float>(i) / fade;
        // The last sample has n - i - 1 = 0, so the tone ends in silence.
        if (fade > 0 && n - i <= fade) env = std::min(env, static_cast<float>(n - i - 1) / fade);
        out[i] = 0.4f * env * std::sin(2.0f * static_cast<float>(M_PI) * row.height * i / kSampleRate);
    }
    return out;
}

// A recipe is sox's effect chain, words split on spaces, over four silent input channels at
// 44.1 kHz (four voices for chords and jingles; sox mixes them to one and resamples to our rate)
// written as raw floats to a pipe. -R keeps its noise the same on every run.
bool recipeSamples(const Row& row, const std::string& recipe, std::vector<float>* out)
{
    std::vector<std::string> words{"sox", "-R", "-r", "44100", "-c", "4", "-n", "-t", "raw", "-e", "floating-point",
                                   "-b", "32", "-r", std::to_string(kSampleRate), "-c", "1", "-"};
    std::stringstream ss(recipe);
    std::string w;
    while (ss >> w) words.push_back(w);
    std::vector<char*> argv;
    // The pointers aim into words, so this runs after the last push_back(), which could move the
    // strings.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    // The child's standard output becomes the pipe. _exit() is reached only if sox cannot be
    // started; it skips the exit handlers and buffers copied from the parent, and its 127 shows up
    // as a failure below.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execvp("sox", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The pipe is drained before waiting: sox would block on a full pipe while the parent waited
    // for it to end. The loop stops at end of file, which needs the parent's own write end closed
    // first.
    Bytes raw;
    unsigned char buf[65536];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) raw.insert(raw.end(), buf, buf + n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || raw.size() < 4) {
        fail(row, "sox recipe failed: " + recipe);
        return false;
    }
    // A tenth of a second arrives as 8820 bytes and becomes 2205 samples.
    out->resize(raw.size() / 4);
    std::memcpy(out->data(), raw.data(), out->size() * 4);
    // Floats from sox can pass full scale, which would overflow the 16-bit conversion in
    // encodeWav().
    for (float& f : *out) f = std::clamp(f, -1.0f, 1.0f);
    return true;
}

// Fills g_recipes from lines of name,recipe, split at the first comma. Lines without a comma are
// passed over. One recipe with an odd character makes the whole file fail, and main() then stops
// before writing anything.
bool readRecipes(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        std::string recipe = line.substr(comma + 1);
        // The recipe reaches sox's argument list only: words of plain characters.
        bool plain = std::all_of(recipe.begin(), recipe.end(), [](unsigned char c) {
            return std::isalnum(c) || c == ' ' || c == '.' || c == '-' || c == ':' || c == '%' || c == '+';
        });
        if (!plain) {
            std::fprintf(stderr, "%s: %s: odd characters in the recipe\n", path.c_str(), line.substr(0, comma).c_str());
            return false;
        }
        g_recipes[line.substr(0, comma)] = recipe;
    }
    return true;
}

void put16(Bytes& b, unsigned v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
void put32(Bytes& b, unsigned v) { put16(b, v & 0xffff); put16(b, v >> 16); }

// Mono 16-bit PCM behind a 44-byte header. 3969 samples make 7938 data bytes; the RIFF size is 36
// + 7938 = 7974, as it leaves out the first 8 bytes of the file. Samples must lie in -1..1.
Bytes encodeWav(const std::vector<float>& samples)
{
    Bytes b;
    unsigned dataLen = static_cast<unsigned>(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + dataLen);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, kSampleRate);
    put32(b, kSampleRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataLen);
    // The mask keeps the two's complement bits of a negative sample: -1 becomes -32767, which is
    // stored as 0x8001.
    for (float f : samples) put16(b, static_cast<unsigned>(static_cast<int16_t>(std::lround(f * 32767))) & 0xffff);
    return b;
}

// Encodes mono samples as Ogg Vorbis: set up the encoder, write the three header packets, feed the
// samples in chunks, then flush the rest. The result is empty when the encoder refuses its
// settings.
Bytes encodeOgg(const std::vector<float>& samples)
{
    Bytes out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1); // fixed serial: the same tone always gives the same bytes
    ogg_packet hdr, hdrComm, hdrCode;
    // The header packets are flushed into pages before the first samples go in, because Vorbis
    // requires the audio to start on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
    ogg_stream_packetin(&os, &hdr);
    ogg_stream_packetin(&os, &hdrComm);
    ogg_stream_packetin(&os, &hdrCode);
    ogg_page og;
    // The page is copied at once, since libogg reuses the memory behind header and body for later
    // pages.
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 3969 samples go in as 1024, 1024, 1024 and 897; the next round has chunk 0, which tells
        // the encoder that the input is over.
        size_t chunk = std::min<size_t>(1024, samples.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            std::copy(samples.begin() + pos, samples.begin() + pos + chunk, buf[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (chunk == 0) {
            // ogg_stream_pageout() hands over pages that are full enough; what is left after the
            // last samples has to be flushed out.
            while (ogg_stream_flush(&os, &og)) {
                emit(og);
                eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ---------- property lists ----------

std::string xmlEscape(const std::string& s)
{
    std::string o;
    for (char c : s) {
        if (c == '&') o += "&amp;";
        else if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else o += c;
    }
    return o;
}

// Leaves plist and dict open; writeSheet() and writeParticle() each close them.
const char* kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n";

std::string baseName(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}


// A sheet frame on its way through packing. row points into main()'s map. img is owned by the
// frame and may be replaced by its turned copy, so main() frees whichever is left after
// writeSheet().
struct Placed {
    const Row* row;
    SDL_Surface* img; // as stored in the sheet
    int x = 0, y = 0;
    bool rotated = false;
};

// The picture turned a quarter clockwise, as a packer stores a rotated frame.
SDL_Surface* turnedClockwise(SDL_Surface* s)
{
    // Width and height swap. The pixel at (x, y) goes to column h - 1 - y of row x: in a 20x40
    // picture the top left corner lands at (39, 0), the top right corner of the turned one.
    SDL_Surface* t = newSurface(s->h, s->w);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Uint8* from = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            std::memcpy(static_cast<Uint8*>(t->pixels) + x * t->pitch + (s->h - 1 - y) * 4, from, 4);
        }
    }
    return t;
}

// Shelf packing into the narrowest power-of-two width that keeps the sheet no taller than wide.
int packSheet(std::vector<Placed>& frames, int* sheetH)
{
    const int pad = 2;
    // Tallest first, so a shelf wastes little height under its lower frames; the name breaks ties,
    // which keeps the layout the same on every run.
    std::sort(frames.begin(), frames.end(), [](const Placed& a, const Placed& b) {
        if (a.img->h != b.img->h) return a.img->h > b.img->h;
        return a.row->name < b.row->name;
    });
    int widest = 0;
    for (auto& f : frames) widest = std::max(widest, f.img->w + pad);
    // Two frames of 40x20 need 42 pixels each with padding: at width 64 the second starts a new
    // shelf at y 22, the height comes to 44, and 64 is accepted.
    for (int w = 64;; w *= 2) {
        // With the width at least widest, a frame always fits on an empty shelf.
        if (w < widest) continue;
        int x = 0, y = 0, shelf = 0;
        for (auto& f : frames) {
            if (x + f.img->w + pad > w) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            f.x = x;
            f.y = y;
            x += f.img->w + pad;
            shelf = std::max(shelf, f.img->h + pad);
        }
        *sheetH = y + shelf;
        // 4096 ends the search even if the sheet is then taller than wide.
        if (*sheetH <= w || w >= 4096) return w;
    }
}

void writeSheet(const std::string& out, const std::string& plist, std::vector<Placed>& frames)
{
    // Packers turn frames by default where that packs tighter: here every frame taller than
    // wide lies down, so the game's sheets hold rotated frames as real ones do.
    for (auto& f : frames) {
        if (f.img->h <= f.img->w) continue;
        SDL_Surface* turned = turnedClockwise(f.img);
        SDL_FreeSurface(f.img);
        f.img = turned;
        f.rotated = true;
    }
    int h = 0;
    int w = packSheet(frames, &h);
    SDL_Surface* sheet = newSurface(w, h);
    std::string tex = withoutExt(plist) + ".png";
    std::ostringstream xml;
    xml << kPlistHead << "    <key>frames</key>\n    <dict>\n";
    std::sort(frames.begin(), frames.end(), [](const Placed& a, const Placed& b) { return a.row->name < b.row->name; });
    for (auto& f : frames) {
        SDL_Rect dst{f.x, f.y, f.img->w, f.img->h};
        // Copies the pixels with their alpha as they are; blending onto the empty sheet would
        // darken soft edges.
        SDL_SetSurfaceBlendMode(f.img, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(f.img, nullptr, sheet, &dst);
        // The frame's size is the picture's, however it is stored.
        int fw = f.rotated ? f.img->h : f.img->w, fh = f.rotated ? f.img->w : f.img->h;
        // A 20x40 picture stored as 40x20 is still listed as {20,40}, with rotated true; a reader
        // has to swap the sides to cut it out.
        xml << "        <key>" << xmlEscape(f.row->name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{" << fw << "," << fh
            << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            " << (f.rotated ? "<true/>" : "<false/>") << "\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << fw << "," << fh << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << fw << "," << fh << "}</string>\n"
            << "        </dict>\n";
    }
    xml << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(baseName(tex)) << "</string>\n"
        << "        <key>size</key>\n        <string>{" << w << "," << h << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(baseName(tex)) << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    writeIfChanged(out + tex, encodeImage(sheet, false));
    writeIfChanged(out + plist, xml.str());
    SDL_FreeSurface(sheet);
}

// Three bytes become four characters, and a short last group is filled up with =. The single byte
// 0x4D gives TQ==.
std::string base64(const Bytes& in)
{
    static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string o;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned v = in[i] << 16;
        if (i + 1 < in.size()) v |= in[i + 1] << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        o += tbl[(v >> 18) & 63];
        o += tbl[(v >> 12) & 63];
        o += i + 1 < in.size() ? tbl[(v >> 6) & 63] : '=';
        o += i + 2 < in.size() ? tbl[v & 63] : '=';
    }
    return o;
}

Bytes gzip(const Bytes& in)
{
    z_stream zs{};
    // 15 + 16 asks zlib for a gzip wrapper with the largest window. Its default header holds no
    // time, so equal input gives equal bytes.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytes::value_type*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A particle list: a soft glow of the row's colour; width is the texture size, height the
// particle life in milliseconds. The texture is written beside it and embedded as well.
void writeParticle(const std::string& out, const Row& row)
{
    // The texture stops at 64 pixels; a wider row still gets its full width as startParticleSize
    // below.
    int size = std::min(row.width, 64);
    SDL_Surface* s = newSurface(size, size);
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            Uint8* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            // Squaring makes the glow fall off faster: halfway out a is 0.5 and the alpha 64. The
            // texture is white, as the colour comes from the start and finish values.
            p[3] = static_cast<Uint8>(std::lround(a * a * 255));
        }
    }
    Bytes png = encodeImage(s, false);
    SDL_FreeSurface(s);
    std::string tex = withoutExt(row.name) + ".png";
    writeIfChanged(out + tex, png);
    float life = row.height / 1000.0f;
    auto num = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return std::string(b);
    };
    std::ostringstream x;
    auto key = [&](const char* k, const std::string& v, const char* type = "real") {
        x << "    <key>" << k << "</key>\n    <" << type << ">" << v << "</" << type << ">\n";
    };
    x << kPlistHead;
    key("maxParticles", "40", "integer");
    key("duration", "-1");
    key("particleLifespan", num(life));
    key("particleLifespanVariance", num(life / 4));
    key("angle", "90");
    key("angleVariance", "180");
    key("speed", "30");
    key("speedVariance", "10");
    key("gravityx", "0");
    key("gravityy", "0");
    key("emitterType", "0");
    key("sourcePositionVariancex", "4");
    key("sourcePositionVariancey", "4");
    key("startParticleSize", num(row.width));
    key("startParticleSizeVariance", num(row.width / 4.0f));
    key("finishParticleSize", num(row.width / 3.0f));
    key("startColorRed", num(row.r / 255.0f));
    key("startColorGreen", num(row.g / 255.0f));
    key("startColorBlue", num(row.b / 255.0f));
    key("startColorAlpha", "1");
    key("finishColorRed", num(row.r / 255.0f));
    key("finishColorGreen", num(row.g / 255.0f));
    key("finishColorBlue", num(row.b / 255.0f));
    key("finishColorAlpha", "0");
    key("blendFuncSource", "770", "integer");
    key("blendFuncDestination", "1", "integer");
    key("textureFileName", xmlEscape(baseName(tex)), "string");
    key("textureImageData", base64(gzip(png)), "string");
    x << "</dict>\n</plist>\n";
    writeIfChanged(out + row.name, x.str());
}

} // namespace

// Reads the options and recipes, then the manifests, and renders the rows in key order. Loose
// files are written at once; sheet frames are collected and written per sheet afterwards. Returns
// 2 without --out, and 1 if a row or file failed, though the run still goes on to the others.
int main(int argc, char** argv)
{
    std::string out, flatList;
    std::vector<std::string> manifests;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--svg") == 0 && i + 1 < argc) {
            g_svgDir = argv[++i];
        } else if (std::strcmp(argv[i], "--sounds") == 0 && i + 1 < argc) {
            if (!readRecipes(argv[++i])) return 1;
        } else if (std::strcmp(argv[i], "--flat-list") == 0 && i + 1 < argc) {
            flatList = argv[++i];
        } else {
            manifests.push_back(argv[i]);
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: artgen --out <dir> manifest.csv...\n");
        return 2;
    }
    if (out.back() != '/') out += '/';
    std::vector<Row> rows;
    for (auto& m : manifests) {
        if (!readManifest(m, &rows)) g_failed = true;
    }
    // A later row for the same file wins, so a screen's manifest can restyle a shared name.
    std::map<std::string, Row> byName;
    // Neither part can contain |, so two different pairs cannot share a key. The same frame name
    // in two sheets stays two rows.
    for (auto& r : rows) byName[r.sheet + "|" + r.name] = r;

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    std::map<std::string, std::vector<Placed>> sheets;
    // Map order makes the run repeatable, and rows in the map do not move, so &row stays valid
    // until the sheets are written.
    for (auto& [key, row] : byName) {
        if (!row.sheet.empty()) {
            if (!endsWith(row.sheet, ".plist")) {
                fail(row, "sheet must be a .plist name");
                continue;
            }
            sheets[row.sheet].push_back(Placed{&row, renderRow(row)});
        } else if (row.shape == "tone") {
            std::vector<float> samples;
            auto recipe = g_recipes.find(row.name);
            if (recipe != g_recipes.end()) {
                if (!recipeSamples(row, recipe->second, &samples)) continue;
                ++g_recipeSounds;
            } else {
                samples = toneSamples(row);
            }
            Bytes b = endsWith(row.name, ".wav") ? encodeWav(samples) : encodeOgg(samples);
            if (b.empty()) fail(row, "cannot encode");
            else writeIfChanged(out + row.name, b);
        } else if (endsWith(row.name, ".plist")) {
            writeParticle(out, row);
        } else if (endsWith(row.name, ".png") || endsWith(row.name, ".jpg")) {
            SDL_Surface* s = renderRow(row);
            bool jpeg = endsWith(row.name, ".jpg");
            if (jpeg) {
                // JPEG has no alpha: flatten onto black.
                SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 24, SDL_PIXELFORMAT_RGB24);
                // The surface from renderRow() has alpha, so SDL blends it by default; the new one
                // starts out black.
                SDL_BlitSurface(s, nullptr, flat, nullptr);
                SDL_FreeSurface(s);
                s = flat;
            }
            writeIfChanged(out + row.name, encodeImage(s, jpeg));
            SDL_FreeSurface(s);
        } else {
            fail(row, "name must end .png, .jpg, .plist, .wav or .ogg");
        }
    }
    for (auto& [plist, frames] : sheets) {
        writeSheet(out, plist, frames);
        for (auto& f : frames) SDL_FreeSurface(f.img);
    }
    TTF_Quit();
    std::sort(g_flat.begin(), g_flat.end());
    if (!flatList.empty()) {
        std::string text;
        for (auto& name : g_flat) text += name + "\n";
        writeIfChanged(flatList, text);
    }
    std::printf("artgen: %zu rows, %d files written; %d pictures drawn, %zu flat; %d sounds from recipes\n",
                byName.size(), g_written, g_drawn, g_flat.size(), g_recipeSounds);
    return g_failed ? 1 : 0;
}

// Build-time generator of the surface's compiled-in fonts.
//
//   korvel-fontgen <psf.gz> <triplex.jhf> <small.jhf> <out font_tables.cpp>
//
// The 8 x 8 font comes from a gzipped PSF1 console font: its Unicode table tells which glyph
// shows which character, and the glyphs are laid out in code page 437 order, the order the
// PC's ROM font had. The stroke fonts come from Hershey .jhf files (95 glyphs, ' ' to '~').
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Unicode code points of code page 437's upper half (0x80..0xFF).
const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool Fail(const char* what, const char* path) {
    std::fprintf(stderr, "korvel-fontgen: %s: %s\n", path, what);
    return false;
}

bool ReadGzip(const char* path, std::vector<uint8_t>& data) {
    gzFile file = gzopen(path, "rb");
    if (!file) return Fail("cannot open", path);
    uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
    gzclose(file);
    if (got < 0) return Fail("cannot decompress", path);
    return true;
}

// glyphs[code][row] in code page 437 order.
bool ReadPsf(const char* path, uint8_t glyphs[256][8]) {
    std::vector<uint8_t> data;
    if (!ReadGzip(path, data)) return false;
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) return Fail("not a PSF1 font", path);
    const unsigned mode = data[2];
    const unsigned height = data[3];
    const size_t count = (mode & 1) ? 512 : 256;
    if (height != 8) return Fail("glyphs are not 8 pixels high", path);
    if (!(mode & 2)) return Fail("font has no Unicode table", path);
    const size_t tableStart = 4 + count * height;
    if (data.size() < tableStart) return Fail("truncated glyph data", path);
    std::vector<int> glyphOf(0x10000, -1);
    size_t pos = tableStart;
    for (size_t glyph = 0; glyph < count && pos + 1 < data.size(); ++glyph) {
        bool inSequence = false;
        for (; pos + 1 < data.size(); pos += 2) {
            const unsigned value = data[pos] | (data[pos + 1] << 8);
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) inSequence = true;
            if (!inSequence && glyphOf[value] < 0) glyphOf[value] = static_cast<int>(glyph);
        }
        pos += 2;
    }
    std::memset(glyphs, 0, 256 * 8);
    for (unsigned code = 32; code < 256; ++code) {
        const unsigned unicode = code < 127 ? code : code == 127 ? 0x2302 : kCp437High[code - 128];
        const int glyph = glyphOf[unicode];
        if (glyph >= 0) std::memcpy(glyphs[code], &data[4 + glyph * height], 8);
    }
    if (glyphOf['A'] < 0 || glyphOf['z'] < 0) return Fail("Unicode table lacks ASCII", path);
    return true;
}

struct Glyph {
    int left = 0, right = 0;
    std::vector<int> points;  // x, y pairs; x == -128 lifts the pen
};

bool ReadText(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return Fail("cannot open", path);
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
    return true;
}

// A record: 5 characters glyph number, 3 characters vertex count, then that many coordinate
// pairs (the first one the left and right margins), each coordinate a letter offset from 'R'.
// Long records may be wrapped onto continuation lines.
bool ReadJhf(const char* path, std::vector<Glyph>& glyphs) {
    std::string text;
    if (!ReadText(path, text)) return false;
    size_t pos = 0;
    while (glyphs.size() < 95) {
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
        if (pos + 8 > text.size()) return Fail("fewer than 95 glyphs", path);
        const int pairs = std::atoi(text.substr(pos + 5, 3).c_str());
        pos += 8;
        std::string coords;
        while (coords.size() < static_cast<size_t>(pairs) * 2 && pos < text.size()) {
            if (text[pos] != '\n' && text[pos] != '\r') coords += text[pos];
            ++pos;
        }
        if (pairs < 1 || coords.size() < static_cast<size_t>(pairs) * 2) return Fail("truncated glyph", path);
        Glyph glyph;
        glyph.left = coords[0] - 'R';
        glyph.right = coords[1] - 'R';
        for (int i = 1; i < pairs; ++i) {
            if (coords[2 * i] == ' ' && coords[2 * i + 1] == 'R') {
                glyph.points.push_back(-128);
                glyph.points.push_back(0);
                continue;
            }
            glyph.points.push_back(coords[2 * i] - 'R');
            glyph.points.push_back(coords[2 * i + 1] - 'R');
        }
        glyphs.push_back(glyph);
    }
    return true;
}

int Extreme(const Glyph& glyph, bool wantMax) {
    int best = wantMax ? -1000 : 1000;
    for (size_t i = 0; i + 1 < glyph.points.size(); i += 2) {
        if (glyph.points[i] == -128) continue;
        const int y = glyph.points[i + 1];
        best = wantMax ? std::max(best, y) : std::min(best, y);
    }
    return best;
}

void WriteStrokeFont(std::FILE* out, const char* name, const std::vector<Glyph>& glyphs) {
    std::fprintf(out, "namespace {\nconst int8_t k%sPoints[] = {\n", name);
    size_t column = 0;
    for (const Glyph& glyph : glyphs)
        for (int value : glyph.points) {
            std::fprintf(out, "%d,%s", value, ++column % 24 == 0 ? "\n" : "");
        }
    std::fprintf(out, "0};\nconst StrokeGlyph k%sGlyphs[kStrokeGlyphCount] = {\n", name);
    size_t first = 0;
    for (const Glyph& glyph : glyphs) {
        const size_t count = glyph.points.size() / 2;
        std::fprintf(out, "{%d,%d,%zu,%zu},\n", glyph.left, glyph.right, first, count);
        first += count;
    }
    // Capitals from the top of 'H' to its foot; descenders as deep as 'g'.
    const Glyph& h = glyphs['H' - 32];
    const Glyph& g = glyphs['g' - 32];
    std::fprintf(out, "};\n}  // namespace\nconst StrokeFont k%sStrokeFont = {k%sGlyphs, k%sPoints, %d, %d, %d};\n\n",
                 name, name, name, Extreme(h, false), Extreme(h, true), Extreme(g, true));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: korvel-fontgen <psf.gz> <triplex.jhf> <small.jhf> <out.cpp>\n");
        return 2;
    }
    static uint8_t bitmap[256][8];
    std::vector<Glyph> triplex, small;
    if (!ReadPsf(argv[1], bitmap) || !ReadJhf(argv[2], triplex) || !ReadJhf(argv[3], small)) return 1;
    std::FILE* out = std::fopen(argv[4], "w");
    if (!out) return Fail("cannot write", argv[4]) ? 0 : 1;
    std::fprintf(out, "// Generated by korvel-fontgen from %s, %s and %s. Do not edit.\n", argv[1], argv[2], argv[3]);
    std::fprintf(out, "#include \"platform/fonts.h\"\n\nconst uint8_t kBitmapFont8x8[256][8] = {\n");
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "{");
        for (int row = 0; row < 8; ++row) std::fprintf(out, "0x%02X%s", bitmap[code][row], row < 7 ? "," : "");
        std::fprintf(out, "},%s", code % 4 == 3 ? "\n" : "");
    }
    std::fprintf(out, "};\n\n");
    WriteStrokeFont(out, "Triplex", triplex);
    WriteStrokeFont(out, "Small", small);
    if (std::fclose(out) != 0) return Fail("cannot write", argv[4]) ? 0 : 1;
    return 0;
}

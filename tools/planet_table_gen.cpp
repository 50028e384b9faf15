// Build-time generator of the compiled-in table of the heliocentric Earth and Jupiter
// (ephemeris/precise/planet_table.h) from its data file.
//
//   korvel-planetgen <EarthJupiterDE431.txt> <out planet_tables.cpp>
//
// The file's layout is described in ephemeris/precise/data/README.md: a header of five lines,
// then the barycentre's segments (B), Jupiter's (J) and the offset's terms (O), each in order,
// whole numbers of metres throughout. The offset's series is written as the columns the programs
// sum it from (tools/planets/offset_series.h). Anything that does not read as expected stops the build
// with one line naming the file, the line and what was wrong (status 2; 1 when the file cannot
// be read or the output written).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/precise/planet_table.h"
#include "tools/planets/offset_series.h"

namespace {

constexpr int FormatVersion = 1;
constexpr long MaxSegments = 100000;
constexpr long MaxTerms = 10000;
constexpr int MaxMultiple = 4;
// No coefficient of the planets reaches 100 au (1.5e13 m).
constexpr long long MaxMetres = 15000000000000LL;

struct Table {
    double firstDay = 0, segmentDays = 0;
    long segments = 0, barycentreCount = 0, jupiterCount = 0, terms = 0;
    std::vector<long long> barycentre, jupiter;
    std::vector<OffsetTerm> offset;
};

class DataFile {
public:
    explicit DataFile(const char* path) : path_(path) {}

    // 1 when the file cannot be read.
    int Open() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return Report(0, "cannot open"), 1;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
        if (in.bad()) return Report(0, "cannot read"), 1;
        return 0;
    }

    // The next line that is neither blank nor a comment, split into words.
    bool Next(std::vector<std::string>& words, const std::string& expected) {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            const size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line[start] == '#') continue;
            std::istringstream in(line);
            words.clear();
            for (std::string w; in >> w;) words.push_back(w);
            return true;
        }
        return Fail("ends early: expected " + expected);
    }

    bool AtEnd() {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            const size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line[start] != '#') return Fail("unexpected text after the last offset term");
        }
        return true;
    }

    bool Integer(const std::string& word, long long low, long long high, long long& value, const char* what) {
        const char* start = word.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtoll(start, &end, 10);
        if (end == start || *end != '\0' || errno == ERANGE || word.find_first_not_of("+-0123456789") != std::string::npos)
            return Fail(std::string("not a whole number: \"") + word + "\" (" + what + ")");
        if (value < low || value > high) return Fail(std::string("out of range: ") + word + " (" + what + ")");
        return true;
    }

    bool Decimal(const std::string& word, double& value, const char* what) {
        const char* start = word.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtod(start, &end);
        if (end == start || *end != '\0' || errno == ERANGE || !std::isfinite(value) ||
            word.find_first_not_of("+-.0123456789eE") != std::string::npos)
            return Fail(std::string("not a number: \"") + word + "\" (" + what + ")");
        return true;
    }

    bool Expect(bool condition, const std::string& what) { return condition || Fail(what); }

    bool Fail(const std::string& what) const {
        Report(next_, what);
        return false;
    }

private:
    void Report(size_t line, const std::string& what) const {
        if (line == 0)
            std::fprintf(stderr, "korvel-planetgen: %s: %s\n", path_, what.c_str());
        else
            std::fprintf(stderr, "korvel-planetgen: %s:%zu: %s\n", path_, line, what.c_str());
    }

    const char* path_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// "keyword value": the one whole number after the keyword.
bool Header(DataFile& file, const char* keyword, long long low, long long high, long& value) {
    std::vector<std::string> words;
    long long v = 0;
    if (!file.Next(words, std::string("\"") + keyword + " N\"") ||
        !file.Expect(words.size() == 2 && words[0] == keyword, std::string("expected \"") + keyword + " N\"") ||
        !file.Integer(words[1], low, high, v, keyword))
        return false;
    value = static_cast<long>(v);
    return true;
}

bool ReadHeader(DataFile& file, Table& t) {
    long version = 0;
    if (!Header(file, "planets", 0, 1000, version) ||
        !file.Expect(version == FormatVersion, "a table of another format version"))
        return false;
    std::vector<std::string> words;
    long long segments = 0;
    if (!file.Next(words, "\"span FIRST DAYS COUNT\"") ||
        !file.Expect(words.size() == 4 && words[0] == "span", "expected \"span FIRST DAYS COUNT\"") ||
        !file.Decimal(words[1], t.firstDay, "the first day") || !file.Decimal(words[2], t.segmentDays, "the segment's days") ||
        !file.Expect(t.segmentDays >= 1 && t.segmentDays <= 10000, "a segment must last 1 to 10000 days") ||
        !file.Integer(words[3], 1, MaxSegments, segments, "the segments"))
        return false;
    t.segments = static_cast<long>(segments);
    return Header(file, "barycentre", 2, MaxPlanetCoefficients, t.barycentreCount) &&
           Header(file, "jupiter", 2, MaxPlanetCoefficients, t.jupiterCount) && Header(file, "offset", 0, MaxTerms, t.terms);
}

bool ReadSegments(DataFile& file, const char* tag, long count, long segments, std::vector<long long>& out) {
    std::vector<std::string> words;
    for (long s = 0; s < segments; ++s) {
        long long index = 0;
        const std::string row = std::string("a segment row \"") + tag + " " + std::to_string(s) + " ...\"";
        if (!file.Next(words, row) || !file.Expect(words[0] == tag, "expected " + row) ||
            !file.Expect(words.size() == static_cast<size_t>(2 + 3 * count),
                         std::string("a ") + tag + " row needs its index and " + std::to_string(3 * count) + " coefficients") ||
            !file.Integer(words[1], 0, MaxSegments, index, "the segment") ||
            !file.Expect(index == s, std::string(tag) + " rows out of order"))
            return false;
        for (long k = 0; k < 3 * count; ++k) {
            long long v = 0;
            if (!file.Integer(words[2 + k], -MaxMetres, MaxMetres, v, "a coefficient")) return false;
            out.push_back(v);
        }
    }
    return true;
}

bool ReadOffset(DataFile& file, Table& t) {
    std::vector<std::string> words;
    for (long i = 0; i < t.terms; ++i) {
        OffsetTerm o;
        long long v = 0;
        if (!file.Next(words, "an offset term \"O ...\"") || !file.Expect(words[0] == "O", "expected an offset term \"O ...\"") ||
            !file.Expect(words.size() == 1 + LunarArgumentCount + 1 + 6,
                         "an offset term needs five multipliers, a power and six coefficients"))
            return false;
        for (int a = 0; a < LunarArgumentCount; ++a) {
            if (!file.Integer(words[1 + a], -MaxMultiple, MaxMultiple, v, "a multiplier")) return false;
            o.multipliers[a] = static_cast<int>(v);
        }
        if (!file.Integer(words[1 + LunarArgumentCount], 0, 1, v, "the power of T")) return false;
        o.power = static_cast<int>(v);
        for (int k = 0; k < 6; ++k) {
            if (!file.Integer(words[2 + LunarArgumentCount + k], -MaxMetres, MaxMetres, v, "a coefficient")) return false;
            (k < 3 ? o.cosine[k] : o.sine[k - 3]) = static_cast<double>(v);
        }
        t.offset.push_back(o);
    }
    return true;
}

// The numbers in au exactly as the fitting tool evaluates them: metres / MetresPerAu.
void Put(std::FILE* out, long long metres) { std::fprintf(out, "%.17g,", static_cast<double>(metres) / MetresPerAu); }

void WriteArray(std::FILE* out, const char* name, const std::vector<long long>& values, long perLine) {
    std::fprintf(out, "const double %s[] = {\n", name);
    for (size_t i = 0; i < values.size(); ++i) {
        Put(out, values[i]);
        std::fputc((i + 1) % static_cast<size_t>(perLine) == 0 ? '\n' : ' ', out);
    }
    std::fprintf(out, "};\n\n");
}

// In hexadecimal, which gives back every float exactly and always reads as a float literal.
void WriteFloats(std::FILE* out, const char* name, const std::vector<float>& values) {
    std::fprintf(out, "const float %s[] = {\n", name);
    for (size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%af,%c", static_cast<double>(values[i]), (i + 1) % 8 == 0 ? '\n' : ' ');
    std::fprintf(out, "};\n\n");
}

// Written beside the target and renamed over it, so that a failed run leaves no table behind
// that the build could take for a good one.
bool WriteTable(const char* target, const char* source, const Table& t) {
    const std::string temporary = std::string(target) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "korvel-planetgen: %s: cannot write\n", target);
        return false;
    }
    std::fprintf(out, "// Generated by korvel-planetgen from %s. Do not edit.\n", source);
    std::fprintf(out, "#include \"ephemeris/precise/planet_table.h\"\n\nnamespace {\n\n");
    WriteArray(out, "barycentre", t.barycentre, t.barycentreCount);
    WriteArray(out, "jupiter", t.jupiter, t.jupiterCount);
    const OffsetColumns offset = ColumnsOf(t.offset);
    WriteFloats(out, "offsetMultiplier", offset.multiplier);
    WriteFloats(out, "offsetCosine", offset.cosine);
    WriteFloats(out, "offsetSine", offset.sine);
    std::fprintf(out, "}  // namespace\n\n");
    std::fprintf(out,
                 "const PlanetTables compiledPlanetTables = {%.17g, %.17g, %ld, %ld, %ld, barycentre, jupiter,\n"
                 "                                           %d, %d, offsetMultiplier, offsetCosine, offsetSine};\n",
                 t.firstDay, t.segmentDays, t.segments, t.barycentreCount, t.jupiterCount, offset.count,
                 offset.growingFrom);
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), target) != 0) {
        std::fprintf(stderr, "korvel-planetgen: %s: cannot write\n", target);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvel-planetgen <EarthJupiterDE431.txt> <out.cpp>\n");
        return 2;
    }
    DataFile file(argv[1]);
    if (file.Open() != 0) return 1;
    Table table;
    if (!ReadHeader(file, table) || !ReadSegments(file, "B", table.barycentreCount, table.segments, table.barycentre) ||
        !ReadSegments(file, "J", table.jupiterCount, table.segments, table.jupiter) || !ReadOffset(file, table) ||
        !file.AtEnd())
        return 2;
    return WriteTable(argv[2], argv[1], table) ? 0 : 1;
}

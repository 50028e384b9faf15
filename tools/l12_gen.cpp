// Build-time generator of the compiled-in tables of the L1.2 theory of the four large moons.
//
//   korvel-l12gen <GalileanL1.2.dat> <out l12_tables.cpp>
//
// The data file is read line by line in the order it is laid out: the epoch T0 and the 17
// fundamental arguments, the masses, the two angles of the rotation to J2000, then for each moon
// the series of a, L, z and zeta ("sat N var X :", "K terms", K rows; the L series starts with
// an extra row 0 holding L0 and n), then the Chebyshev corrections ("T1, T2 (years)", and for
// each moon 9 rows of 5 columns). Numbers are Fortran style (0.123D+01). Anything that does not
// read as expected stops the build with one line naming the file, the line and what was wrong.
//
// Of each periodic term only amplitude, phase and frequency are kept; the other columns describe
// the term. The smallest terms of each moon are left out, as long as all of them together cannot
// move that moon by more than half a kilometre; they go into a table of their own, which the
// tests use to show the bound. Of the terms kept, the smallest are summed with the sines and
// cosines of floats, as long as all of them together cannot move the moon by half a metre, a
// thousandth of what is left out (sincos.h): each series lists its terms taken in doubles
// first, those in floats after them.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ephemeris/precise/sincos.h"

namespace {

constexpr int MoonCount = 4;
constexpr int ElementCount = 4;
constexpr const char* elementNames[ElementCount] = {"a", "L", "z", "zeta"};
constexpr const char* elementEnums[ElementCount] = {"L12Element::SemiMajorAxis", "L12Element::MeanLongitude",
                                                    "L12Element::Eccentricity", "L12Element::Inclination"};
constexpr int FundamentalArguments = 17;
constexpr int TermColumns = 24;  // index, amplitude, phase, frequency, km, 17 multipliers, Dfrq, Dphas
constexpr int ChebyshevRows = 9;
constexpr int ChebyshevColumns = 5;
constexpr double KilometresPerAu = 149597870.7;
// How far the terms left out may move a moon, all of them together.
constexpr double DroppedBudgetKm = 0.5;
// How far an error in each element can move a moon, per unit of the element, in semi-major
// axes (the a series: per AU): position scales with a; a shift of L moves the moon along its
// orbit; an error in z moves it through both the orbit's shape and the eccentric longitude,
// at most twice; one in zeta tilts the orbit by twice the change. Each with room for the
// eccentricities and inclinations of these orbits (below 0.01).
constexpr double kmPerUnit[ElementCount] = {1.02, 1.02, 2.1, 2.02};
// How far the terms summed in floats may move a moon, all of them together: far below what the
// tables leave out, and as little as a float's error allows most terms of the smaller sizes.
constexpr double FloatBudgetKm = 0.0005;

struct Term {
    double amplitude, phase, frequency;
};

struct Tables {
    double epoch = 0, psi = 0, inclination = 0;
    double meanLongitude[MoonCount][2] = {};
    std::vector<Term> series[MoonCount][ElementCount];
    // How many of each series' terms, from its first, are summed in doubles; the rest in floats.
    size_t doubles[MoonCount][ElementCount] = {};
    double floatBoundKm[MoonCount] = {};
    double firstYear = 0, lastYear = 0;
    double chebyshev[MoonCount][ChebyshevRows][ChebyshevColumns] = {};
};

class DataFile {
public:
    explicit DataFile(const char* path) : path_(path) {}

    bool Open() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return Fail("cannot open");
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines_.push_back(line);
        }
        if (in.bad()) return Fail("cannot read");
        return true;
    }

    // The next line that holds anything but blanks, split into words.
    bool NextWords(std::vector<std::string>& words, const char* expected) {
        while (next_ < lines_.size()) {
            words = Split(lines_[next_++]);
            if (!words.empty()) return true;
        }
        return Fail(std::string("ends early: expected ") + expected);
    }

    // Skips lines until one contains marker; that line's words are returned.
    bool SkipTo(const char* marker, std::vector<std::string>& words) {
        while (next_ < lines_.size()) {
            const std::string& line = lines_[next_++];
            if (line.find(marker) != std::string::npos) {
                words = Split(line);
                return true;
            }
        }
        return Fail(std::string("no line with \"") + marker + "\"");
    }

    bool OnlyBlanksLeft() {
        std::vector<std::string> words;
        while (next_ < lines_.size()) {
            if (!Split(lines_[next_++]).empty()) return Fail("unexpected text after the Chebyshev corrections");
        }
        return true;
    }

    bool Number(const std::string& word, double& value) {
        std::string text = word;
        for (char& c : text)
            if (c == 'D' || c == 'd') c = 'e';
        const char* start = text.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtod(start, &end);
        const bool decimal = text.find_first_not_of("0123456789+-.eE") == std::string::npos;
        if (end == start || *end != '\0' || errno == ERANGE || !decimal || !std::isfinite(value))
            return Fail("not a number: \"" + word + "\"");
        return true;
    }

    bool Integer(const std::string& word, long& value) {
        const char* start = word.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtol(start, &end, 10);
        if (end == start || *end != '\0' || errno == ERANGE) return Fail("not an integer: \"" + word + "\"");
        return true;
    }

    bool Expect(bool condition, const std::string& what) { return condition || Fail(what); }

    bool Fail(const std::string& what) const {
        if (next_ == 0)
            std::fprintf(stderr, "korvel-l12gen: %s: %s\n", path_, what.c_str());
        else
            std::fprintf(stderr, "korvel-l12gen: %s:%zu: %s\n", path_, next_, what.c_str());
        return false;
    }

private:
    static std::vector<std::string> Split(const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }

    const char* path_;
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

bool ReadHeader(DataFile& file, Tables& tables) {
    std::vector<std::string> words;
    if (!file.SkipTo("= T0", words) || !file.Number(words[0], tables.epoch)) return false;
    for (int i = 1; i <= FundamentalArguments; ++i) {
        long index = 0;
        double phase = 0, frequency = 0;
        if (!file.NextWords(words, "a fundamental argument")) return false;
        if (!file.Expect(words.size() >= 3, "a fundamental argument needs index, phase and frequency") ||
            !file.Integer(words[0], index) || !file.Expect(index == i, "fundamental arguments out of order") ||
            !file.Number(words[1], phase) || !file.Number(words[2], frequency))
            return false;
    }
    if (!file.SkipTo("masses", words) || !file.NextWords(words, "the masses")) return false;
    if (!file.Expect(words.size() == MoonCount, "expected four masses")) return false;
    for (const std::string& w : words) {
        double mass = 0;
        if (!file.Number(w, mass) || !file.Expect(mass > 0, "a mass must be positive")) return false;
    }
    if (!file.SkipTo("rotations", words) || !file.NextWords(words, "the angles Psi and I")) return false;
    return file.Expect(words.size() == 2, "expected the two angles Psi and I") &&
           file.Number(words[0], tables.psi) && file.Number(words[1], tables.inclination);
}

bool ReadTermRow(DataFile& file, long expectedIndex, Term& term) {
    std::vector<std::string> words;
    if (!file.NextWords(words, "a term")) return false;
    if (!file.Expect(words.size() == TermColumns, "a term row needs " + std::to_string(TermColumns) + " columns"))
        return false;
    long index = 0;
    if (!file.Integer(words[0], index) || !file.Expect(index == expectedIndex, "term rows out of order")) return false;
    if (!file.Number(words[1], term.amplitude) || !file.Number(words[2], term.phase) ||
        !file.Number(words[3], term.frequency))
        return false;
    double ignored = 0;
    long multiplier = 0;
    if (!file.Number(words[4], ignored)) return false;
    for (int c = 5; c < 5 + FundamentalArguments; ++c)
        if (!file.Integer(words[c], multiplier)) return false;
    return file.Number(words[22], ignored) && file.Number(words[23], ignored);
}

bool ReadSeries(DataFile& file, int moon, int element, Tables& tables) {
    std::vector<std::string> words;
    // Before the first series stands the column header.
    do {
        if (!file.NextWords(words, "a series")) return false;
    } while (words[0] == "amplitude");
    const std::string name = "sat " + std::to_string(moon + 1) + " var " + elementNames[element];
    long number = 0;
    if (!file.Expect(words.size() == 5 && words[0] == "sat" && words[2] == "var" && words[4] == ":",
                     "expected \"" + name + " :\"") ||
        !file.Integer(words[1], number) ||
        !file.Expect(number == moon + 1 && words[3] == elementNames[element], "expected \"" + name + " :\""))
        return false;
    long count = 0;
    if (!file.NextWords(words, "the number of terms")) return false;
    if (!file.Expect(words.size() == 2 && words[1] == "terms", "expected \"K terms\"") || !file.Integer(words[0], count) ||
        !file.Expect(count > 0 && count < 1000, "implausible number of terms"))
        return false;
    if (element == 1) {
        long index = -1;
        if (!file.NextWords(words, "the row of L0 and n")) return false;
        if (!file.Expect(words.size() == 3, "the row of L0 and n needs three columns") || !file.Integer(words[0], index) ||
            !file.Expect(index == 0, "the L series must start with row 0") ||
            !file.Number(words[1], tables.meanLongitude[moon][0]) || !file.Number(words[2], tables.meanLongitude[moon][1]))
            return false;
    }
    for (long i = 1; i <= count; ++i) {
        Term term{};
        if (!ReadTermRow(file, i, term)) return false;
        tables.series[moon][element].push_back(term);
    }
    return true;
}

bool ReadChebyshev(DataFile& file, Tables& tables) {
    std::vector<std::string> words;
    if (!file.NextWords(words, "the Chebyshev window T1, T2")) return false;
    if (!file.Expect(words.size() >= 4 && words[2] == "=" && words[3] == "T1,", "expected \"T1 T2 = T1, T2 (years)\"") ||
        !file.Number(words[0], tables.firstYear) || !file.Number(words[1], tables.lastYear) ||
        !file.Expect(tables.firstYear < tables.lastYear, "T1 must come before T2"))
        return false;
    for (int moon = 0; moon < MoonCount; ++moon) {
        long number = 0;
        if (!file.NextWords(words, "a satellite's corrections")) return false;
        if (!file.Expect(words.size() == 2 && words[0] == "satellite", "expected \"satellite N\"") ||
            !file.Integer(words[1], number) || !file.Expect(number == moon + 1, "satellites out of order"))
            return false;
        if (!file.NextWords(words, "the column names") ||
            !file.Expect(words.size() == ChebyshevColumns && words[0] == "L", "expected the columns L Re(z) ... Im(zeta)"))
            return false;
        for (int k = 0; k < ChebyshevRows; ++k) {
            long index = 0;
            if (!file.NextWords(words, "a row of corrections")) return false;
            if (!file.Expect(words.size() == 1 + ChebyshevColumns, "a row of corrections needs six columns") ||
                !file.Integer(words[0], index) || !file.Expect(index == k + 1, "correction rows out of order"))
                return false;
            for (int c = 0; c < ChebyshevColumns; ++c)
                if (!file.Number(words[1 + c], tables.chebyshev[moon][k][c])) return false;
        }
    }
    return file.OnlyBlanksLeft();
}

bool ReadTables(const char* path, Tables& tables) {
    DataFile file(path);
    if (!file.Open() || !ReadHeader(file, tables)) return false;
    for (int moon = 0; moon < MoonCount; ++moon)
        for (int element = 0; element < ElementCount; ++element)
            if (!ReadSeries(file, moon, element, tables)) return false;
    for (const auto& moon : tables.series) {
        const Term& mean = moon[0].front();
        if (!file.Expect(mean.frequency == 0 && mean.phase == 0 && mean.amplitude > 0,
                         "each a series must open with its constant term"))
            return false;
    }
    return ReadChebyshev(file, tables);
}

struct Dropped {
    int moon, element;
    Term term;
};

// The smallest terms of a moon, smallest first, as long as all of them together stay within the
// budget: kmOf(element, term) is how far one term can move the moon, at most.
struct Smallest {
    std::vector<bool> term[ElementCount];
    double totalKm = 0;
};

template <typename KmOf>
Smallest SmallestWithin(const Tables& tables, int moon, double budgetKm, KmOf kmOf) {
    struct Candidate {
        double km;
        int element;
        size_t index;
    };
    std::vector<Candidate> candidates;
    Smallest chosen;
    for (int element = 0; element < ElementCount; ++element) {
        chosen.term[element].assign(tables.series[moon][element].size(), false);
        for (size_t i = 0; i < tables.series[moon][element].size(); ++i) {
            const Term& t = tables.series[moon][element][i];
            if (element == 0 && t.frequency == 0) continue;  // the mean distance itself
            candidates.push_back({kmOf(element, t), element, i});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.km < b.km; });
    for (const Candidate& c : candidates) {
        if (chosen.totalKm + c.km > budgetKm) break;
        chosen.totalKm += c.km;
        chosen.term[c.element][c.index] = true;
    }
    return chosen;
}

// How far one unit of an element moves a moon, km (the a series: per AU).
double PerUnitKm(const Tables& tables, int moon, int element) {
    const double axisKm = tables.series[moon][0].front().amplitude * KilometresPerAu;
    return kmPerUnit[element] * (element == 0 ? KilometresPerAu : axisKm);
}

// Leaves out the smallest terms of each moon while all of them together stay within the budget.
std::vector<Dropped> DropSmallest(Tables& tables) {
    std::vector<Dropped> dropped;
    for (int moon = 0; moon < MoonCount; ++moon) {
        const Smallest drop = SmallestWithin(tables, moon, DroppedBudgetKm, [&](int element, const Term& t) {
            return std::fabs(t.amplitude) * PerUnitKm(tables, moon, element);
        });
        for (int e = 0; e < ElementCount; ++e) {
            std::vector<Term> kept;
            for (size_t i = 0; i < tables.series[moon][e].size(); ++i) {
                if (drop.term[e][i])
                    dropped.push_back({moon, e, tables.series[moon][e][i]});
                else
                    kept.push_back(tables.series[moon][e][i]);
            }
            tables.series[moon][e] = kept;
        }
    }
    return dropped;
}

// How far a term's error of one unit in its sine or cosine moves its moon, km: a and L take one
// of the two, z and zeta both (their error then up to sqrt 2 as large).
double LeverKm(const Tables& tables, int moon, int element) {
    return PerUnitKm(tables, moon, element) * (element >= 2 ? std::sqrt(2.0) : 1.0);
}

// Puts the smallest terms of each moon into floats while all of them together stay within the
// budget, and moves them to the end of their series (in the order they came).
void SplitForFloats(Tables& tables) {
    for (int moon = 0; moon < MoonCount; ++moon) {
        const Smallest inFloats = SmallestWithin(tables, moon, FloatBudgetKm, [&](int element, const Term& t) {
            return std::fabs(t.amplitude) * LeverKm(tables, moon, element) * FloatSinCosError;
        });
        tables.floatBoundKm[moon] = inFloats.totalKm;
        for (int e = 0; e < ElementCount; ++e) {
            std::vector<Term> doubles, floats;
            for (size_t i = 0; i < tables.series[moon][e].size(); ++i)
                (inFloats.term[e][i] ? floats : doubles).push_back(tables.series[moon][e][i]);
            tables.doubles[moon][e] = doubles.size();
            doubles.insert(doubles.end(), floats.begin(), floats.end());
            tables.series[moon][e] = doubles;
        }
    }
}

void WriteTerm(std::FILE* out, const Term& t) {
    std::fprintf(out, "{%.17g, %.17g, %.17g}", t.amplitude, t.phase, t.frequency);
}

// Written beside the target and renamed over it, so that a failed run leaves no table behind
// that the build could take for a good one.
bool WriteTables(const char* target, const char* source, const Tables& tables, const std::vector<Dropped>& dropped) {
    const std::string temporary = std::string(target) + ".tmp";
    const char* path = temporary.c_str();
    std::FILE* out = std::fopen(path, "w");
    if (!out) {
        std::fprintf(stderr, "korvel-l12gen: %s: cannot write\n", target);
        return false;
    }
    std::fprintf(out, "// Generated by korvel-l12gen from %s. Do not edit.\n", source);
    std::fprintf(out, "#include \"ephemeris/precise/l12_tables.h\"\n\n");
    std::fprintf(out, "const double l12Epoch = %.17g;\n", tables.epoch);
    std::fprintf(out, "const double l12Psi = %.17g;\n", tables.psi);
    std::fprintf(out, "const double l12Inclination = %.17g;\n", tables.inclination);
    std::fprintf(out, "const double l12MeanLongitude[4][2] = {\n");
    for (const auto& row : tables.meanLongitude) std::fprintf(out, "    {%.17g, %.17g},\n", row[0], row[1]);
    std::fprintf(out, "};\n\nconst L12Term l12Terms[] = {\n");
    int first = 0;
    std::string series = "const L12Series l12Series[4][L12ElementCount] = {\n";
    for (int moon = 0; moon < MoonCount; ++moon) {
        series += "    {";
        for (int e = 0; e < ElementCount; ++e) {
            const auto& terms = tables.series[moon][e];
            std::fprintf(out, "    // moon %d, %s\n", moon + 1, elementNames[e]);
            for (const Term& t : terms) {
                std::fprintf(out, "    ");
                WriteTerm(out, t);
                std::fprintf(out, ",\n");
            }
            series += "{" + std::to_string(first) + ", " + std::to_string(terms.size()) + ", " +
                      std::to_string(tables.doubles[moon][e]) + "}" + (e + 1 < ElementCount ? ", " : "");
            first += static_cast<int>(terms.size());
        }
        series += "},\n";
    }
    std::fprintf(out, "};\nconst int32_t l12TermCount = %d;\n\n%s};\n\n", first, series.c_str());
    std::fprintf(out, "const double l12FloatBoundKm[4] = {%.17g, %.17g, %.17g, %.17g};\n\n", tables.floatBoundKm[0],
                 tables.floatBoundKm[1], tables.floatBoundKm[2], tables.floatBoundKm[3]);
    std::fprintf(out, "const double l12ChebyshevFirstYear = %.17g;\n", tables.firstYear);
    std::fprintf(out, "const double l12ChebyshevLastYear = %.17g;\n", tables.lastYear);
    std::fprintf(out, "const double l12Chebyshev[4][9][5] = {\n");
    for (const auto& moon : tables.chebyshev) {
        std::fprintf(out, "    {\n");
        for (const auto& row : moon)
            std::fprintf(out, "        {%.17g, %.17g, %.17g, %.17g, %.17g},\n", row[0], row[1], row[2], row[3], row[4]);
        std::fprintf(out, "    },\n");
    }
    std::fprintf(out, "};\n\nconst L12DroppedTerm l12DroppedTerms[] = {\n");
    for (const Dropped& d : dropped) {
        std::fprintf(out, "    {%d, %s, ", d.moon, elementEnums[d.element]);
        WriteTerm(out, d.term);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\nconst int32_t l12DroppedTermCount = %zu;\n", dropped.size());
    if (std::ferror(out) != 0 || std::fclose(out) != 0 || std::rename(path, target) != 0) {
        std::fprintf(stderr, "korvel-l12gen: %s: cannot write\n", target);
        std::remove(path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvel-l12gen <GalileanL1.2.dat> <out.cpp>\n");
        return 2;
    }
    Tables tables;
    if (!ReadTables(argv[1], tables)) return 1;
    const std::vector<Dropped> dropped = DropSmallest(tables);
    SplitForFloats(tables);
    return WriteTables(argv[2], argv[1], tables, dropped) ? 0 : 1;
}

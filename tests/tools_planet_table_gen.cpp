// The build's converter of the planets' table: the real data file converts, and each kind of
// damage to it stops the build with one line naming the file, the line and the fault, leaving
// no table behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

// Runs the planet table converter as a separate process and judges it by what it leaves behind:
// its exit status, its error output and whether the output file exists. One test converts the real
// data file as it stands. The other reads that file into lines, finds the rows to spoil by their
// prefixes, and for each case damages a fresh copy, writes it to a scratch folder and converts it.
// All the cases share one output path, so the old table must be removed before each run.
const std::string dataFile = std::string(KORVEL_TEST_DATA) + "/../../ephemeris/precise/data/EarthJupiterDE431.txt";

std::vector<std::string> ReadLines(const std::string& path) {
    // A file that cannot be opened gives an empty list, not an error; callers check the size.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Conversion {
    // Stays -1 when the command did not exit normally, such as when a signal ended it, so it can
    // match neither 0, 1 nor 2.
    int status = -1;
    std::string err;
    bool wroteTable = false;
};

Conversion Convert(const std::string& input, const std::string& folder) {
    const std::string out = folder + "/planet_tables.cpp", err = folder + "/err";
    // The quotes keep a path with spaces one argument, which the missing file's name below needs.
    const std::string command = std::string(KORVEL_PLANETGEN_PATH) + " '" + input + "' '" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    Conversion c;
    c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    c.err = ReadAll(err);
    c.wroteTable = std::ifstream(out).good();
    return c;
}

// The index of the first line starting with prefix (0-based), or -1.
int FirstLine(const std::vector<std::string>& lines, const std::string& prefix) {
    // Matches only at the very start of a line. The space that ends a prefix matters: "B 3 " does
    // not match a row "B 30 ...".
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}

// Words of a line, and the line again from words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}
std::string Join(const std::vector<std::string>& words) {
    std::string line;
    // Words are put back with single spaces, so a damaged row loses any wider spacing it had.
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

TEST(tools_planet_table_gen, TheDataFileConverts) {
    const ScratchFolder scratch("korvel_planetgen");
    const std::string& folder = scratch.path;
    const Conversion c = Convert(dataFile, folder);
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(c.err.empty()) << c.err;
    EXPECT_TRUE(c.wroteTable);
}

TEST(tools_planet_table_gen, ADamagedFileStopsTheBuildWithOneLine) {
    const std::vector<std::string> good = ReadLines(dataFile);
    ASSERT_GT(good.size(), 3000u) << dataFile;
    const int version = FirstLine(good, "planets "), span = FirstLine(good, "span "), b3 = FirstLine(good, "B 3 "),
              j0 = FirstLine(good, "J 0 "), firstTerm = FirstLine(good, "O ");
    // The damage below indexes lines with these values unchecked, so a row not found (-1) has to
    // end the test here.
    ASSERT_TRUE(version >= 0 && span >= 0 && b3 >= 0 && j0 >= 0 && firstTerm >= 0);
    using Damage = std::function<void(std::vector<std::string>&)>;
    // Captures by value, since the damage runs in the loop below, after this call has returned.
    // Word 0 is the row's tag, so index 1 is the first word after it.
    auto word = [](int line, size_t index, const std::string& value) -> Damage {
        return [=](std::vector<std::string>& lines) {
            std::vector<std::string> w = Words(lines[line]);
            w[index] = value;
            lines[line] = Join(w);
        };
    };
    struct Case {
        const char* what;
        Damage damage;
        int line;           // 1-based, as the message names it
        const char* fault;  // what the message says
    };
    const Case cases[] = {
        {"another format version", word(version, 1, "2"), version + 1, "a table of another format version"},
        {"segments of no length", word(span, 2, "0"), span + 1, "a segment must last 1 to 10000 days"},
        {"a coefficient that is not a whole number", word(b3, 7, "12.5"), b3 + 1, "not a whole number: \"12.5\""},
        {"a coefficient beyond 100 au", word(b3, 2, "99000000000000"), b3 + 1, "out of range: 99000000000000"},
        {"the barycentre's rows out of order", word(b3, 1, "4"), b3 + 1, "B rows out of order"},
        {"a row a coefficient short",
         [=](std::vector<std::string>& lines) {
             std::vector<std::string> w = Words(lines[b3]);
             w.pop_back();
             lines[b3] = Join(w);
         },
         b3 + 1, "a B row needs its index and"},
        {"the file cut short in Jupiter's rows", [=](std::vector<std::string>& lines) { lines.resize(j0 + 10); },
         j0 + 10, "ends early: expected a segment row \"J 10 ...\""},
        {"a multiplier of the Moon's arguments out of range", word(firstTerm, 3, "9"), firstTerm + 1,
         "out of range: 9 (a multiplier)"},
        {"a term's power of T neither 0 nor 1", word(firstTerm, 6, "2"), firstTerm + 1, "out of range: 2 (the power of T)"},
        {"text after the last term", [](std::vector<std::string>& lines) { lines.push_back("O 1 2 3"); },
         static_cast<int>(good.size()) + 1, "unexpected text after the last offset term"},
    };
    const ScratchFolder scratch("korvel_planetgen");
    const std::string& folder = scratch.path;
    for (const Case& c : cases) {
        std::vector<std::string> lines = good;
        c.damage(lines);
        const std::string input = folder + "/damaged.txt";
        {
            // The inner block closes the stream, so the whole file is written out before the
            // converter reads it.
            std::ofstream out(input);
            for (const std::string& line : lines) out << line << '\n';
        }
        // Otherwise a table left by an earlier run would count as written by this one.
        std::remove((folder + "/planet_tables.cpp").c_str());
        const Conversion result = Convert(input, folder);
        EXPECT_EQ(result.status, 2) << c.what;
        const std::string start = "korvel-planetgen: " + input + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(result.err.rfind(start, 0), 0u) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.fault), std::string::npos) << c.what << ": " << result.err;
        // The first newline must also be the last character. Empty output is caught by the prefix
        // check above, not here.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << c.what << ": one line, " << result.err;
        EXPECT_FALSE(result.wroteTable) << c.what;
    }
    const Conversion missing = Convert(folder + "/no such file", folder);
    // A file that cannot be opened gives status 1, apart from the 2 of a damaged one.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(": cannot open"), std::string::npos) << missing.err;
}

}  // namespace

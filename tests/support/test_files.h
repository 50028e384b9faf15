// What the tests need of files: a file's whole text, its lines, the data lines of a file in
// tests/data, an argument quoted for the shell (any byte, quotes included), and a scratch folder
// removed with the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The data lines of a file in tests/data, its comments (#) and blank lines left out.
inline std::vector<std::string> DataLines(const char* name) {
    std::ifstream in(std::string(KORVEL_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
}

inline std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A new folder under /tmp named from the prefix, removed with everything in it at the end.
struct ScratchFolder {
    std::string path;
    explicit ScratchFolder(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + "_XXXXXX";
        EXPECT_NE(mkdtemp(name.data()), nullptr);
        path = name;
    }
    ~ScratchFolder() { EXPECT_EQ(std::system(("rm -rf " + Quote(path)).c_str()), 0); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

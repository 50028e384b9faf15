// The menu picture file: the built file, and files that are missing, short, damaged or
// read-only.
#include "shell/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

std::vector<uint8_t> BuiltFile() {
    std::ifstream in(KORVEL_DTA_PATH, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int16_t Word(const std::vector<uint8_t>& bytes, int n) {
    return static_cast<int16_t>(bytes[2 * (n - 1)] | (bytes[2 * (n - 1) + 1] << 8));
}
void SetWord(std::vector<uint8_t>& bytes, int n, int value) {
    bytes[2 * (n - 1)] = static_cast<uint8_t>(value & 0xFF);
    bytes[2 * (n - 1) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<ProgramState>();
        path = ::testing::TempDir() + "korvel_picture_" + std::to_string(getpid()) + ".dta";
        built = BuiltFile();
        ASSERT_GT(built.size(), kLayoutWordsBytes) << "the build writes " << KORVEL_DTA_PATH;
    }
    void TearDown() override {
        std::remove(path.c_str());
        SearchMenuPictureFile();
    }
    void Write(const std::vector<uint8_t>& bytes) {
        std::remove(path.c_str());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Loads the file at path; returns what went to stderr.
    std::string Load() {
        SetMenuPictureFile(path.c_str());
        ::testing::internal::CaptureStderr();
        LoadMenuPictureFile(*state);
        return ::testing::internal::GetCapturedStderr();
    }
    std::unique_ptr<ProgramState> state;
    std::string path;
    std::vector<uint8_t> built;
};

TEST_F(PictureFileTest, TheBuiltFileLoadsWithWordsThatFitTheMenus) {
    Write(built);
    EXPECT_EQ(Load(), "");
    ASSERT_TRUE(state->pictures.pictureFileLoaded);
    EXPECT_EQ(MenuBlockOf(*state, 1).itemCount, 4) << "the View menu lists the four instruments";
    EXPECT_EQ(MenuBlockOf(*state, 0).itemCount, 2);
    EXPECT_EQ(MenuBlockOf(*state, 2).itemCount, 1);
    EXPECT_EQ(MenuBlockOf(*state, 3).itemCount, 2);
    EXPECT_EQ(LayoutWord(*state, kWordMenuFont), 0) << "the 8 x 8 font";
    for (int m = 0; m < 4; ++m) {
        const MenuBlock block = MenuBlockOf(*state, m);
        const std::size_t bytes = 4 + ((block.pictureSpanX + 1) * (block.pictureSpanY + 1) + 1) / 2;
        EXPECT_LE(bytes, static_cast<std::size_t>(kSaveUnderBytes)) << "pull-down " << m;
        EXPECT_LE(block.pictureOffset + bytes, built.size()) << "pull-down " << m;
        const uint8_t* picture = state->pictures.pictureData + block.pictureOffset;
        EXPECT_EQ(picture[0] | (picture[1] << 8), block.pictureSpanX) << m;
        EXPECT_EQ(picture[2] | (picture[3] << 8), block.pictureSpanY) << m;
    }
    for (int n = 1; n <= kLayoutWordCount; ++n) EXPECT_EQ(LayoutWord(*state, n), Word(built, n)) << "word " << n;
}

TEST_F(PictureFileTest, FaultyFilesAreTreatedAsAbsentWithOneLine) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* says;  // part of the one line
    };
    const Case cases[] = {
        {"too short for the words", [](std::vector<uint8_t>& b) { b.resize(100); }, "too short"},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "too short"},
        {"words but the last picture cut off", [](std::vector<uint8_t>& b) { b.resize(b.size() - 2000); },
         "runs beyond the"},
        {"a picture offset beyond the data",
         [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(2, kBlockPictureOffset), 12900); }, "lies outside the"},
        {"a picture offset inside the layout words",
         [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(1, kBlockPictureOffset), 100); },
         "overlaps the layout words"},
        {"a rectangle over 4000 bytes",
         [](std::vector<uint8_t>& b) {
             SetWord(b, BlockWord(0, kBlockSpanX), 200);
             SetWord(b, BlockWord(0, kBlockSpanY), 80);
         },
         "save area"},
        {"a negative span", [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(3, kBlockSpanY), -5); }, "save area"},
        {"a View menu without items", [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(1, kBlockItemCount), 0); },
         "fewer than one"},
        {"a View menu of five items", [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(1, kBlockItemCount), 5); },
         "more than the 4 instruments"},
        {"a picture whose size disagrees with its words",
         [](std::vector<uint8_t>& b) { SetWord(b, BlockWord(2, kBlockSpanX), Word(b, BlockWord(2, kBlockSpanX)) - 1); },
         "but its layout words say"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = built;
        c.damage(bytes);
        Write(bytes);
        state = std::make_unique<ProgramState>();
        const std::string message = Load();
        EXPECT_FALSE(state->pictures.pictureFileLoaded) << c.what;
        for (int n = 1; n <= kLayoutWordCount; ++n) EXPECT_EQ(LayoutWord(*state, n), 0) << c.what << " word " << n;
        EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.what << ": " << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    }
}

TEST_F(PictureFileTest, AMissingFileIsAbsent) {
    std::remove(path.c_str());
    const std::string message = Load();
    EXPECT_FALSE(state->pictures.pictureFileLoaded);
    EXPECT_EQ(LayoutWord(*state, 20), 0);
    EXPECT_NE(message.find("cannot open"), std::string::npos) << "a file named on the command line is reported";
}

TEST_F(PictureFileTest, NoFileAtAllWhenAskedFor) {
    Write(built);
    SetMenuPictureFile(nullptr);
    LoadMenuPictureFile(*state);
    EXPECT_FALSE(state->pictures.pictureFileLoaded);
}

TEST_F(PictureFileTest, AReadOnlyFileLoads) {
    Write(built);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(Load(), "");
    EXPECT_TRUE(state->pictures.pictureFileLoaded);
}

TEST_F(PictureFileTest, OnlyTheFirst101RecordsAreRead) {
    std::vector<uint8_t> bytes = built;
    bytes.resize(kPictureBytes, 0);
    bytes.resize(kPictureBytes + 4096, 0xAB);
    Write(bytes);
    EXPECT_EQ(Load(), "");
    EXPECT_TRUE(state->pictures.pictureFileLoaded);
    EXPECT_EQ(state->pictures.pictureData[kPictureBytes - 1], 0);
}

TEST_F(PictureFileTest, TheCurrentDirectoryComesFirst) {
    std::vector<uint8_t> bytes = built;
    SetWord(bytes, kWordTextBarShift, -7);  // a mark to know this copy by
    const std::string dir = ::testing::TempDir() + "korvel_cwd_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    path = dir + "/korvel.dta";
    Write(bytes);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    SearchMenuPictureFile();
    LoadMenuPictureFile(*state);
    ASSERT_EQ(chdir(previous), 0);
    std::remove(path.c_str());
    rmdir(dir.c_str());
    EXPECT_TRUE(state->pictures.pictureFileLoaded);
    EXPECT_EQ(TextBarShift(*state), -7);
}

// A View menu of five lines is damaged: the program runs without pull-downs, so Down cannot
// move onto a line nobody sees and Enter cannot choose a fifth instrument.
TEST_F(PictureFileTest, AFifthViewLineIsNeverReachedInASession) {
    std::vector<uint8_t> bytes = built;
    SetWord(bytes, BlockWord(kViewMenu, kBlockItemCount), 5);
    Write(bytes);
    HeadlessRun run = RunHeadless("21/12/1995 20:00:00", "SPACE RIGHT ENTER 4xDOWN ENTER", "--data " + path);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(StateInt(run.state, "currentView"), 0);
    EXPECT_FALSE(StateBool(run.state, "pullDownOpen"));
    EXPECT_NE(run.output.find("the View menu has 5 items"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("korvel: "), run.output.rfind("korvel: ")) << "one line: " << run.output;
}

}  // namespace

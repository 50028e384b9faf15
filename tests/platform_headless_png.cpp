// Pages written as indexed PNGs read back with the right colour numbers.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/services.h"
#include "tests/support/png_reader.h"

namespace {

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

TEST(PagePng, EveryPixelReadsBackAsItsColourNumberWithTheStandardPalette) {
    OpenSurface();
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) PutPixel(x, y, (x + 3 * y + x * y / 7) & 15);
    const std::string path = TempPath("korvel_page.png");
    ASSERT_TRUE(WritePagePng(0, path.c_str()));
    IndexedImage image;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 350);
    ASSERT_EQ(image.palette.size(), 16u);
    const uint32_t standard[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(image.palette[i], standard[i]) << i;
        EXPECT_EQ(kPalette[i], standard[i]) << i;
    }
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(image.At(x, y), PagePixels(0)[y * kScreenWidth + x]);

    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char header[26] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
    std::fclose(file);
    EXPECT_EQ(header[24], 4) << "bit depth";
    EXPECT_EQ(header[25], 3) << "palette colour type";
}

TEST(PagePng, WritesEitherPageAndRefusesBadArguments) {
    OpenSurface();
    SetActivePage(1);
    SetFillSolid(kLightCyan);
    FillBar(0, 0, 639, 349);
    const std::string path = TempPath("korvel_page1.png");
    ASSERT_TRUE(WritePagePng(1, path.c_str()));
    IndexedImage image;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), image));
    EXPECT_EQ(image.At(0, 0), kLightCyan);
    EXPECT_EQ(image.At(639, 349), kLightCyan);
    EXPECT_FALSE(WritePagePng(2, path.c_str()));
    EXPECT_FALSE(WritePagePng(0, ""));
    EXPECT_FALSE(WritePagePng(0, "/nonexistent-folder/x.png"));
}

// A small picture drawn the way the program draws, shot by the script when the program next
// asks for a key.
TEST(PagePng, DemoThroughTheHeadlessBackend) {
    const std::string path = TempPath("korvel_demo.png");
    std::remove(path.c_str());
    const std::string script = "SHOT:" + path + " ENTER";
    char error[200];
    ASSERT_TRUE(HeadlessLoadScript(script, error, sizeof error)) << error;
    HeadlessInit({});
    OpenSurface();
    SetFillSolid(kLightGrey);
    FillBar(20, 20, 219, 119);
    SetColour(kWhite);
    DrawRectangle(20, 20, 219, 119);
    SetColour(kCyan);
    SetFillSolid(kCyan);
    FillEllipse(120, 70, 40, 31);
    SetColour(kYellow);
    DrawLine(20, 140, 219, 140);
    SetTextStyle(kDefaultFont, 1);
    SetColour(kBlack);
    DrawText(24, 24, "KORVEL");
    VideoWriteString(3, 20, 0x80 | kLightRed, "Io");
    EXPECT_TRUE(KeyWaiting());
    IndexedImage image;
    ASSERT_TRUE(ReadIndexedPng(path.c_str(), image));
    EXPECT_EQ(image.At(20, 20), kWhite);
    EXPECT_EQ(image.At(219, 119), kWhite);
    EXPECT_EQ(image.At(30, 110), kLightGrey);
    EXPECT_EQ(image.At(120, 70), kCyan);
    EXPECT_EQ(image.At(80, 70), kCyan) << "the ellipse's left end";
    EXPECT_EQ(image.At(79, 70), kLightGrey);
    EXPECT_EQ(image.At(20, 140), kYellow);
    EXPECT_EQ(image.At(219, 140), kYellow);
    int black = 0, red = 0;
    for (int y = 24; y < 32; ++y)
        for (int x = 24; x < 72; ++x) black += image.At(x, y) == kBlack;
    for (int y = 160; y < 168; ++y)
        for (int x = 24; x < 40; ++x) red += image.At(x, y) == kLightRed;
    EXPECT_GT(black, 40);
    EXPECT_GT(red, 10);
    EXPECT_EQ(ReadKeyByte(), 13);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A picture that cannot be written whole (a full disk, here a limit on the size of files)
// leaves neither an empty nor a cut file, and an older picture of the name stays as it was.
TEST(PagePng, AFailedWriteLeavesNoFileAndKeepsTheOlderPicture) {
    OpenSurface();
    SetFillSolid(kLightCyan);
    FillBar(0, 0, 639, 349);
    char made[] = "/tmp/korvel_png_XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    const std::string older = folder + "/older.png";
    ASSERT_TRUE(WritePagePng(0, older.c_str()));
    std::ifstream before(older, std::ios::binary);
    const std::string olderBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    ASSERT_GT(olderBytes.size(), 100u);
    SetFillSolid(kYellow);
    FillBar(0, 0, 639, 349);
    struct Case {
        const char* name;
        rlim_t limit;  // bytes a file may grow to
        const char* what;
    };
    const Case cases[] = {
        {"new.png", 0, "not a byte can be written"},
        {"cut.png", 500, "the picture would be cut after 500 bytes"},
        {"older.png", 0, "over an older picture"},
        {"older.png", 500, "over an older picture, cut"},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The write fails with EFBIG instead of the signal that would end the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool wrote = WritePagePng(0, path.c_str());
            _exit(!wrote && errno == EFBIG ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": the write did not fail with EFBIG";
        EXPECT_EQ(Names(folder), std::vector<std::string>{"older.png"}) << c.what;
        std::ifstream after(older, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), olderBytes)
            << c.what;
    }
    // Without the limit the new picture replaces the older one, and nothing else is left.
    ASSERT_TRUE(WritePagePng(0, older.c_str()));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"older.png"});
    IndexedImage image;
    ASSERT_TRUE(ReadIndexedPng(older.c_str(), image));
    EXPECT_EQ(image.At(0, 0), kYellow);
    std::remove(older.c_str());
    rmdir(folder.c_str());
}

// A device is written as it stands, never replaced by a file of that name.
TEST(PagePng, ADeviceIsWrittenInPlace) {
    OpenSurface();
    ASSERT_TRUE(WritePagePng(0, "/dev/null"));
    struct stat s;
    ASSERT_EQ(stat("/dev/null", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));
    EXPECT_FALSE(WritePagePng(0, "/dev/full"));
    EXPECT_EQ(errno, ENOSPC);
}

}  // namespace

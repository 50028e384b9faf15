// Record files are read-only, and the executable's folder is found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/services.h"

namespace {

std::string TempPath(const char* name) { return std::string(::testing::TempDir()) + name; }

TEST(RecordFile, ReadsARecordOnlyFileAndCountsShortReads) {
    const std::string path = TempPath("korvel_records.bin");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < 300; ++i) std::fputc(i & 0xFF, out);
    std::fclose(out);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // a read-only file must still load

    RecordFile file;
    ASSERT_TRUE(OpenRecordFile(file, path.c_str()));
    uint8_t buffer[4 * kRecordSize] = {};
    EXPECT_EQ(ReadRecords(file, buffer, 1), kRecordSize);
    EXPECT_EQ(buffer[127], 127);
    EXPECT_EQ(ReadRecords(file, buffer, 4), 300 - kRecordSize) << "a short file gives the bytes it has";
    EXPECT_EQ(buffer[0], 128);
    EXPECT_EQ(ReadRecords(file, buffer, 1), 0u);
    CloseRecordFile(file);
    EXPECT_EQ(file.descriptor, -1);
    EXPECT_EQ(ReadRecords(file, buffer, 1), 0u);

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 300) << "nothing written";
    ::chmod(path.c_str(), 0644);
    std::remove(path.c_str());
}

TEST(RecordFile, AMissingFileFailsAndIsNotCreated) {
    const std::string path = TempPath("korvel_no_such_file.dta");
    std::remove(path.c_str());
    RecordFile file;
    EXPECT_FALSE(OpenRecordFile(file, path.c_str()));
    EXPECT_FALSE(OpenRecordFile(file, ""));
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(RecordFile, AnythingButARegularFileIsRefusedWithoutWaiting) {
    // The FIFO has a writer and data waiting, so that even an open that accepted it could not
    // block this test: it must be refused all the same.
    const std::string fifo = TempPath("korvel_records.fifo");
    const std::string folder = TempPath("korvel_records.folder");
    std::remove(fifo.c_str());
    ::rmdir(folder.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "records", 7), 7);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {{"a FIFO", fifo}, {"a folder", folder}, {"a character device", "/dev/null"}};
    for (const Case& c : cases) {
        RecordFile file;
        EXPECT_FALSE(OpenRecordFile(file, c.path.c_str())) << c.what;
        EXPECT_TRUE(file.notAFile) << c.what;
        EXPECT_EQ(file.descriptor, -1) << c.what;
    }
    RecordFile missing;
    EXPECT_FALSE(OpenRecordFile(missing, TempPath("korvel_no_such_records").c_str()));
    EXPECT_FALSE(missing.notAFile) << "a missing file is just missing";
    ::close(writer);
    std::remove(fifo.c_str());
    ::rmdir(folder.c_str());
}

TEST(RecordFile, ExecutableDirectoryHoldsThisTestProgram) {
    const std::string directory = ExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(::access((directory + "korvel_platform_tests").c_str(), X_OK), 0) << directory;
}

}  // namespace

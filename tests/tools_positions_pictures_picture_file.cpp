// A picture's file: refused before anything is computed where it cannot be made, written whole
// and renamed into place, or removed.
#include "tools/positions/pictures/picture_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/test_files.h"

namespace {

// Follows a picture's file in a scratch folder from OpenPicture to either FinishPicture or
// AbandonPicture, the PictureFile carrying its state between them. Folder reads the names on disk,
// so the tests judge by what is really there and not only by return codes.
struct Folder : ScratchFolder {
    Folder() : ScratchFolder("korvel_picture_file") {}
    std::set<std::string> Names() const {
        std::set<std::string> names;
        DIR* dir = opendir(path.c_str());
        // A folder that will not open gives a null entry, which ends the loop before readdir can
        // see a null handle. Leaving out "." and ".." makes an empty folder an empty set.
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr)
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.insert(entry->d_name);
        if (dir != nullptr) closedir(dir);
        return names;
    }
};

TEST(tools_positions_pictures_picture_file, WhereNoFileCanBeMadeItIsRefusedAtOnce) {
    Folder folder;
    struct Case {
        const char* what;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"a folder that does not exist", folder.path + "/none/chart.svg", ENOENT},
        {"a folder's own name", folder.path, EISDIR},
        {"no name at all", "", ENOENT},
    };
    for (const Case& c : cases) {
        PictureFile file;
        EXPECT_EQ(OpenPicture(c.path, file), c.error) << c.what;
        EXPECT_EQ(file.fd, -1) << c.what;
    }
    // The refusals above must not leave even a temporary file behind.
    EXPECT_TRUE(folder.Names().empty());
}

// The picture stands beside the one it replaces until it is complete; then it alone is left.
TEST(tools_positions_pictures_picture_file, ThePictureReplacesTheOldOneWhole) {
    Folder folder;
    const std::string path = folder.path + "/chart.svg";
    std::ofstream(path) << "old";
    PictureFile file;
    ASSERT_EQ(OpenPicture(path, file), 0);
    EXPECT_EQ(folder.Names().size(), 2u) << "the new file is made beside the old one";
    EXPECT_EQ(ReadAll(path), "old") << "the old picture is untouched until the new one is whole";
    // The process's mask can only be read by setting it, so it is set to 022 and put back at once.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_EQ(FinishPicture(file, "<svg/>", stdout), 0);
    EXPECT_EQ(ReadAll(path), "<svg/>");
    // Comparing the whole set shows both that chart.svg is there and that the second name is gone.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"chart.svg"});
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // With a mask of 022 this expects 0666 & ~022 = 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask) << "a new file's permissions, not a temporary file's";
}

TEST(tools_positions_pictures_picture_file, AnAbandonedPictureLeavesNothing) {
    Folder folder;
    PictureFile file;
    ASSERT_EQ(OpenPicture(folder.path + "/sky.svg", file), 0);
    AbandonPicture(file);
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace

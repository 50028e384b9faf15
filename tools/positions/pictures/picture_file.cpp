/*
 * Delivers a finished picture to a stream or a path. OpenPicture sets up the PictureFile, and
 * FinishPicture or AbandonPicture ends it. An fd of -1 and an empty temporary mean there is
 * nothing to close or unlink, so AbandonPicture can follow a failure at any step.
 */
#include "tools/positions/pictures/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The permissions a new file gets (0666 less the umask): mkstemp makes its files 0600.
mode_t NewFileMode() {
    // The umask can only be read by setting it, so it is cleared and put back at once. A umask of
    // 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, std::string_view data, int& error) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the data, so the loop goes on with the rest. A write of
        // nothing sets no errno and becomes EIO.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int OpenPicture(std::string_view path, PictureFile& file) {
    file.path = std::string(path);
    if (path == "-") return 0;
    if (path.empty()) return ENOENT;
    struct stat existing;
    // Without this check a folder would be refused only by the rename, after the picture had been
    // computed.
    if (stat(file.path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return EISDIR;
    // Beside the picture, so that the rename stays within one file system.
    file.temporary = file.path + ".XXXXXX";
    // mkstemp puts the real name in place of the X's, in temporary itself.
    file.fd = mkstemp(file.temporary.data());
    if (file.fd < 0) {
        const int error = errno;
        file.temporary.clear();
        return error;
    }
    if (fchmod(file.fd, NewFileMode()) != 0) {
        // Saved first, since the close and unlink in AbandonPicture may change errno.
        const int error = errno;
        AbandonPicture(file);
        return error;
    }
    return 0;
}

int FinishPicture(PictureFile& file, std::string_view picture, std::FILE* out) {
    if (file.path == "-") {
        // Cleared so that a failure that sets no errno is reported as EIO, not as some earlier
        // error.
        errno = 0;
        if (std::fwrite(picture.data(), 1, picture.size(), out) != picture.size() || std::fflush(out) != 0) {
            return errno != 0 ? errno : EIO;
        }
        return 0;
    }
    int error = 0;
    // The data is synced before the rename, so the final name is not given to contents still
    // unwritten to disk.
    const bool written = WriteAll(file.fd, picture, error) && (fsync(file.fd) == 0 || (error = errno, false));
    const int closed = close(file.fd);
    file.fd = -1;
    if (written && closed != 0) error = errno;
    if (!written || closed != 0 || rename(file.temporary.c_str(), file.path.c_str()) != 0) {
        // Still zero only when the rename is what failed; an earlier error is kept.
        if (error == 0) error = errno;
        AbandonPicture(file);
        return error;
    }
    file.temporary.clear();
    return 0;
}

void AbandonPicture(PictureFile& file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file.temporary.clear();
}

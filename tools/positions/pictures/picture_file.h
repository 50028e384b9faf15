// Where a picture goes: standard output ("-"), or a file that appears whole or not at all. The
// picture is written to a new file beside the one named and renamed over it once complete, so
// that a failed write (a full disk) leaves neither a part of the new picture nor a damaged old
// one, and a reader never sees a picture half written.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct PictureFile {
    std::string path;       // as named; "-" for standard output
    std::string temporary;  // the file being written, beside it
    int fd = -1;
};

// Makes the file the picture is written to before anything is computed, so that a path that
// cannot be written (a folder that does not exist or may not be written, a folder named) is
// refused at once. Returns 0 or the errno of what is wrong (ENOENT; EISDIR for a folder).
int OpenPicture(std::string_view path, PictureFile& file);

// Writes the picture (to out for "-") and, for a file, renames it into place. Returns 0 or the
// errno of what went wrong; the temporary file is removed then.
int FinishPicture(PictureFile& file, std::string_view picture, std::FILE* out);

// Removes the temporary file of a picture that will not be finished.
void AbandonPicture(PictureFile& file);

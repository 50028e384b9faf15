// Pages as indexed PNGs, palette index = colour number, 4 bits per pixel.
//
// A screenshot may be taken while the program runs, where nothing may be allocated: libpng
// and zlib get their memory from a static arena, and the file is written with plain system
// calls through a fixed buffer.
#include <fcntl.h>
#include <limits.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/headless.h"

namespace {

// libpng's structures plus zlib's deflate state (about 256 KiB at the default settings).
alignas(std::max_align_t) unsigned char arena[1 << 20];
std::size_t arenaUsed = 0;

png_voidp ArenaAllocate(png_structp, png_alloc_size_t size) {
    const std::size_t aligned = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (aligned > sizeof arena - arenaUsed) return nullptr;
    void* block = arena + arenaUsed;
    arenaUsed += aligned;
    return block;
}

void ArenaFree(png_structp, png_voidp) {}  // the whole arena is reset for the next image

struct Output {
    int descriptor = -1;
    bool failed = false;
    int error = 0;  // errno of the write that failed
    std::size_t used = 0;
    unsigned char buffer[16384];
};

Output output;

void Flush(Output& out) {
    std::size_t done = 0;
    while (done < out.used && !out.failed) {
        const ssize_t wrote = ::write(out.descriptor, out.buffer + done, out.used - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            out.failed = true;
            out.error = wrote < 0 ? errno : ENOSPC;
        }
        else done += static_cast<std::size_t>(wrote);
    }
    out.used = 0;
}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
    Output& out = *static_cast<Output*>(png_get_io_ptr(png));
    while (length > 0) {
        if (out.used == sizeof out.buffer) Flush(out);
        const std::size_t part = std::min(length, sizeof out.buffer - out.used);
        std::memcpy(out.buffer + out.used, data, part);
        out.used += part;
        data += part;
        length -= part;
    }
}

void FlushData(png_structp png) { Flush(*static_cast<Output*>(png_get_io_ptr(png))); }

void PackRow(const uint8_t* pixels, png_byte* row) {
    for (int x = 0; x < kScreenWidth; x += 2)
        row[x / 2] = static_cast<png_byte>(((pixels[x] & 15) << 4) | (pixels[x + 1] & 15));
}

bool Encode(png_structp png, png_infop info, const uint8_t* pixels) {
    static png_byte row[kScreenWidth / 2];
    static png_color palette[16];
    if (setjmp(png_jmpbuf(png))) return false;
    for (int i = 0; i < 16; ++i)
        palette[i] = png_color{static_cast<png_byte>(kPalette[i] >> 16), static_cast<png_byte>(kPalette[i] >> 8),
                               static_cast<png_byte>(kPalette[i])};
    png_set_write_fn(png, &output, WriteData, FlushData);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeight; ++y) {
        PackRow(pixels + y * kScreenWidth, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// A picture for a regular file (or a name not taken yet) is written under a name of its own
// beside it, and takes the file's name only once whole: a full disk then leaves neither an
// empty nor a cut picture, and an older picture of that name stays as it was. A device or a
// FIFO (/dev/stdout, a pipe to a viewer) is written as it stands. False: write in place.
bool TemporaryBeside(const char* path, char (&temporary)[PATH_MAX]) {
    struct stat s;
    if (::stat(path, &s) == 0 && !S_ISREG(s.st_mode)) return false;
    const char* slash = std::strrchr(path, '/');
    const int folder = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
    static unsigned taken = 0;
    const int n = std::snprintf(temporary, sizeof temporary, "%.*s.korvel-shot-%ld-%u.tmp", folder, path,
                                static_cast<long>(::getpid()), ++taken);
    return n > 0 && static_cast<std::size_t>(n) < sizeof temporary;
}

int OpenFor(const char* path, bool temporary) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (temporary ? O_EXCL : O_TRUNC);
    int descriptor = -1;
    do descriptor = ::open(path, flags, 0644);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

}  // namespace

bool WritePagePng(int page, const char* path) {
    if (page < 0 || page >= kPageCount || path == nullptr || path[0] == '\0') return errno = EINVAL, false;
    arenaUsed = 0;
    png_structp png =
        png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr, nullptr, ArenaAllocate, ArenaFree);
    if (png == nullptr) return errno = ENOMEM, false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return errno = ENOMEM, false;
    }
    static char temporary[PATH_MAX];
    bool beside = TemporaryBeside(path, temporary);
    output.descriptor = OpenFor(beside ? temporary : path, beside);
    // A folder that takes no new name may still hold a file that can be written over.
    if (beside && output.descriptor < 0) {
        beside = false;
        output.descriptor = OpenFor(path, false);
    }
    int error = errno;
    bool ok = output.descriptor >= 0;
    if (ok) {
        output.failed = false;
        output.error = 0;
        output.used = 0;
        ok = Encode(png, info, PagePixels(page));
        Flush(output);
        error = output.failed ? output.error : ok ? 0 : ENOMEM;
        ok = ok && !output.failed;
        if (::close(output.descriptor) != 0 && ok) {
            ok = false;
            error = errno;
        }
        if (beside && ok && ::rename(temporary, path) != 0) {
            ok = false;
            error = errno;
        }
        if (beside && !ok) ::unlink(temporary);
    }
    png_destroy_write_struct(&png, &info);
    errno = error;
    return ok;
}

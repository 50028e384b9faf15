/*
 * Takes a picture option from its path to an exit status. The target is opened first, the whole
 * SVG is then built in memory, and only after that is it written.
 */
#include "tools/positions/pictures/pictures.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/cli/command_line.h"
#include "tools/positions/messages.h"
#include "tools/positions/pictures/chart.h"
#include "tools/positions/pictures/picture_file.h"
#include "tools/positions/pictures/sky.h"

int RunPicture(const Options& options, const ToolContext& context) {
    const char* option = options.picture == Picture::Chart ? "--chart" : "--sky";
    PictureFile file;
    // OpenPicture clears up after its own failure, so nothing needs abandoning here.
    if (const int error = OpenPicture(options.picturePath, file)) {
        const std::string what = std::string(option) + ": cannot write the picture there (" + std::strerror(error) + "):";
        return Fail(context.err, what.c_str(), options.picturePath);
    }
    const std::string picture = options.picture == Picture::Chart ? ChartSvg(options) : SkySvg(options);
    std::fflush(context.out);
    // By now a failed file has lost its temporary, so only the message and the status remain.
    // EPIPE is forgiven for standard output alone.
    const int error = FinishPicture(file, picture, context.out);
    // A reader that stops early (head) has had what it wanted, as with the rows.
    if (error == 0 || (options.picturePath == "-" && error == EPIPE)) return 0;
    const std::string where = options.picturePath == "-" ? "standard output" : Quoted(options.picturePath);
    std::fprintf(context.err, "korvel-positions: cannot write the picture to %s: %s\n", where.c_str(),
                 std::strerror(error));
    return CannotReadOrWrite;
}

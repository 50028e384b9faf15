// korvel-positions' pictures as a user gets them: written by the built program, checked by an
// SVG 1.1 validator, rendered by an SVG renderer (rsvg-convert) and by a browser (headless
// Chromium), and read back by their pixels against the numbers the same program prints: each
// moon's curve where its CSV rows put it, the band as wide as the disk, the marks at the listed
// events' times; the sky's disk flattened and turned, the moons and shadows where the rows put
// them.
//
// Without the renderers (librsvg2-bin, chromium), xmllint (libxml2-utils) or the SVG 1.1 DTD
// (libbatik-java, read from its jar with unzip) the tests that need them are skipped, except
// under CI=true, where they fail: scripts/deps.sh installs them all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/rgb_png.h"
#include "tests/support/test_files.h"

namespace {

// ---- running things ------------------------------------------------------------------------

struct Ran {
    int status = -1;
    std::string out, err;
};

// A shell command line, its outputs captured.
Ran Shell(const std::string& command) {
    const ScratchFolder scratch("korvel_pictures_test");
    const int raw = std::system(("{ " + command + "\n} >" + scratch / "out" + " 2>" + scratch / "err").c_str());
    Ran run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadAll(scratch / "out");
    run.err = ReadAll(scratch / "err");
    return run;
}

std::string Positions(const std::vector<std::string>& args) {
    std::string command = Quote(KORVEL_POSITIONS_PATH);
    for (const std::string& a : args) command += " " + Quote(a);
    return command;
}

Ran RunPositions(const std::vector<std::string>& args, const std::string& environment = "") {
    return Shell((environment.empty() ? "" : "env " + environment + " ") + Positions(args) + " </dev/null");
}

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Skips the test when a program it needs is missing, but for CI, which must have them all.
#define REQUIRE_PROGRAM(program)                                                                  \
    do {                                                                                          \
        if (!Installed(program)) {                                                                \
            if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")   \
                FAIL() << program << " is missing (bash scripts/deps.sh installs it)";           \
            GTEST_SKIP() << program << " is not installed (bash scripts/deps.sh installs it)";   \
        }                                                                                         \
    } while (0)

// ---- the renderers -------------------------------------------------------------------------

enum class Renderer { Rsvg, Chromium };

// Both at twice the CSS pixel of 1/96 inch: 7.56 pixels a millimetre.
constexpr double Zoom = 2;

// The picture's size in CSS pixels, from its width and height ("210mm", "800").
double CssPixels(const std::string& length) {
    const double value = std::atof(length.c_str());
    return length.find("mm") != std::string::npos ? value * 96 / 25.4 : value;
}

std::string Attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

// Each start tag of the elements of a name ("<text ...>"), in order.
std::vector<std::string> StartTags(const std::string& svg, const std::string& name) {
    std::vector<std::string> tags;
    for (std::size_t at = svg.find("<" + name + " "); at != std::string::npos; at = svg.find("<" + name + " ", at + 1))
        tags.push_back(svg.substr(at, svg.find('>', at) - at + 1));
    return tags;
}

// What each text element says.
std::vector<std::string> Texts(const std::string& svg) {
    std::vector<std::string> texts;
    for (std::size_t at = svg.find("<text "); at != std::string::npos; at = svg.find("<text ", at + 1)) {
        const std::size_t start = svg.find('>', at) + 1;
        texts.push_back(svg.substr(start, svg.find("</text>", start) - start));
    }
    return texts;
}

bool SomeTextStartsWith(const std::string& svg, const std::string& words) {
    for (const std::string& text : Texts(svg))
        if (text.rfind(words, 0) == 0) return true;
    return false;
}

std::string RootElement(const std::string& svg) {
    const std::size_t at = svg.find("<svg");
    return at == std::string::npos ? std::string() : svg.substr(at, svg.find('>', at) - at + 1);
}

bool Render(Renderer renderer, const std::string& svgPath, const std::string& pngPath, RgbImage& image) {
    const std::string root = RootElement(ReadAll(svgPath));
    const int width = static_cast<int>(std::ceil(CssPixels(Attribute(root, "width"))));
    const int height = static_cast<int>(std::ceil(CssPixels(Attribute(root, "height"))));
    std::string command;
    if (renderer == Renderer::Rsvg) {
        command = "rsvg-convert --dpi-x 96 --dpi-y 96 --zoom 2 -o " + Quote(pngPath) + " " + Quote(svgPath);
    } else {
        // A fresh profile each time, none of the browser's own network traffic (this machine
        // refuses it), and no sandbox when run as root, where it will not start with one.
        const std::string profile = pngPath + ".profile";
        command = "chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking "
                  "--disable-component-update --disable-sync --hide-scrollbars --force-device-scale-factor=2 "
                  "--default-background-color=ffffffff --user-data-dir=" +
                  Quote(profile) + (geteuid() == 0 ? " --no-sandbox" : "") + " --window-size=" + std::to_string(width) +
                  "," + std::to_string(height) + " --screenshot=" + Quote(pngPath) + " " + Quote("file://" + svgPath) +
                  "; rm -rf " + Quote(profile);
    }
    const Ran run = Shell(command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.err;
    return ReadRgbPng(pngPath.c_str(), image);
}

// ---- colours -------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

Rgb Hex(const char* text) {
    const long v = std::strtol(text + 1, nullptr, 16);
    return {static_cast<int>(v >> 16 & 255), static_cast<int>(v >> 8 & 255), static_cast<int>(v & 255)};
}

int Distance(const uint8_t* p, Rgb c) { return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b); }

// Whether a pixel within one of the one that holds (x, y) has the colour, to antialiasing's
// blur.
bool ColourNear(const RgbImage& image, double x, double y, Rgb colour, int tolerance = 60) {
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.Holds(cx + dx, cy + dy) && Distance(image.At(cx + dx, cy + dy), colour) <= tolerance) return true;
    return false;
}

std::string Describe(const RgbImage& image, double x, double y) {
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    if (!image.Holds(cx, cy)) return "outside the picture";
    const uint8_t* p = image.At(cx, cy);
    char text[64];
    std::snprintf(text, sizeof text, "#%02X%02X%02X at %d,%d", p[0], p[1], p[2], cx, cy);
    return text;
}

// The moons' colours on the chart's white page and on the sky's night, as the README says them:
// Io dark grey, Europa brown, Ganymede light red, Callisto light blue; on the night sky Io white
// and Europa yellow, as in the window.
const Rgb chartInk[5] = {{0, 0, 0}, Hex("#555555"), Hex("#AA5500"), Hex("#FF5555"), Hex("#5555FF")};
const Rgb skyLight[5] = {{0, 0, 0}, Hex("#FFFFFF"), Hex("#FFFF55"), Hex("#FF5555"), Hex("#5555FF")};
const char* const moonNames[5] = {"", "Io", "Europa", "Ganymede", "Callisto"};

// ---- the program's own numbers ---------------------------------------------------------------

struct Row {
    std::string date, time;  // as the output's clock writes them
    int moon = 0;
    double west = 0, north = 0, angle = 0;
    std::string state;
    double shadowWest = 0, shadowNorth = 0;
    bool shadowOn = false;
    double secondOfDay = 0;
};

int MoonNumber(const std::string& name) {
    for (int i = 1; i <= 4; ++i)
        if (name == moonNames[i]) return i;
    return 0;
}

// Every field, the empty ones at the end too (an eclipsed moon's shadow columns).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) return fields;
        from = comma + 1;
    }
}

double SecondOfDay(const std::string& time) {
    return std::atoi(time.substr(0, 2).c_str()) * 3600 + std::atoi(time.substr(3, 2).c_str()) * 60 +
           std::atoi(time.substr(6, 2).c_str());
}

std::vector<Row> CsvRows(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--csv"};
    all.insert(all.end(), args.begin(), args.end());
    const Ran run = RunPositions(all);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<Row> rows;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 12 || f[0] == "date") continue;
        Row r;
        r.date = f[0];
        r.time = f[1];
        r.moon = MoonNumber(f[3]);
        r.west = std::atof(f[4].c_str());
        r.north = std::atof(f[5].c_str());
        r.angle = std::atof(f[6].c_str());
        r.state = f[8];
        r.shadowWest = std::atof(f[9].c_str());
        r.shadowNorth = std::atof(f[10].c_str());
        r.shadowOn = f[11] == "on-disk";
        r.secondOfDay = SecondOfDay(r.time);
        rows.push_back(r);
    }
    return rows;
}

struct Event {
    std::string date, time, kind;
    int moon = 0;
    double west = 0;
    double secondOfDay = 0;
};

std::vector<Event> CsvEvents(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--csv", "--events"};
    all.insert(all.end(), args.begin(), args.end());
    const Ran run = RunPositions(all);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<Event> events;
    for (const std::string& line : Lines(run.out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 7 || f[0] == "date") continue;
        events.push_back({f[0], f[1], f[4], MoonNumber(f[3]), std::atof(f[5].c_str()), SecondOfDay(f[1])});
    }
    return events;
}

// ---- the chart's axes, as its labelled lines put them ----------------------------------------

// The element that carries an id.
std::string ElementWithId(const std::string& svg, const std::string& id) {
    const std::size_t at = svg.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "";
    const std::size_t start = svg.rfind('<', at);
    return svg.substr(start, svg.find('>', at) - start + 1);
}

double NumberOf(const std::string& element, const std::string& name) { return std::atof(Attribute(element, name).c_str()); }

// "02/01/2027" as the id's day-2027-01-02.
std::string DayId(const std::string& date) {
    return "day-" + date.substr(6, 4) + "-" + date.substr(3, 2) + "-" + date.substr(0, 2);
}

// Millimetres across and down the page, read off the axes: the radius ticks 5 radii either side
// of the centre, the line of each day at its midnight.
struct ChartAxes {
    double centre = 0, perRadius = 0;  // perRadius < 0: west on the left
    std::map<std::string, double> dayY;
    double bottom = 0;
    bool ok = false;

    double X(double west) const { return centre + west * perRadius; }
    double Y(const std::string& date, double secondOfDay, const std::string& nextDate) const {
        const auto day = dayY.find(DayId(date));
        if (day == dayY.end()) return NAN;
        const auto next = dayY.find(DayId(nextDate));
        const double end = next != dayY.end() ? next->second : NAN;
        return day->second + (end - day->second) * secondOfDay / 86400;
    }
};

ChartAxes ReadChartAxes(const std::string& svg) {
    ChartAxes axes;
    const std::string west = ElementWithId(svg, "radius-west-5"), east = ElementWithId(svg, "radius-east-5");
    if (west.empty() || east.empty()) return axes;
    const double xw = NumberOf(west, "x1"), xe = NumberOf(east, "x1");
    axes.centre = (xw + xe) / 2;
    axes.perRadius = (xw - xe) / 10;
    for (const std::string& line : StartTags(svg, "line")) {
        const std::string id = Attribute(line, "id");
        if (id.rfind("day-", 0) == 0) axes.dayY[id] = NumberOf(line, "y1");
    }
    axes.ok = axes.dayY.size() >= 28;
    return axes;
}

// The date after a DD/MM/YYYY date, by the days the chart labels.
std::string NextDate(const std::string& date) {
    struct tm t{};
    t.tm_mday = std::atoi(date.substr(0, 2).c_str()) + 1;
    t.tm_mon = std::atoi(date.substr(3, 2).c_str()) - 1;
    t.tm_year = std::atoi(date.substr(6, 4).c_str()) - 1900;
    t.tm_hour = 12;
    timegm(&t);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    return text;
}

constexpr double PixelsPerMm = 96 / 25.4 * Zoom;

// A mark's inside is its fill: white for the open circle and square, black for the dot and
// the block, within its outline 0.8 mm from the centre.
constexpr double MarkHalf = 0.8;

// The centre of the patch of a colour that holds a pixel within one of (x, y): its pixels
// joined to that one, no farther than reach from (x, y) along either axis.
bool BlobCentre(const RgbImage& image, double x, double y, Rgb colour, double reach, double& cx, double& cy) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int r = static_cast<int>(std::ceil(reach));
    const auto matches = [&](int px, int py) {
        return image.Holds(px, py) && std::abs(px - x0) <= r && std::abs(py - y0) <= r &&
               Distance(image.At(px, py), colour) <= 60;
    };
    std::vector<std::pair<int, int>> todo;
    for (int dy = -1; dy <= 1 && todo.empty(); ++dy)
        for (int dx = -1; dx <= 1 && todo.empty(); ++dx)
            if (matches(x0 + dx, y0 + dy)) todo.push_back({x0 + dx, y0 + dy});
    if (todo.empty()) return false;
    std::vector<char> seen(static_cast<std::size_t>((2 * r + 1) * (2 * r + 1)), 0);
    const auto index = [&](int px, int py) { return static_cast<std::size_t>((py - y0 + r) * (2 * r + 1) + px - x0 + r); };
    seen[index(todo[0].first, todo[0].second)] = 1;
    double sx = 0, sy = 0;
    long count = 0;
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        sx += px;
        sy += py;
        ++count;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = px + dx, ny = py + dy;
            if (!matches(nx, ny) || seen[index(nx, ny)]) continue;
            seen[index(nx, ny)] = 1;
            todo.push_back({nx, ny});
        }
    }
    // A pixel's index is its left (upper) edge: its centre is half a pixel on.
    cx = sx / count + 0.5;
    cy = sy / count + 0.5;
    return true;
}

}  // namespace

// ---- bad input and the file's writing -----------------------------------------------------------

TEST(tools_positions_pictures, BadInputIsRefusedWithStatusTwo) {
    const ScratchFolder scratch("korvel_pictures_test");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t lines;  // a bad value gets one line; a command line of the wrong shape two
        const char* says;
    };
    const std::string nowhere = scratch / "no-such-folder/chart.svg";
    const Case cases[] = {
        {"a range of more than 366 days", {"--chart", scratch / "a.svg", "--from", "2027-01-01", "--to", "2028-01-03"}, 1,
         "at most 366 days"},
        {"a folder that does not exist", {"--chart", nowhere, "--from", "2027-01-01"}, 1, "No such file or directory"},
        {"a folder as the file", {"--sky", scratch.path, "2027-01-02T04:30"}, 1, "Is a directory"},
        {"the range backwards", {"--chart", scratch / "a.svg", "--from", "2027-02-01", "--to", "2027-01-01"}, 1,
         "ends before it starts"},
        {"an instrument the window does not have", {"--sky", scratch / "a.svg", "--view", "periscope"}, 1,
         "unknown view"},
        {"a width below 200 pixels", {"--sky", scratch / "a.svg", "--size", "100"}, 1, "100"},
        {"--view without a picture", {"--view", "astro"}, 2, "--view"},
        {"--size for the chart, whose page is fixed", {"--chart", scratch / "a.svg", "--size", "900"}, 2, "--size"},
        {"a picture and rows at once", {"--chart", scratch / "a.svg", "--csv"}, 2, "--csv"},
        {"the two pictures at once", {"--chart", scratch / "a.svg", "--sky", scratch / "b.svg"}, 2, "--sky"},
        {"the sky at a range", {"--sky", scratch / "a.svg", "--from", "2027-01-01"}, 2, "--from"},
        {"the chart at a lone instant", {"--chart", scratch / "a.svg", "2027-01-01"}, 2, "--from"},
        {"a step for the chart", {"--chart", scratch / "a.svg", "--step", "01:00"}, 2, "--step"},
        {"a malformed instant", {"--sky", scratch / "a.svg", "2027-13-01"}, 1, "2027-13-01"},
    };
    for (const Case& c : cases) {
        const Ran run = RunPositions(c.args);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
        EXPECT_EQ(Lines(run.err).size(), c.lines) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.what;
    }
    // Nothing was written anywhere: the scratch folder is as empty as it was made.
    const Ran left = Shell("ls -A " + Quote(scratch.path));
    EXPECT_EQ(left.out, "");
}

// A write that fails half way (here the file size limit, as a full disk would) gets status 1
// and one line; neither the new picture nor its temporary file is left, and an old picture of
// the same name stays as it was.
TEST(tools_positions_pictures, AFailedWriteLeavesTheOldPictureAndNoPart) {
    const ScratchFolder scratch("korvel_pictures_test");
    const std::string chart = scratch / "chart.svg";
    std::ofstream(chart) << "the old picture";
    // The shell ignores the signal that the limit sends, so that the write itself fails.
    const Ran run = Shell("trap '' XFSZ; ulimit -f 16; " + Positions({"--chart", chart, "--from", "2027-01-01"}));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("cannot write the picture"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(chart), "the old picture");
    EXPECT_EQ(Shell("ls -A " + Quote(scratch.path)).out, "chart.svg\n");
    // Standard output that cannot take the picture: status 1 too.
    const Ran full = Shell(Positions({"--sky", "-", "2027-01-02T04:30"}) + " >/dev/full");
    EXPECT_EQ(full.status, 1) << full.err;
}

// The picture to standard output is the file's, byte for byte; a file replaces the one before
// and gets the permissions of any new file (0666 less the umask), not a temporary file's 0600.
TEST(tools_positions_pictures, StandardOutputAndTheFileHoldTheSamePicture) {
    const ScratchFolder scratch("korvel_pictures_test");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--chart", "--from", "2027-03-01"}, {"--sky", "--size", "640", "2027-01-02T04:30"}}) {
        std::vector<std::string> toFile = args, toOut = args;
        toFile.insert(toFile.begin() + 1, scratch / "picture.svg");
        toOut.insert(toOut.begin() + 1, "-");
        const Ran written = Shell("umask 022; " + Positions(toFile));
        ASSERT_EQ(written.status, 0) << written.err;
        const Ran printed = RunPositions(toOut);
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(ReadAll(scratch / "picture.svg"), printed.out) << args[0];
        EXPECT_EQ(printed.out.rfind("<?xml", 0), 0u) << args[0];
        struct stat info;
        ASSERT_EQ(stat((scratch / "picture.svg").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u) << args[0];
    }
    EXPECT_EQ(Shell("ls -A " + Quote(scratch.path)).out, "picture.svg\n");
}

// ---- made well -----------------------------------------------------------------------------

// Valid against the SVG 1.1 DTD itself (W3C's, as libbatik-java ships it: the machine has no
// network to fetch it by the DOCTYPE's address); no script, no reference outside the file (only
// url(#id) to its own gradients and clips), fonts by generic family only, every word as text
// (the moons' names can be searched for), and a month's chart well under a megabyte.
TEST(tools_positions_pictures, ValidSvg11WithTextAsTextAndNothingFromOutside) {
    REQUIRE_PROGRAM("xmllint");
    REQUIRE_PROGRAM("unzip");
    const ScratchFolder scratch("korvel_pictures_test");
    const std::string dtd = scratch / "svg11-flat.dtd";
    const Ran unpacked = Shell("for jar in /usr/share/java/batik-all.jar /usr/share/java/batik-dom.jar; do "
                               "unzip -p \"$jar\" org/apache/batik/dom/svg/resources/svg11-flat.dtd && break; done >" +
                               Quote(dtd));
    if (ReadAll(dtd).find("SVG 1.1 DTD") == std::string::npos) {
        if (const char* ci = std::getenv("CI"); ci != nullptr && std::string(ci) == "true")
            FAIL() << "the SVG 1.1 DTD of libbatik-java is missing";
        GTEST_SKIP() << "libbatik-java (the SVG 1.1 DTD) is not installed";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::size_t mostBytes;
    };
    const Case cases[] = {
        {"a month's chart", {"--chart", "-", "--from", "2027-01-01"}, 1000000},
        {"a month's chart from a place, by a zone's clock, as the diagonal shows it",
         {"--chart", "-", "--from", "2027-03-01", "--place", "52.52N,13.40E", "--local", "--view", "diagonal"}, 1000000},
        {"the model's chart", {"--model", "--chart", "-", "--from", "2027-01-01"}, 1000000},
        {"a year's chart", {"--chart", "-", "--from", "2027-01-01", "--to", "2027-12-31"}, 2000000},
        {"the view of two shadows", {"--sky", "-", "2027-01-02T04:30", "--place", "52.52N,13.40E"}, 100000},
        {"the model's view", {"--model", "--sky", "-", "--view", "astro", "2027-01-02T04:30"}, 100000},
    };
    for (const Case& c : cases) {
        const Ran run = RunPositions(c.args, "TZ=Europe/Berlin");
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const std::string& svg = run.out;
        std::ofstream(scratch / "picture.svg") << svg;
        const Ran valid = Shell("xmllint --noout --dtdvalid " + Quote(dtd) + " " + Quote(scratch / "picture.svg"));
        EXPECT_EQ(valid.status, 0) << c.what << ": " << valid.err;
        // The DTD's own warnings (an attribute it declares twice) are no fault of the picture.
        for (const std::string& line : Lines(valid.err)) {
            EXPECT_TRUE(line.find("picture.svg") == std::string::npos) << c.what << ": " << line;
        }
        EXPECT_LT(svg.size(), c.mostBytes) << c.what;
        EXPECT_EQ(svg.find("<script"), std::string::npos) << c.what;
        EXPECT_EQ(svg.find("href"), std::string::npos) << c.what;
        EXPECT_EQ(svg.find("<image"), std::string::npos) << c.what;
        EXPECT_EQ(svg.find("@import"), std::string::npos) << c.what;
        for (std::size_t at = svg.find("url("); at != std::string::npos; at = svg.find("url(", at + 1))
            EXPECT_EQ(svg[at + 4], '#') << c.what << ": " << svg.substr(at, 40);
        const std::vector<std::string> texts = StartTags(svg, "text");
        EXPECT_FALSE(texts.empty()) << c.what;
        for (const std::string& tag : texts) EXPECT_EQ(Attribute(tag, "font-family"), "sans-serif") << c.what;
        const auto count = [&svg](const std::string& words) {
            std::size_t n = 0;
            for (std::size_t at = svg.find(words); at != std::string::npos; at = svg.find(words, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("font-family=\""), count("font-family=\"sans-serif\"")) << c.what << ": generic families only";
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(SomeTextStartsWith(svg, moonNames[i])) << c.what << ": " << moonNames[i] << " as text";
        EXPECT_TRUE(SomeTextStartsWith(svg, "Computed with the")) << c.what;
    }
}

// ---- the chart as seen ---------------------------------------------------------------------

namespace {

struct ChartCase {
    const char* what;
    Renderer renderer;
    std::string view;
    bool westRight;  // as the instrument shows the sky: binoculars put west on the right
    std::string offset;  // of the chart's clock, "" for UT
};

void CheckChart(const ChartCase& c) {
    const ScratchFolder scratch("korvel_pictures_test");
    const std::string svgPath = scratch / "chart.svg", pngPath = scratch / "chart.png";
    std::vector<std::string> clock;
    if (!c.offset.empty()) clock = {"--utc-offset", c.offset};
    std::vector<std::string> args = {"--chart", svgPath, "--view", c.view, "--from", "2027-01-01"};
    args.insert(args.end(), clock.begin(), clock.end());
    const Ran run = RunPositions(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadAll(svgPath);
    const ChartAxes axes = ReadChartAxes(svg);
    ASSERT_TRUE(axes.ok) << c.what;
    EXPECT_EQ(axes.perRadius > 0, c.westRight) << c.what << ": west on the instrument's side";
    RgbImage image;
    ASSERT_TRUE(Render(c.renderer, svgPath, pngPath, image)) << c.what;

    // Every 20 minutes, and each moon checked about every 7 hours where it is clear of the disk
    // and no other curve comes within 1.6 mm: there its colour, within a pixel of the rows.
    std::vector<std::string> range = {"--from", "2027-01-01", "--to", "2027-01-31T23:40", "--step", "00:20"};
    range.insert(range.end(), clock.begin(), clock.end());
    const std::vector<Row> rows = CsvRows(range);
    ASSERT_GT(rows.size(), 8000u);
    struct Point {
        double x, y;
        int moon;
    };
    std::vector<Point> points;
    for (const Row& r : rows) {
        const double y = axes.Y(r.date, r.secondOfDay, NextDate(r.date));
        if (!std::isnan(y)) points.push_back({axes.X(r.west), y, r.moon});
    }
    // The marks, which stand over the curves.
    std::vector<std::string> span = {"--from", "2027-01-01", "--to", "2027-01-31T23:59:59"};
    span.insert(span.end(), clock.begin(), clock.end());
    const std::vector<Event> events = CsvEvents(span);
    std::vector<Point> marked;
    for (const Event& e : events) {
        const double y = axes.Y(e.date, e.secondOfDay, NextDate(e.date));
        if (e.kind.rfind("elongation", 0) != 0 && !std::isnan(y)) marked.push_back({axes.X(e.west), y, e.moon});
    }
    const auto clearOf = [](const std::vector<Point>& points, double x, double y, double distance, int moon) {
        for (const Point& p : points)
            if (p.moon != moon && std::hypot(p.x - x, p.y - y) < distance) return false;
        return true;
    };

    // The band: its two cyan edges one equatorial radius either side of the centre, looked at
    // where no moon comes within half a radius of either.
    EXPECT_NEAR(std::fabs(axes.X(1) - axes.X(-1)), std::fabs(axes.perRadius) * 2, 0.02) << c.what;
    const Rgb edge = Hex("#00AAAA");
    int edges = 0;
    for (std::size_t k = 4 * 9; k < rows.size(); k += 4 * 9) {  // below the plot's frame
        const Row& r = rows[k];
        const double y = axes.Y(r.date, r.secondOfDay, NextDate(r.date));
        bool free = !std::isnan(y) && clearOf(marked, axes.X(1), y, 2, 0) && clearOf(marked, axes.X(-1), y, 2, 0);
        for (std::size_t m = k; m < k + 4 && m < rows.size(); ++m) free = free && std::fabs(std::fabs(rows[m].west) - 1) > 0.5;
        if (!free) continue;
        for (double side : {-1.0, 1.0}) {
            EXPECT_TRUE(ColourNear(image, axes.X(side) * PixelsPerMm, y * PixelsPerMm, edge, 80))
                << c.what << ": the band's edge at " << side << " radius, " << r.date << " " << r.time << ": "
                << Describe(image, axes.X(side) * PixelsPerMm, y * PixelsPerMm);
        }
        ++edges;
    }
    EXPECT_GE(edges, 10) << c.what << ": rows where the band's edges were looked at";

    // Each moon about every 3 hours where it is clear of the disk and no other curve or mark
    // comes within 1.6 mm: there its colour, within a pixel of the rows.
    int checked[5] = {};
    for (std::size_t k = 0; k < rows.size(); k += 4 * 9 + 1) {
        const Row& r = rows[k];
        const double x = axes.X(r.west), y = axes.Y(r.date, r.secondOfDay, NextDate(r.date));
        if (std::isnan(y) || r.state != "clear" || std::fabs(r.west) < 1.5) continue;
        if (!clearOf(points, x, y, 1.6, r.moon) || !clearOf(marked, x, y, 1.8, 0)) continue;
        EXPECT_TRUE(ColourNear(image, x * PixelsPerMm, y * PixelsPerMm, chartInk[r.moon]))
            << c.what << ": " << moonNames[r.moon] << " at " << r.date << " " << r.time << ": "
            << Describe(image, x * PixelsPerMm, y * PixelsPerMm);
        ++checked[r.moon];
    }
    for (int i = 1; i <= 4; ++i) EXPECT_GE(checked[i], 10) << c.what << ": " << moonNames[i] << " checked";

    // The marks, where no other mark stands within 2.2 mm: white inside for a transit's and an
    // occultation's (open shapes), black for a shadow's and an eclipse's.
    int marks = 0;
    for (const Event& e : events) {
        if (e.kind.rfind("elongation", 0) == 0) continue;
        const double x = axes.X(e.west), y = axes.Y(e.date, e.secondOfDay, NextDate(e.date));
        bool alone = !std::isnan(y);
        for (const Event& other : events) {
            if (&other == &e || other.kind.rfind("elongation", 0) == 0) continue;
            const double oy = axes.Y(other.date, other.secondOfDay, NextDate(other.date));
            if (std::hypot(axes.X(other.west) - x, oy - y) < 2.2) alone = false;
        }
        if (!alone) continue;
        const bool open = e.kind.rfind("transit", 0) == 0 || e.kind.rfind("occultation", 0) == 0;
        double cx = 0, cy = 0;
        const bool found = BlobCentre(image, x * PixelsPerMm, y * PixelsPerMm, open ? Rgb{255, 255, 255} : Rgb{0, 0, 0},
                                      MarkHalf * PixelsPerMm, cx, cy);
        EXPECT_TRUE(found && std::hypot(cx - x * PixelsPerMm, cy - y * PixelsPerMm) < 1.0)
            << c.what << ": " << moonNames[e.moon] << " " << e.kind << " at " << e.date << " " << e.time << ": "
            << Describe(image, x * PixelsPerMm, y * PixelsPerMm) << ", the mark's inside centred at " << cx << "," << cy;
        ++marks;
    }
    EXPECT_GE(marks, 30) << c.what << ": marks checked";
}

}  // namespace

TEST(tools_positions_pictures, ChartCurvesBandAndMarksStandWhereTheNumbersPutThem) {
    REQUIRE_PROGRAM("rsvg-convert");
    REQUIRE_PROGRAM("chromium");
    const ChartCase cases[] = {
        {"rsvg-convert, binoculars, UT", Renderer::Rsvg, "binoculars", true, ""},
        {"rsvg-convert, the astronomical telescope, at +05:30", Renderer::Rsvg, "astro", false, "+05:30"},
        {"Chromium, the star diagonal, UT", Renderer::Chromium, "diagonal", false, ""},
        {"Chromium, the fourth view, at -04:00", Renderer::Chromium, "other", true, "-04:00"},
    };
    for (const ChartCase& c : cases) CheckChart(c);
}

// The mutual events of the month, as --mutual lists them, each a diamond on the curve of the
// moon that fades, at the second of its deepest and where its row puts the moon then; the key
// says what a diamond is. The model has none to mark.
TEST(tools_positions_pictures, TheMonthsMutualEventsAreMarkedAtTheirDeepest) {
    const ScratchFolder scratch("korvel_pictures_test");
    const std::string svgPath = scratch / "chart.svg";
    ASSERT_EQ(RunPositions({"--chart", svgPath, "--from", "2027-01-01"}).status, 0);
    const std::string svg = ReadAll(svgPath);
    const ChartAxes axes = ReadChartAxes(svg);
    ASSERT_TRUE(axes.ok);
    // Every diamond's centre, from its four corners (top, right, bottom, left).
    struct Centre {
        double x, y;
    };
    std::vector<Centre> diamonds;
    for (const std::string& tag : StartTags(svg, "polygon")) {
        std::istringstream corners(Attribute(tag, "points"));
        double x[4], y[4];
        char comma = 0;
        for (int k = 0; k < 4; ++k) corners >> x[k] >> comma >> y[k];
        diamonds.push_back({x[0], (y[1] + y[3]) / 2});
    }
    const Ran list = RunPositions({"--mutual", "--csv", "--from", "2027-01-01", "--to", "2027-01-31T23:59:59"});
    ASSERT_EQ(list.status, 0) << list.err;
    int events = 0;
    for (const std::string& line : Lines(list.out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 6 || f[0] == "date") continue;
        ++events;
        const std::vector<Row> at = CsvRows({"--moon", f[4], f[0] + " " + f[1]});
        ASSERT_EQ(at.size(), 1u) << line;
        const double x = axes.X(at[0].west), y = axes.Y(f[0], SecondOfDay(f[1]), NextDate(f[0]));
        const bool marked = std::any_of(diamonds.begin(), diamonds.end(), [&](const Centre& d) {
            return std::fabs(d.x - x) < 0.01 && std::fabs(d.y - y) < 0.01;
        });
        EXPECT_TRUE(marked) << "no diamond at " << x << "," << y << " for " << line;
    }
    EXPECT_GE(events, 5) << "January 2027 is in the season of mutual events";
    EXPECT_EQ(diamonds.size(), static_cast<std::size_t>(events) + 1) << "one a mutual event, and the key's";
    EXPECT_TRUE(SomeTextStartsWith(svg, "mutual event:"));
    const Ran model = RunPositions({"--model", "--chart", "-", "--from", "2027-01-01"});
    ASSERT_EQ(model.status, 0) << model.err;
    EXPECT_EQ(model.out.find("<polygon"), std::string::npos) << "the model has no mutual events";
}

// ---- the sky as seen -----------------------------------------------------------------------

namespace {

// The disk's pixels in a panel: the cream and tan of the cloud tops and the belts.
bool DiskColoured(const uint8_t* p) {
    const int r = p[0], g = p[1], b = p[2];
    return r > 140 && g > 110 && r - g >= 0 && r - g < 45 && g - b > 12 && g < 245;
}

// The disk as its pixels show it: its centre, its long axis's direction and both semi-axes,
// from the second moments of a filled ellipse (a quarter of the square of each semi-axis).
struct SeenDisk {
    double x = 0, y = 0, angle = 0, major = 0, minor = 0;
    long pixels = 0;
};

SeenDisk MeasureDisk(const RgbImage& image, double left, double top, double width, double height) {
    SeenDisk d;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = static_cast<int>(top); y < top + height; ++y)
        for (int x = static_cast<int>(left); x < left + width; ++x) {
            if (!image.Holds(x, y)) continue;
            // Shadows and moons on the disk are left out: a few hundred pixels of some half a
            // million move the centre and the axes by a fraction of a pixel.
            if (!DiskColoured(image.At(x, y))) continue;
            ++d.pixels;
            sx += x;
            sy += y;
            sxx += 1.0 * x * x;
            syy += 1.0 * y * y;
            sxy += 1.0 * x * y;
        }
    if (d.pixels == 0) return d;
    d.x = sx / d.pixels;
    d.y = sy / d.pixels;
    const double cxx = sxx / d.pixels - d.x * d.x, cyy = syy / d.pixels - d.y * d.y, cxy = sxy / d.pixels - d.x * d.y;
    const double mean = (cxx + cyy) / 2, spread = std::sqrt((cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy);
    d.major = 2 * std::sqrt(mean + spread);
    d.minor = 2 * std::sqrt(mean - spread);
    d.angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
    return d;
}

struct SkyCase {
    const char* what;
    Renderer renderer;
    std::string view;
    int xSign, ySign;  // west to the right: +1; north up: -1
    std::string instant;
};

// A number written in the picture's text after the words given ("pole ", "enlarged ").
double NumberAfter(const std::string& svg, const std::string& words) {
    const std::size_t at = svg.find(words);
    return at == std::string::npos ? NAN : std::atof(svg.c_str() + at + words.size());
}

void CheckSky(const SkyCase& c) {
    const ScratchFolder scratch("korvel_pictures_test");
    const std::string svgPath = scratch / "sky.svg", pngPath = scratch / "sky.png";
    const Ran run = RunPositions({"--sky", svgPath, "--view", c.view, c.instant});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = ReadAll(svgPath);
    RgbImage image;
    ASSERT_TRUE(Render(c.renderer, svgPath, pngPath, image)) << c.what;
    const std::vector<Row> rows = CsvRows({c.instant});
    ASSERT_EQ(rows.size(), 4u);

    // The pole's position angle as the picture states it, east of north positive.
    const std::string poleWords = svg.substr(svg.find("north pole ") + 11, 40);
    double pole = std::atof(poleWords.c_str()) * M_PI / 180;
    if (poleWords.find(" west") < poleWords.find(" of the sky")) pole = -pole;
    const double enlargement = NumberAfter(svg, "enlarged ");
    ASSERT_FALSE(std::isnan(pole) || std::isnan(enlargement)) << c.what;

    const std::string panel = ElementWithId(svg, "enlarged");
    const double left = NumberOf(panel, "x") * Zoom, top = NumberOf(panel, "y") * Zoom;
    const double width = NumberOf(panel, "width") * Zoom, height = NumberOf(panel, "height") * Zoom;
    const SeenDisk disk = MeasureDisk(image, left, top, width, height);
    ASSERT_GT(disk.pixels, 10000) << c.what;
    // Flattened by Jupiter's own 66854 / 71492 km, less the few degrees its pole leans to or from
    // us (at most 0.0004 more): a round disk, or one stretched the other way, is far off.
    EXPECT_NEAR(disk.minor / disk.major, 66854.0 / 71492, 0.004) << c.what;
    // The equator runs along the sky's west turned by the pole's angle toward north, then put
    // on the picture by the instrument's signs.
    const double equatorX = c.xSign * std::cos(pole), equatorY = c.ySign * std::sin(pole);
    double apart = std::fmod(std::fabs(disk.angle - std::atan2(equatorY, equatorX)), M_PI);
    apart = std::min(apart, M_PI - apart);
    EXPECT_LT(apart * 180 / M_PI, 1.0) << c.what << ": the disk's long axis";
    const double radius = disk.major;  // pixels per equatorial radius

    // Where a Jupiter-frame offset lands: turned by the pole's angle, signed by the instrument.
    const auto place = [&](double w, double n, double scale, double cx, double cy, double& x, double& y) {
        x = cx + c.xSign * (w * std::cos(pole) - n * std::sin(pole)) * scale;
        y = cy + c.ySign * (w * std::sin(pole) + n * std::cos(pole)) * scale;
    };
    int moonsOnDisk = 0, shadows = 0;
    for (const Row& r : rows) {
        double x = 0, y = 0;
        place(r.west, r.north, radius, disk.x, disk.y, x, y);
        const bool inside = x > left + 10 && x < left + width - 10 && y > top + 10 && y < top + height - 10;
        if (inside && (r.state == "clear" || r.state == "transit")) {
            EXPECT_TRUE(ColourNear(image, x, y, skyLight[r.moon], 50))
                << c.what << ": " << moonNames[r.moon] << " in the enlarged disk: " << Describe(image, x, y);
            moonsOnDisk += r.state == "transit";
        }
        if (r.shadowOn) {
            place(r.shadowWest, r.shadowNorth, radius, disk.x, disk.y, x, y);
            EXPECT_TRUE(ColourNear(image, x, y, Rgb{0, 0, 0}, 50))
                << c.what << ": " << moonNames[r.moon] << "'s shadow: " << Describe(image, x, y);
            ++shadows;
        }
    }
    EXPECT_GE(moonsOnDisk + shadows, 1) << c.what << ": something on the disk was checked";

    // Above, the whole system at the scale the enlargement states: the disk where it is
    // measured, each moon out of Jupiter's way in its colour.
    const std::string system = ElementWithId(svg, "system");
    const double sLeft = NumberOf(system, "x") * Zoom, sTop = NumberOf(system, "y") * Zoom;
    const SeenDisk small = MeasureDisk(image, sLeft, sTop, NumberOf(system, "width") * Zoom, NumberOf(system, "height") * Zoom);
    ASSERT_GT(small.pixels, 100) << c.what;
    int outside = 0;
    for (const Row& r : rows) {
        if (r.state != "clear" || std::fabs(r.west) < 3) continue;
        double x = 0, y = 0;
        place(r.west, r.north, radius / enlargement, small.x, small.y, x, y);
        EXPECT_TRUE(ColourNear(image, x, y, skyLight[r.moon], 50))
            << c.what << ": " << moonNames[r.moon] << " beside Jupiter: " << Describe(image, x, y);
        ++outside;
    }
    EXPECT_GE(outside, 2) << c.what;
}

}  // namespace

TEST(tools_positions_pictures, SkyDiskMoonsAndShadowsStandWhereTheNumbersPutThem) {
    REQUIRE_PROGRAM("rsvg-convert");
    REQUIRE_PROGRAM("chromium");
    const SkyCase cases[] = {
        {"rsvg-convert, binoculars: Io in transit, Io's and Europa's shadows", Renderer::Rsvg, "binoculars", +1, -1,
         "2027-01-02T04:30"},
        {"Chromium, the astronomical telescope, the same night", Renderer::Chromium, "astro", -1, +1, "2027-01-02T04:30"},
        {"rsvg-convert, the star diagonal", Renderer::Rsvg, "diagonal", -1, -1, "2027-01-02T04:30"},
        {"Chromium, the fourth view, another year and pole", Renderer::Chromium, "other", +1, +1, "2031-06-02T11:30"},
    };
    for (const SkyCase& c : cases) CheckSky(c);
}

// A moon in Jupiter's shadow is drawn dark and one behind the disk as an outline over it, each
// named with what hides it: neither is drawn in its own colour where it stands.
TEST(tools_positions_pictures, EclipsedAndOccultedMoonsAreShownAsSuch) {
    REQUIRE_PROGRAM("rsvg-convert");
    struct Case {
        const char* what;
        const char* instant;
        const char* state;  // as the CSV rows say it
        const char* words;  // in the picture, after the moon's name
    };
    const Case cases[] = {
        {"Io eclipsed, west of the disk", "2027-01-10T02:30", "eclipsed", "(in Jupiter's shadow)"},
        {"Io behind the disk", "2027-01-10T04:50", "occulted", "(behind the disk)"},
    };
    for (const Case& c : cases) {
        const ScratchFolder scratch("korvel_pictures_test");
        const Ran run = RunPositions({"--sky", scratch / "sky.svg", "--moon", "Io", c.instant});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string svg = ReadAll(scratch / "sky.svg");
        const std::vector<Row> rows = CsvRows({"--moon", "Io", c.instant});
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].state, c.state) << c.what << ": the instant is chosen for it";
        EXPECT_NE(svg.find(std::string(">Io ") + c.words + "<"), std::string::npos) << c.what;
        RgbImage image;
        ASSERT_TRUE(Render(Renderer::Rsvg, scratch / "sky.svg", scratch / "sky.png", image));
        const std::string panel = ElementWithId(svg, "enlarged");
        const SeenDisk disk = MeasureDisk(image, NumberOf(panel, "x") * Zoom, NumberOf(panel, "y") * Zoom,
                                          NumberOf(panel, "width") * Zoom, NumberOf(panel, "height") * Zoom);
        const double pole = NumberAfter(svg, "north pole ") * M_PI / 180 *
                            (svg.find("west of the sky") != std::string::npos ? -1 : 1);
        const Row& r = rows[0];
        const double x = disk.x + (r.west * std::cos(pole) - r.north * std::sin(pole)) * disk.major;
        const double y = disk.y - (r.west * std::sin(pole) + r.north * std::cos(pole)) * disk.major;
        EXPECT_FALSE(ColourNear(image, x, y, skyLight[1], 60)) << c.what << ": " << Describe(image, x, y);
        if (std::string(c.state) == "occulted") {
            EXPECT_TRUE(DiskColoured(image.At(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)))))
                << c.what << ": the disk stands over it: " << Describe(image, x, y);
        } else {
            EXPECT_TRUE(ColourNear(image, x, y, Hex("#2A2A30"), 30)) << c.what << ": drawn dark: " << Describe(image, x, y);
        }
    }
}

#include "tools/positions/pictures/sky.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ephemeris/instant.h"
#include "ephemeris/instrument_view.h"
#include "ephemeris/moon_model.h"
#include "ephemeris/precise/jupiter_view.h"
#include "tools/positions/pictures/picture_words.h"
#include "tools/positions/pictures/svg_writer.h"

namespace {

constexpr int Decimals = 2;
constexpr const char* Night = "#0B1020";
constexpr const char* Sans[] = {"font-family", "sans-serif"};

// The moons' radii in Jupiter's equatorial radii, as the window draws them.
double MoonRadius(int moon) { return moonDiameterKm[moon] / JupiterDiameterKm; }

// The Sun's angular radius seen from Jupiter, radians, at its mean distance of 5.2 AU: what
// narrows a shadow's dark core and widens its grey fringe. Over Jupiter's orbit it changes by
// a tenth, the fringe of Io's shadow by 40 km, far below what a picture shows.
constexpr double SunAngularRadius = SunRadiusKm / (5.2 * KilometresPerAu);

// How the disk lies on the sky: what the theory's planet gives, in the picture's terms.
struct DiskOnSky {
    double poleAngle = 0;             // radians from the sky's north of date toward its east
    double polarRadius = 1;           // the outline's polar radius, equatorial radii
    double equatorialArcseconds = 0;  // the apparent equatorial radius
};

struct Scene {
    MoonSky sky;
    DiskOnSky disk;
    uint8_t moons;
    InstrumentAxes axes;
};

// A panel: the picture's place of Jupiter's centre and its scale, and how Jupiter's own
// offsets (west along its equator, north along its pole) turn into the picture's x and y.
struct Panel {
    double left, top, width, height;
    double centreX, centreY;
    double scale;  // pixels per equatorial radius
    double a, b, c, d;  // x = centreX + a w + c n, y = centreY + b w + d n
    double X(double w, double n) const { return centreX + a * w + c * n; }
    double Y(double w, double n) const { return centreY + b * w + d * n; }
};

Panel PanelFor(const Scene& scene, double left, double top, double width, double height, double scale) {
    Panel p{left, top, width, height, left + width / 2, top + height / 2, scale, 0, 0, 0, 0};
    const double cosine = std::cos(scene.disk.poleAngle), sine = std::sin(scene.disk.poleAngle);
    // Jupiter's frame turned by the pole's angle gives the sky's west and north; the
    // instrument's signs put them on the picture.
    p.a = scene.axes.xSign * cosine * scale;
    p.c = -scene.axes.xSign * sine * scale;
    p.b = scene.axes.ySign * sine * scale;
    p.d = scene.axes.ySign * cosine * scale;
    return p;
}

std::string Transform(const Panel& p) {
    std::string t = "matrix(";
    for (double v : {p.a, p.b, p.c, p.d, p.centreX, p.centreY}) {
        if (t.back() != '(') t += ' ';
        PutSvgNumber(t, v, 6);
    }
    return t + ")";
}

std::string Px(double value) {
    std::string text;
    PutSvgNumber(text, value, 2);
    return text;
}

void Label(std::string& out, double x, double y, std::string_view text, double size, const char* colour,
           const char* anchor = "middle", const char* weight = "normal") {
    const std::string sizeText = Px(size);
    const char* attributes[] = {Sans[0], Sans[1], "font-size", sizeText.c_str(), "fill", colour, "text-anchor", anchor,
                                "font-weight", weight};
    SvgTextAt(out, x, y, text, attributes, sizeof attributes / sizeof attributes[0]);
}

bool Behind(const MoonView& v) { return std::cos(v.angle) < 0; }
bool On(const MoonView& v, Phenomenon p) { return v.on[static_cast<int>(p)]; }

// ---- the gradients and outlines, defined once ----------------------------------------------------

void Definitions(std::string& out, const Scene& scene) {
    SvgTag(out, "defs").Open();
    out += '\n';
    // The disk darkens toward its limb, and its belts run along the equator.
    SvgTag(out, "radialGradient").Text("id", "limb").Text("cx", "0.5").Text("cy", "0.5").Text("r", "0.5").Open();
    for (const auto& [offset, colour] : {std::pair{"0", "#F4EAD2"}, {"0.7", "#E9D8B4"}, {"0.92", "#D4BC8E"}, {"1", "#A98D62"}})
        SvgTag(out, "stop").Text("offset", offset).Text("stop-color", colour).End();
    SvgClose(out, "radialGradient");
    SvgTag(out, "clipPath").Text("id", "disk-outline").Open();
    SvgTag(out, "ellipse").Number("cx", 0).Number("cy", 0).Number("rx", 1).Number("ry", scene.disk.polarRadius, 6).End();
    SvgClose(out, "clipPath");
    // A shadow's grey fringe: the Sun partly hidden by the moon.
    for (int i = 1; i <= 4; ++i) {
        const MoonView& v = scene.sky.moon[i];
        if (!(scene.moons & (1u << i)) || !On(v, Phenomenon::Shadow)) continue;
        const double reach = std::max(v.radius - 1, 0.0) * SunAngularRadius;
        const double core = std::max(MoonRadius(i) - reach, 0.0) / (MoonRadius(i) + reach);
        SvgTag(out, "radialGradient").Text("id", "fringe-" + std::to_string(i)).Open();
        SvgTag(out, "stop").Number("offset", core, 4).Text("stop-color", "#000000").Text("stop-opacity", "0.92").End();
        SvgTag(out, "stop").Text("offset", "1").Text("stop-color", "#000000").Text("stop-opacity", "0").End();
        SvgClose(out, "radialGradient");
    }
    SvgClose(out, "defs");
}

// ---- Jupiter and what falls on it, in its own frame ---------------------------------------------

// The two dark belts either side of the equator, roughly where they lie (planetographic
// latitudes 7 to 17 north, 7 to 20 south): enough to show which way the disk is turned.
void Belts(std::string& out, double polar) {
    SvgTag(out, "g").Text("clip-path", "url(#disk-outline)").Text("fill", "#B4895A").Text("fill-opacity", "0.45").Open();
    for (const auto& [from, to] : {std::pair{7.0, 17.0}, {-20.0, -7.0}}) {
        const double y1 = polar * std::sin(from * RadiansPerDegree), y2 = polar * std::sin(to * RadiansPerDegree);
        SvgTag(out, "rect").Number("x", -1).Number("y", y1, 4).Number("width", 2).Number("height", y2 - y1, 4).End();
    }
    SvgClose(out, "g");
}

// A shadow on the disk: round where it falls face on, foreshortened toward the limb.
void Shadow(std::string& out, int moon, const MoonView& v, double polar) {
    const double u = v.shadowWest, w = v.shadowNorth / polar;
    const double slant = std::sqrt(std::max(1 - (u * u + w * w), 0.0));
    const double reach = std::max(v.radius - 1, 0.0) * SunAngularRadius;
    const double outer = MoonRadius(moon) + reach, core = std::max(MoonRadius(moon) - reach, 0.0);
    const double turn = std::atan2(v.shadowNorth, v.shadowWest) / RadiansPerDegree;
    std::string rotation = "rotate(" + Px(turn) + " ";
    PutSvgNumber(rotation, v.shadowWest, 6);
    rotation += ' ';
    PutSvgNumber(rotation, v.shadowNorth, 6);
    rotation += ')';
    for (const auto& [radius, fill] : {std::pair{outer, "url(#fringe-" + std::to_string(moon) + ")"}, {core, std::string("#000000")}}) {
        SvgTag(out, "ellipse").Number("cx", v.shadowWest, 6).Number("cy", v.shadowNorth, 6)
            .Number("rx", radius * std::max(slant, 0.05), 6).Number("ry", radius, 6).Text("transform", rotation)
            .Text("fill", fill).End();
    }
}

void Jupiter(std::string& out, const Scene& scene, const Panel& panel, const char* id, bool pole) {
    const double polar = scene.disk.polarRadius;
    SvgTag(out, "g").Text("transform", Transform(panel)).Open();
    out += '\n';
    // A short line off the limb where the planet's north pole points.
    if (pole) {
        SvgTag(out, "line").Number("x1", 0).Number("y1", polar + 0.03, 4).Number("x2", 0).Number("y2", polar + 0.13, 4)
            .Text("stroke", "#B0B8C8").Number("stroke-width", 0.008, 4).End();
    }
    SvgTag(out, "ellipse").Text("id", id).Number("cx", 0).Number("cy", 0).Number("rx", 1).Number("ry", polar, 6)
        .Text("fill", "url(#limb)").End();
    Belts(out, polar);
    SvgTag(out, "g").Text("clip-path", "url(#disk-outline)").Open();
    for (int i = 1; i <= 4; ++i)
        if ((scene.moons & (1u << i)) && On(scene.sky.moon[i], Phenomenon::Shadow)) Shadow(out, i, scene.sky.moon[i], polar);
    SvgClose(out, "g");
    SvgClose(out, "g");
}

// ---- the moons, in the picture's frame --------------------------------------------------------

void Moon(std::string& out, const Panel& panel, int moon, const MoonView& v, double least) {
    const double x = panel.X(v.west, v.north), y = panel.Y(v.west, v.north);
    const double r = std::max(MoonRadius(moon) * panel.scale, least);
    const MoonState state = StateOf(v);
    SvgTag tag(out, "circle");
    tag.Number("cx", x, Decimals).Number("cy", y, Decimals).Number("r", r, Decimals);
    if (state == MoonState::Occulted) {
        // Where it is, behind the disk: an outline only.
        tag.Text("fill", "none").Text("stroke", moonLight[moon]).Number("stroke-width", std::max(r / 5, 1.0), 2)
            .Text("stroke-dasharray", Px(std::max(r / 2, 1.5)) + "," + Px(std::max(r / 3, 1.5))).End();
    } else if (state == MoonState::Eclipsed) {
        tag.Text("fill", "#2A2A30").Text("stroke", moonLight[moon]).Number("stroke-width", std::max(r / 6, 1.0), 2).End();
    } else {
        tag.Text("fill", moonLight[moon]).Text("stroke", "#1A1A1A").Number("stroke-width", std::max(r / 10, 0.6), 2).End();
    }
}

const char* StateWords(MoonState state) {
    switch (state) {
        case MoonState::Transit: return "in front of the disk";
        case MoonState::Occulted: return "behind the disk";
        case MoonState::Eclipsed: return "in Jupiter's shadow";
        case MoonState::Clear: break;
    }
    return "";
}

// The moons whose names are written in a panel, under (or, when they would run into the one
// before, over) each; in the enlarged panel only those inside it.
void Names(std::string& out, const Scene& scene, const Panel& panel, double least, bool inside) {
    struct Name {
        double x, y, r;
        int moon;
    };
    std::vector<Name> names;
    for (int i = 1; i <= 4; ++i) {
        if (!(scene.moons & (1u << i))) continue;
        const MoonView& v = scene.sky.moon[i];
        const double x = panel.X(v.west, v.north), y = panel.Y(v.west, v.north);
        const bool within = x > panel.left && x < panel.left + panel.width && y > panel.top && y < panel.top + panel.height;
        if (inside && !within) continue;
        names.push_back({x, y, std::max(MoonRadius(i) * panel.scale, least), i});
    }
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.x < b.x; });
    const double size = std::max(panel.width / 55, 9.0);
    double lastEnd[2] = {-1e9, -1e9};
    for (const Name& n : names) {
        std::string text = moonNames[n.moon];
        const MoonState state = StateOf(scene.sky.moon[n.moon]);
        if (state == MoonState::Occulted || state == MoonState::Eclipsed) text += std::string(" (") + StateWords(state) + ")";
        const double half = static_cast<double>(text.size()) * size * 0.28;
        const int side = n.x - half > lastEnd[0] ? 0 : 1;
        lastEnd[side] = n.x + half + size * 0.3;
        const double y = side == 0 ? n.y + n.r + size * 1.1 : n.y - n.r - size * 0.45;
        // A name at the panel's edge is moved in, not cut off.
        const double x = std::clamp(n.x, panel.left + half + size * 0.3, panel.left + panel.width - half - size * 0.3);
        Label(out, x, y, text, size, moonLight[n.moon]);
    }
}

// N and E as the instrument shows them, in the panel's upper left corner.
void Compass(std::string& out, const Scene& scene, const Panel& panel) {
    const double length = std::max(panel.width / 22, 20.0), size = std::max(panel.width / 60, 9.0);
    const double x = panel.left + length + size * 1.6, y = panel.top + length + size * 1.6;
    const double north[2] = {0, static_cast<double>(scene.axes.ySign)};
    const double east[2] = {static_cast<double>(-scene.axes.xSign), 0};
    for (const auto& [direction, letter] : {std::pair{north, "N"}, {east, "E"}}) {
        SvgTag(out, "line").Number("x1", x, Decimals).Number("y1", y, Decimals)
            .Number("x2", x + direction[0] * length, Decimals).Number("y2", y + direction[1] * length, Decimals)
            .Text("stroke", "#B0B8C8").Number("stroke-width", 1.2, 2).End();
        Label(out, x + direction[0] * (length + size * 0.8), y + direction[1] * (length + size * 0.8) + size * 0.35,
              letter, size, "#B0B8C8");
    }
}

void DrawPanel(std::string& out, const Options& options, const Scene& scene, const Panel& panel, const char* id,
               double least, bool enlarged) {
    const std::string clip = std::string("clip-") + id;
    SvgTag(out, "clipPath").Text("id", clip).Open();
    SvgTag(out, "rect").Number("x", panel.left, Decimals).Number("y", panel.top, Decimals)
        .Number("width", panel.width, Decimals).Number("height", panel.height, Decimals).End();
    SvgClose(out, "clipPath");
    SvgTag(out, "rect").Text("id", id).Number("x", panel.left, Decimals).Number("y", panel.top, Decimals)
        .Number("width", panel.width, Decimals).Number("height", panel.height, Decimals).Text("fill", Night).End();
    SvgTag(out, "g").Text("clip-path", "url(#" + clip + ")").Open();
    out += '\n';
    // Painted from the back: the moons beyond Jupiter, the disk and its shadows, the moons
    // before it; an occulted moon's outline over the disk that hides it.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1) {
            Jupiter(out, scene, panel, enlarged ? "disk-enlarged" : "disk-system",
                    enlarged && options.theory->computeJupiter != nullptr);
        }
        for (int i = 1; i <= 4; ++i) {
            const MoonView& v = scene.sky.moon[i];
            if (!(scene.moons & (1u << i))) continue;
            const bool occulted = StateOf(v) == MoonState::Occulted;
            const bool here = pass == 0 ? Behind(v) && !occulted : pass == 2 ? !Behind(v) || occulted : false;
            if (here) Moon(out, panel, i, v, least);
        }
    }
    Names(out, scene, panel, least, enlarged);
    if (!enlarged) Compass(out, scene, panel);
    SvgClose(out, "g");
}

// ---- the words ----------------------------------------------------------------------------

std::string Orientation(const InstrumentAxes& axes) {
    return std::string(axes.ySign < 0 ? "north up, " : "south up, ") + (axes.xSign > 0 ? "east left" : "east right");
}

std::string MoonLine(int moon, const MoonView& v) {
    std::string text = std::string(moonNames[moon]) + " ";
    PutSvgNumber(text, std::fabs(v.west), 2);
    text += v.west < 0 ? " E, " : " W, ";
    PutSvgNumber(text, std::fabs(v.north), 2);
    text += v.north < 0 ? " S" : " N";
    const MoonState state = StateOf(v);
    if (state != MoonState::Clear) text += std::string(": ") + StateWords(state);
    if (On(v, Phenomenon::Shadow)) text += state == MoonState::Clear ? ": its shadow on the disk" : "; its shadow on the disk";
    return text;
}

std::string InstantWords(const Options& options, int64_t seconds) {
    const int64_t clock = ClockOf(options.style, seconds);
    return DateWords(clock) + " at " + TimeWords(clock) + " " + ClockName(options.style);
}

std::string DiskWords(const Options& options, const Scene& scene) {
    if (options.theory->computeJupiter == nullptr) {
        return "The program's model knows no pole: Jupiter's north is drawn as the sky's, its disk round.";
    }
    const double angle = scene.disk.poleAngle / RadiansPerDegree;
    std::string text = "Jupiter's north pole " + DegreesWords(std::fabs(angle), 1) +
                       (angle < 0 ? " west" : " east") + " of the sky's north (the short line off the limb); the disk ";
    PutSvgNumber(text, 2 * scene.disk.equatorialArcseconds, 1);
    return text + "\xE2\x80\xB3 across.";
}

std::vector<std::string> Caption(const Options& options, const Scene& scene, int64_t seconds, double enlargement,
                                 bool enlargedMoons) {
    std::vector<std::string> lines;
    lines.push_back("As " + std::string(viewInstruments[options.view]) + " show" + (options.view == 0 ? "" : "s") +
                    " them: " + Orientation(scene.axes) + ". " + DiskWords(options, scene));
    std::string scale = "Below, the disk enlarged ";
    PutSvgNumber(scale, enlargement, 2);
    scale += " times, the moons and their shadows on it to scale";
    scale += enlargedMoons ? "; above, the moons drawn larger than to scale, to be seen." : ".";
    lines.push_back(scale);
    std::string moons;
    for (int i = 1; i <= 4; ++i) {
        if (!(scene.moons & (1u << i))) continue;
        if (!moons.empty()) moons += ". ";
        moons += MoonLine(i, scene.sky.moon[i]);
    }
    lines.push_back(moons + " (Jupiter radii).");
    if (options.hasPlace) {
        const SkyAltitudes a = AltitudesAt(seconds, options.site);
        lines.push_back("At " + PlaceDegreesWords(options.place) + ": Jupiter " + DegreesWords(std::fabs(a.jupiter), 1) +
                        (a.jupiter < 0 ? " below the horizon, " : " up, ") + "the Sun " + DegreesWords(std::fabs(a.sun), 1) +
                        (a.sun < 0 ? " down." : " up."));
    }
    lines.push_back(TheoryWords(options));
    return lines;
}

// Lines of at most width characters, broken at blanks.
std::vector<std::string> Wrapped(const std::vector<std::string>& paragraphs, std::size_t width) {
    std::vector<std::string> lines;
    for (const std::string& text : paragraphs) {
        std::string line;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(at, end - at);
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            at = end + 1;
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

Scene SceneAt(const Options& options, int64_t seconds) {
    Scene scene{};
    scene.moons = options.style.moons;
    options.theory->compute(seconds, scene.moons, scene.sky);
    if (options.theory->computeJupiter != nullptr) {
        JupiterDisk planet;
        options.theory->computeJupiter(seconds, planet);
        // The position angle comes within 0 to 360 degrees; the picture says it east or west.
        scene.disk.poleAngle = std::remainder(planet.poleAngle, 360.0) * RadiansPerDegree;
        scene.disk.polarRadius = planet.polarDiameter / planet.equatorialDiameter;
        scene.disk.equatorialArcseconds = planet.equatorialDiameter / 2;
    }
    scene.axes = instrumentAxes[options.view];
    return scene;
}

// How far the farthest chosen moon stands from Jupiter across and up the picture, in radii.
void Reach(const Scene& scene, double& across, double& up) {
    across = 3;
    up = 1;
    const double cosine = std::cos(scene.disk.poleAngle), sine = std::sin(scene.disk.poleAngle);
    for (int i = 1; i <= 4; ++i) {
        if (!(scene.moons & (1u << i))) continue;
        const MoonView& v = scene.sky.moon[i];
        across = std::max(across, std::fabs(v.west * cosine - v.north * sine));
        up = std::max(up, std::fabs(v.west * sine + v.north * cosine));
    }
}

}  // namespace

std::string SkySvg(const Options& options) {
    const int64_t seconds = options.single;
    const Scene scene = SceneAt(options, seconds);
    const double width = options.skyWidth, margin = width / 40;
    const double panelWidth = width - 2 * margin;
    double across = 0, up = 0;
    Reach(scene, across, up);
    // Above: the farthest moon and two radii to spare across the panel.
    const double systemScale = (panelWidth / 2) / (across + 2);
    const double systemHeight = std::max(width * 0.2, 2 * (up + 1.5) * systemScale + width * 0.08);
    // Below: 1.7 radii either side, room for a moon at the limb and its name.
    const double enlargedScale = (panelWidth / 2) / 1.7;
    const double enlargedHeight = 2.5 * enlargedScale;
    const double titleSize = width / 40, textSize = std::max(width / 62, 8.0);
    const double systemTop = margin;
    const double enlargedTop = systemTop + systemHeight + margin / 2;
    const double least = std::max(width / 320, 1.5);
    const bool enlargedMoons = MoonRadius(1) * systemScale < least;
    // A line of sans-serif text averages about half its size per character.
    const std::vector<std::string> paragraphs = Caption(options, scene, seconds, enlargedScale / systemScale, enlargedMoons);
    const std::vector<std::string> caption = Wrapped(paragraphs, static_cast<std::size_t>(panelWidth / (0.53 * textSize)));
    const double captionTop = enlargedTop + enlargedHeight + margin / 2;
    const double height = captionTop + titleSize * 1.6 + caption.size() * textSize * 1.5 + margin;

    std::string out;
    const std::string title = "Jupiter and its moons on " + InstantWords(options, seconds);
    SvgBegin(out, Px(width), Px(height), width, height, title,
             title + ", " + Orientation(scene.axes) + ". " + paragraphs[2]);
    SvgTag(out, "rect").Number("x", 0).Number("y", 0).Number("width", width, Decimals).Number("height", height, Decimals)
        .Text("fill", "#FFFFFF").End();
    Definitions(out, scene);
    const Panel system = PanelFor(scene, margin, systemTop, panelWidth, systemHeight, systemScale);
    const Panel enlarged = PanelFor(scene, margin, enlargedTop, panelWidth, enlargedHeight, enlargedScale);
    DrawPanel(out, options, scene, system, "system", least, false);
    DrawPanel(out, options, scene, enlarged, "enlarged", 0, true);
    // Under the picture, what it shows: the instant first.
    Label(out, margin, captionTop + titleSize * 1.1, title, titleSize, "#000000", "start", "bold");
    double y = captionTop + titleSize * 1.6 + textSize * 1.1;
    for (const std::string& line : caption) {
        Label(out, margin, y, line, textSize, "#202020", "start");
        y += textSize * 1.5;
    }
    SvgEnd(out);
    return out;
}

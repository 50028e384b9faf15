/*
 * Draws a one-page SVG chart of how far each chosen moon of Jupiter stands east or west of the
 * planet, time running down the page. ChartSvg first gathers the data: samples at regular
 * intervals, a knot at the start and end of each phenomenon, and the marks to set on the curves. A
 * Plot then turns offsets and seconds into millimetres, and the drawing functions append to one
 * string, so the order of their calls decides what lies on top. A knot's state holds until the
 * next knot, and that is what breaks a curve, thickens it or starts a shadow's track. Instants are
 * plain seconds; the output's clock comes in only for days, months and words.
 */
#include "tools/positions/pictures/chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ephemeris/civil_days.h"
#include "ephemeris/events/event_search.h"
#include "ephemeris/events/mutual_events.h"
#include "ephemeris/instrument_view.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/pictures/picture_words.h"
#include "tools/positions/pictures/svg_writer.h"

namespace {

// One unit is one millimetre only as long as these agree with the "210mm" and "279mm" that
// ChartSvg hands to SvgBegin.
constexpr double PageWidth = 210, PageHeight = 279;
constexpr double Margin = 12;
constexpr int Decimals = 2;  // a hundredth of a millimetre: far below what a printer places

const char* const Sans[] = {"font-family", "sans-serif"};

// ---- what the theory says ------------------------------------------------------------------

// One moon at one second: where it and its shadow stand, and what it is doing from then on
// until the next knot.
struct Knot {
    int64_t seconds;
    // Offsets from Jupiter's centre in its radii, west positive; Plot::X turns them round for
    // views that show west on the left.
    double west, shadowWest;
    // Indexed by Phenomenon. StrokeOf and DrawShadowTrack apply this state to the whole stretch up
    // to the next knot.
    bool on[PhenomenonCount];
};

// How the phenomena are marked on the curves (or, for a shadow, on its track): one row per
// kind. A mutual event is marked apart (MutualMark): a diamond on the curve of the moon that
// fades, at its deepest, joined by a thin line to the moon that hides it or casts the shadow.
enum class Shape : uint8_t { OpenCircle, OpenSquare, Dot, Block, Diamond };
struct MarkKind {
    EventKind start, end;
    Phenomenon phenomenon;
    Shape shape;
    const char* words;  // in the key
};
// One row serves both ends of a phenomenon. A row's index is what Mark::kind holds, and the order
// here is the order in the key.
constexpr MarkKind markKinds[] = {
    {EventKind::TransitStart, EventKind::TransitEnd, Phenomenon::Transit, Shape::OpenCircle,
     "transit: the moon enters or leaves the disk's face"},
    {EventKind::OccultationStart, EventKind::OccultationEnd, Phenomenon::Occultation, Shape::OpenSquare,
     "occultation: it goes behind the disk, or comes out"},
    {EventKind::ShadowStart, EventKind::ShadowEnd, Phenomenon::Shadow, Shape::Dot,
     "its shadow reaches the disk, or leaves it"},
    {EventKind::EclipseStart, EventKind::EclipseEnd, Phenomenon::Eclipse, Shape::Block,
     "eclipse: it goes into Jupiter's shadow, or comes out"},
};
constexpr int MarkKindCount = sizeof markKinds / sizeof markKinds[0];
// One past the last row, so it never equals an index of markKinds. Test for it before looking up a
// row, as DrawMarks does.
constexpr int MutualMark = MarkKindCount;

struct Mark {
    int64_t seconds;
    int moon;
    double west;
    int kind;            // in markKinds, or MutualMark
    double byWest = 0;   // a mutual event's: where the other moon stands then
    bool joined = false; //   and whether its curve is drawn, to join the mark to
};

struct ChartData {
    // Indexed by moon number, 1 to 4. Once GatherChart is done, each list is in order of time with
    // no second twice, as DrawCurve and DrawNames need.
    std::vector<Knot> knots[5];
    std::vector<Mark> marks;
};

uint8_t MoonBit(int moon) { return static_cast<uint8_t>(1u << moon); }

Knot KnotOf(int64_t seconds, const MoonView& v) {
    Knot k{seconds, v.west, v.shadowWest, {}};
    for (int p = 0; p < PhenomenonCount; ++p) k.on[p] = v.on[p];
    return k;
}

// Samples every ten minutes for Io, whose curve bends the most; its chords then stray from the
// curve by under 0.002 mm, and the others', sampled at 20, 40 and 80 minutes, by less still.
// Ranges of more than two months are sampled more sparsely in proportion, as their days get
// narrower: a year's Io strays by 0.05 mm.
constexpr int64_t SampleSeconds = 600;
// By moon number, in steps of the sampling interval. Entry 0 is a filler and must never become a
// divisor.
constexpr int sampleEvery[5] = {0, 1, 2, 4, 8};

void SampleMoons(const Options& options, ChartData& data) {
    const int64_t days = (options.to - options.from) / SecondsPerDay + 1;
    // The factor rounds up: 62 days give (62 + 61) / 62 = 1 and a step of 600 s, 63 days give 2,
    // and 365 days give 426 / 62 = 6, a sample an hour.
    const int64_t step = SampleSeconds * ((days + 61) / 62);
    MoonSky sky;
    for (int64_t k = 0;; ++k) {
        // The last sample is moved to options.to and taken for every chosen moon, so that all
        // curves reach the bottom of the plot. In a range of 86399 s, k = 143 stands at 85800 and
        // k = 144 would stand at 86400, so it becomes the last one, at 86399.
        const bool last = options.to - options.from <= k * step;
        const int64_t seconds = last ? options.to : options.from + k * step;
        uint8_t moons = 0;
        for (int i = 1; i <= 4; ++i)
            if ((options.style.moons & MoonBit(i)) && (last || k % sampleEvery[i] == 0)) moons |= MoonBit(i);
        options.theory->compute(seconds, moons, sky);
        for (int i = 1; i <= 4; ++i)
            if (moons & MoonBit(i)) data.knots[i].push_back(KnotOf(seconds, sky.moon[i]));
        if (last) break;
    }
}

int MarkKindOf(EventKind kind) {
    for (int m = 0; m < MarkKindCount; ++m)
        if (markKinds[m].start == kind || markKinds[m].end == kind) return m;
    return -1;
}

// Every start and end is a knot, seen or not, so that each curve breaks at the very second;
// those an observer sees are marked.
void AddPhenomena(const Options& options, ChartData& data) {
    EventSearch search;
    StartEventSearch(search, *options.theory, options.from, options.to, options.style.moons, true);
    MoonEvent event;
    MoonSky sky;
    while (NextEvent(search, event)) {
        const int kind = MarkKindOf(event.kind);
        // A kind without a row in markKinds gets neither a knot nor a mark.
        if (kind < 0) continue;
        // Computed at the event's own second, so the knot carries the state that begins there.
        // With the samples alone, a curve would change up to a whole sampling interval late.
        options.theory->compute(event.seconds, MoonBit(event.moon), sky);
        data.knots[event.moon].push_back(KnotOf(event.seconds, sky.moon[event.moon]));
        if (event.seen) data.marks.push_back(Mark{event.seconds, event.moon, event.west, kind});
    }
}

// The mutual events of the range (the pair fading by 1 % or more, as --mutual lists them), where
// the theory has them: each at its deepest, on the curve of the moon that fades.
void AddMutualEvents(const Options& options, ChartData& data) {
    if (options.theory->computeMutual == nullptr) return;
    MutualSearch search;
    StartMutualSearch(search, *options.theory, options.from, options.to, options.style.moons);
    MutualEvent event;
    MoonSky sky;
    while (NextMutualEvent(search, event)) {
        // The other moon is computed even when it was not chosen for the chart; joined then keeps
        // DrawMarks from drawing a line to a curve that is not there.
        options.theory->compute(event.maximum, static_cast<uint8_t>(MoonBit(event.moon) | MoonBit(event.by)), sky);
        const bool joined = (options.style.moons & MoonBit(event.by)) != 0;
        data.marks.push_back(
            Mark{event.maximum, event.moon, sky.moon[event.moon].west, MutualMark, sky.moon[event.by].west, joined});
    }
}

ChartData GatherChart(const Options& options) {
    ChartData data;
    SampleMoons(options, data);
    AddPhenomena(options, data);
    AddMutualEvents(options, data);
    for (std::vector<Knot>& knots : data.knots) {
        // Samples and event knots arrive as two separate runs, and unique removes only neighbours,
        // so sorting has to come first. Where an event falls on a sample's second, the stable sort
        // leaves the sample in front and that one is kept.
        std::stable_sort(knots.begin(), knots.end(), [](const Knot& a, const Knot& b) { return a.seconds < b.seconds; });
        knots.erase(std::unique(knots.begin(), knots.end(),
                                [](const Knot& a, const Knot& b) { return a.seconds == b.seconds; }),
                    knots.end());
    }
    return data;
}

// ---- the page's frame ------------------------------------------------------------------------

struct Plot {
    // Millimetres on the page, y growing downwards: top is the smaller number.
    double left, right, top, bottom;
    double radii;  // from the centre to either side, Jupiter radii
    int xSign;     // +1: west to the right
    int64_t from, to;
    // With the plot from 29 to 188 mm and 28 radii either side, a radius is 159 / 56 = 2.84 mm. A
    // moon 10 radii west then stands at 108.5 + 28.4 = 136.9 mm, or at 80.1 mm when xSign is -1.
    double X(double west) const { return (left + right) / 2 + xSign * west * (right - left) / (2 * radii); }
    double Y(int64_t seconds) const {
        // A range of a single instant would divide by zero; a span of 1 puts that instant at the
        // top.
        const double span = to > from ? static_cast<double>(to - from) : 1;
        return top + (bottom - top) * static_cast<double>(seconds - from) / span;
    }
    double MillimetresPerDay() const {
        const double span = to > from ? static_cast<double>(to - from) : 1;
        // A month of 31 days on a plot 191.8 mm high gives about 6.2 mm a day. DrawTime chooses
        // its lines, ticks and labels from this figure.
        return (bottom - top) * SecondsPerDay / span;
    }
};

// The half width: the farthest any chosen moon goes, and a radius to spare, in whole radii.
double ReachOf(const ChartData& data) {
    // Starting at 2 keeps at least 3 radii either side, so the disk's band has room however near
    // the moons stay. A largest offset of 5.9 gives ceil(6.9) = 7.
    double reach = 2;
    for (const std::vector<Knot>& knots : data.knots)
        for (const Knot& k : knots) reach = std::max(reach, std::fabs(k.west));
    return std::ceil(reach + 1);
}

// ---- drawing -------------------------------------------------------------------------------

void Line(std::string& out, double x1, double y1, double x2, double y2, const char* colour, double width) {
    SvgTag(out, "line").Number("x1", x1, Decimals).Number("y1", y1, Decimals).Number("x2", x2, Decimals)
        .Number("y2", y2, Decimals).Text("stroke", colour).Number("stroke-width", width, 2).End();
}

void Rect(std::string& out, double x, double y, double width, double height, const char* fill) {
    SvgTag(out, "rect").Number("x", x, Decimals).Number("y", y, Decimals).Number("width", width, Decimals)
        .Number("height", height, Decimals).Text("fill", fill).End();
}

void Label(std::string& out, double x, double y, std::string_view text, double size, const char* anchor = "start",
           const char* colour = "#000000", const char* weight = "normal") {
    // The attributes array holds only pointers, so the size's text has to stay in a named string
    // until SvgTextAt returns.
    std::string sizeText;
    PutSvgNumber(sizeText, size, 2);
    const char* attributes[] = {Sans[0], Sans[1], "font-size", sizeText.c_str(), "text-anchor", anchor,
                                "fill", colour, "font-weight", weight};
    SvgTextAt(out, x, y, text, attributes, sizeof attributes / sizeof attributes[0]);
}

void Polyline(std::string& out, const std::vector<double>& xy, const char* colour, double width) {
    // xy holds x and y in turn, so fewer than four numbers make no line. Callers may therefore
    // flush at any time, even with nothing gathered.
    if (xy.size() < 4) return;
    // The points are written straight into out among the tag's own attributes, so the tag has to
    // be open before them and nothing else may be written until End.
    SvgTag tag(out, "polyline");
    out += " points=\"";
    PutSvgPoints(out, xy.data(), xy.size() / 2, Decimals);
    out += '"';
    tag.Text("fill", "none").Text("stroke", colour).Number("stroke-width", width, 2).Text("stroke-linejoin", "round")
        .Text("stroke-linecap", "round").End();
}

constexpr double CurveWidth = 0.4;
constexpr double TransitWidth = 1.0;
constexpr double ShadowWidth = 0.5;

// How a stretch from a knot to the next is drawn: not at all while the moon is hidden.
enum class Stroke { Hidden, Clear, Transit };
Stroke StrokeOf(const Knot& k) {
    // Hidden is tested first and so wins over a transit.
    if (k.on[static_cast<int>(Phenomenon::Occultation)] || k.on[static_cast<int>(Phenomenon::Eclipse)]) return Stroke::Hidden;
    return k.on[static_cast<int>(Phenomenon::Transit)] ? Stroke::Transit : Stroke::Clear;
}

void DrawCurve(std::string& out, const Plot& plot, int moon, const std::vector<Knot>& knots) {
    std::vector<double> xy;
    Stroke current = Stroke::Hidden;
    const auto flush = [&] {
        Polyline(out, xy, moonInk[moon], current == Stroke::Transit ? TransitWidth : CurveWidth);
        xy.clear();
    };
    // The stretch from knot i to i + 1 is drawn in the state of knot i, so the last knot only ends
    // a line. After a change of stroke the new piece starts again at knot i, where the old one
    // ended: thin and heavy pieces share that point and leave no gap.
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        const Stroke stroke = StrokeOf(knots[i]);
        if (stroke != current) {
            // The finished piece takes its width from current, so it has to be flushed before
            // current changes.
            flush();
            current = stroke;
        }
        if (stroke == Stroke::Hidden) continue;
        if (xy.empty()) xy.insert(xy.end(), {plot.X(knots[i].west), plot.Y(knots[i].seconds)});
        xy.insert(xy.end(), {plot.X(knots[i + 1].west), plot.Y(knots[i + 1].seconds)});
    }
    flush();
}

// The shadow's way across the disk, where it falls from its start to its end.
void DrawShadowTrack(std::string& out, const Plot& plot, const std::vector<Knot>& knots) {
    std::vector<double> xy;
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        // Only the shadow's own state counts here: the track is drawn whether or not the moon
        // itself can be seen.
        if (!knots[i].on[static_cast<int>(Phenomenon::Shadow)]) {
            Polyline(out, xy, "#000000", ShadowWidth);
            xy.clear();
            continue;
        }
        if (xy.empty()) xy.insert(xy.end(), {plot.X(knots[i].shadowWest), plot.Y(knots[i].seconds)});
        xy.insert(xy.end(), {plot.X(knots[i + 1].shadowWest), plot.Y(knots[i + 1].seconds)});
    }
    // Draws the track of a shadow that is still on the disk when the range ends.
    Polyline(out, xy, "#000000", ShadowWidth);
}

constexpr double MarkSize = 0.8;  // the half width of a mark, mm

void DrawShape(std::string& out, Shape shape, double x, double y, const char* ink) {
    if (shape == Shape::Diamond) {
        // 1 mm from the centre to each corner.
        const double r = 1.25 * MarkSize;
        std::string points;
        const double xy[8] = {x, y - r, x + r, y, x, y + r, x - r, y};
        for (int k = 0; k < 8; ++k) {
            if (k > 0) points += k % 2 == 1 ? "," : " ";
            PutSvgNumber(points, xy[k], Decimals);
        }
        SvgTag(out, "polygon").Text("points", points).Text("fill", ink).Text("stroke", "#FFFFFF").Number("stroke-width", 0.25, 2)
            .End();
        return;
    }
    const bool round = shape == Shape::OpenCircle || shape == Shape::Dot;
    const bool open = shape == Shape::OpenCircle || shape == Shape::OpenSquare;
    SvgTag tag(out, round ? "circle" : "rect");
    if (round) {
        tag.Number("cx", x, Decimals).Number("cy", y, Decimals).Number("r", MarkSize, 2);
    } else {
        tag.Number("x", x - MarkSize, Decimals).Number("y", y - MarkSize, Decimals).Number("width", 2 * MarkSize, 2)
            .Number("height", 2 * MarkSize, 2);
    }
    // Open shapes are white with an outline in the moon's colour. Dot and Block are black with a
    // thin white rim that sets them off from the line beneath, and ink plays no part in them.
    tag.Text("fill", open ? "#FFFFFF" : "#000000").Text("stroke", open ? ink : "#FFFFFF").Number("stroke-width", 0.25, 2)
        .End();
}

void DrawMarks(std::string& out, const Plot& plot, const std::vector<Mark>& marks) {
    for (const Mark& m : marks) {
        if (m.kind != MutualMark) {
            DrawShape(out, markKinds[m.kind].shape, plot.X(m.west), plot.Y(m.seconds), moonInk[m.moon]);
            continue;
        }
        // Drawn first, so that the diamond covers the line's end. Both ends are at the same
        // second, hence the line is level.
        if (m.joined) Line(out, plot.X(m.byWest), plot.Y(m.seconds), plot.X(m.west), plot.Y(m.seconds), "#555555", 0.2);
        DrawShape(out, Shape::Diamond, plot.X(m.west), plot.Y(m.seconds), moonInk[m.moon]);
    }
}

// ---- time down the page --------------------------------------------------------------------

const char* const weekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days count from 1970-01-01 and may be negative; the remainder can then be as low as -6, which
// the added 7 makes up for. Day 0 gives 11 % 7 = 4, Thu, and day -1 gives 10 % 7 = 3, Wed.
const char* WeekdayOf(int64_t days) {
    // 1970-01-01 was a Thursday.
    return weekdayNames[((days % 7) + 7 + 4) % 7];
}

// Labels every so many days that they stand at least 3.2 mm apart.
int DaysPerLabel(double perDay) {
    // At 6.2 mm a day each day gets a label. A year at 0.53 mm a day takes every seventh: 5 days
    // make only 2.6 mm, 7 make 3.7.
    for (int every : {1, 2, 3, 5, 7, 10, 14, 15, 30, 61})
        if (perDay * every >= 3.2) return every;
    return 92;
}

// Ids have to be unique within an SVG document; DrawTime draws at most one line for a date, so the
// date is enough.
std::string DayId(int64_t days) {
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char id[32];
    std::snprintf(id, sizeof id, "day-%04lld-%02u-%02u", static_cast<long long>(year), month, day);
    return id;
}

std::string DayLabel(int64_t days, bool withMonth) {
    int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::string text = std::string(WeekdayOf(days)) + " " + std::to_string(day);
    if (withMonth) text += std::string(" ") + std::string(monthNames[month]).substr(0, 3);
    return text;
}

// Integer division rounds towards zero, which would put the last second before 1970 into day 0.
// Shifting negative values first rounds them down: -1 becomes -86400 / 86400 = -1, and -86400
// becomes -172799 / 86400 = -1 too.
int64_t FloorDays(int64_t clockSeconds) {
    return (clockSeconds >= 0 ? clockSeconds : clockSeconds - SecondsPerDay + 1) / SecondsPerDay;
}

void DrawTime(std::string& out, const Plot& plot, const OutputStyle& style) {
    const double perDay = plot.MillimetresPerDay();
    const int every = DaysPerLabel(perDay);
    // A line at every midnight needs 0.6 mm a day, ticks every three hours need 4 mm, and times
    // beside the ticks need 25.6 mm, which a range of about a week still reaches.
    const bool everyLine = perDay >= 0.6, ticks = perDay / 8 >= 0.5, hourLabels = perDay / 8 >= 3.2;
    const int64_t first = FloorDays(ClockOf(style, plot.from)), last = FloorDays(ClockOf(style, plot.to));
    bool labelled = false;
    for (int64_t days = first; days <= last; ++days) {
        for (int hour = 0; hour < 24; hour += 3) {
            // Each hour of the clock is converted by itself instead of adding three hours to the
            // one before, so the ticks follow the clock if its offset from the instants changes
            // within the range.
            const int64_t at = InstantOfClock(style, days * SecondsPerDay + hour * 3600);
            if (at < plot.from || at > plot.to) continue;
            const double y = plot.Y(at);
            if (hour > 0) {
                if (!ticks) continue;
                const double length = hour == 12 ? 2.5 : 1.4;
                Line(out, plot.left, y, plot.left + length, y, "#707070", 0.2);
                Line(out, plot.right - length, y, plot.right, y, "#707070", 0.2);
                if (hourLabels) Label(out, plot.right + 1.5, y + 0.8, TimeWords(hour * 3600), 2.2, "start", "#505050");
                continue;
            }
            int64_t year = 0;
            unsigned month = 0, day = 0;
            CivilFromDays(days, year, month, day);
            // Counted from the first day of the clock even when its midnight lies before the
            // range; the first label then comes that many days later.
            const bool labelHere = (days - first) % every == 0;
            if (!everyLine && !labelHere) continue;
            SvgTag(out, "line").Text("id", DayId(days)).Number("x1", plot.left, Decimals).Number("y1", y, Decimals)
                .Number("x2", plot.right, Decimals).Number("y2", y, Decimals).Text("stroke", "#A0A0A0")
                .Number("stroke-width", labelHere ? 0.2 : 0.12, 2).End();
            if (!labelHere) continue;
            // The month is named on the first label drawn and on the 1st of a month: "Fri 1 Jan",
            // then "Sat 2".
            Label(out, plot.left - 1.5, y + 0.85, DayLabel(days, day == 1 || !labelled), 2.4, "end");
            // The right margin shows the day's number only when the times of the ticks are not
            // written there.
            if (!hourLabels) Label(out, plot.right + 1.5, y + 0.85, std::to_string(day), 2.4);
            labelled = true;
        }
    }
}

// ---- across the page -----------------------------------------------------------------------

int RadiiPerTick(double radii) { return radii >= 12 ? 5 : radii >= 6 ? 2 : 1; }

void DrawRadii(std::string& out, const Plot& plot) {
    const int every = RadiiPerTick(plot.radii);
    // 28 radii either side get lines at 5, 10, 15, 20 and 25; 7 radii get them at 2, 4 and 6. The
    // centre gets no number, and the caption goes there.
    for (int r = every; r <= plot.radii; r += every) {
        for (int side : {+1, -1}) {
            // The positive side is west whichever way the page faces, so the ids name the side of
            // the sky and not of the paper.
            const double x = plot.X(side * r);
            Line(out, x, plot.top, x, plot.bottom, "#E4E4E4", 0.15);
            std::string id = side > 0 ? "radius-west-" : "radius-east-";
            id += std::to_string(r);
            SvgTag(out, "line").Text("id", id).Number("x1", x, Decimals).Number("y1", plot.bottom, Decimals)
                .Number("x2", x, Decimals).Number("y2", plot.bottom + 1.5, Decimals).Text("stroke", "#505050")
                .Number("stroke-width", 0.2, 2).End();
            Label(out, x, plot.bottom + 4.2, std::to_string(r), 2.2, "middle", "#505050");
        }
    }
    Label(out, plot.X(0), plot.bottom + 4.2, "Jupiter radii", 2.2, "middle", "#505050");
}

void DrawBand(std::string& out, const Plot& plot) {
    // When xSign is -1, a lies to the right of b; a rect needs its left edge and a positive width,
    // hence min and fabs below.
    const double a = plot.X(-1), b = plot.X(1);
    SvgTag(out, "rect").Text("id", "jupiter").Number("x", std::min(a, b), Decimals).Number("y", plot.top, Decimals)
        .Number("width", std::fabs(b - a), Decimals).Number("height", plot.bottom - plot.top, Decimals)
        .Text("fill", "#CDEBEB").End();
    Line(out, a, plot.top, a, plot.bottom, "#00AAAA", 0.25);
    Line(out, b, plot.top, b, plot.bottom, "#00AAAA", 0.25);
}

// Each moon's name over the start of its curve; a name that would touch the one before it
// goes up a row.
void DrawNames(std::string& out, const Plot& plot, const ChartData& data) {
    struct Name {
        double x;
        int moon;
    };
    std::vector<Name> names;
    for (int i = 1; i <= 4; ++i)
        if (!data.knots[i].empty()) names.push_back({plot.X(data.knots[i].front().west), i});
    // Going from left to right, a single end per row is enough to tell whether the next name is
    // clear.
    std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.x < b.x; });
    // Far off to the left, so that the first name finds the lower row free.
    double rowEnd[2] = {-1e9, -1e9};
    for (const Name& n : names) {
        // An estimate of 1.5 mm a letter at this size: a name of eight letters reaches 6 mm either
        // side of its centre.
        const double half = std::string_view(moonNames[n.moon]).size() * 0.75;
        const int row = n.x - half > rowEnd[0] ? 0 : 1;
        rowEnd[row] = n.x + half + 0.8;
        Label(out, n.x, plot.top - 1.4 - 3.4 * row, moonNames[n.moon], 2.8, "middle", moonInk[n.moon], "bold");
    }
    const bool eastLeft = plot.xSign > 0;
    Label(out, plot.left, plot.top - 8.4, eastLeft ? "\xE2\x86\x90 East" : "\xE2\x86\x90 West", 2.6, "start");
    Label(out, plot.right, plot.top - 8.4, eastLeft ? "West \xE2\x86\x92" : "East \xE2\x86\x92", 2.6, "end");
}

// ---- where Jupiter can be watched ------------------------------------------------------------

struct Span {
    int64_t from, to;
};

// Reads options.site and options.limits, so ChartSvg comes here only when a place was given.
bool Watchable(const Options& options, int64_t seconds) {
    return IsVisible(AltitudesAt(seconds, options.site), options.limits);
}

// The first second after a whose state differs from a's, up to b (whose state does).
int64_t Change(const Options& options, int64_t a, int64_t b, bool atA) {
    // Throughout, a keeps the state atA and b the other one, so once they are a second apart b is
    // the first changed second. The 600 s between two looks take at most ten halvings.
    while (b - a > 1) {
        const int64_t middle = a + (b - a) / 2;
        (Watchable(options, middle) == atA ? a : b) = middle;
    }
    return b;
}

// Looked at every ten minutes: Jupiter and the Sun rise and set once a day, and no spell of
// watching or of waiting is ever shorter.
std::vector<Span> WatchableSpans(const Options& options) {
    std::vector<Span> spans;
    bool on = Watchable(options, options.from);
    int64_t start = options.from, previous = options.from;
    for (int64_t s = options.from;;) {
        // The last step is cut short at options.to, so the end of the range is looked at too and
        // the loop stops exactly there.
        s = std::min(s + 600, options.to);
        const bool now = Watchable(options, s);
        if (now != on) {
            // The previous look had the old state and s has the new one, as Change requires. The
            // edge begins the next spell either way, but only a spell of watching is recorded.
            const int64_t edge = Change(options, previous, s, on);
            if (on) spans.push_back({start, edge});
            start = edge;
            on = now;
        }
        previous = s;
        if (s == options.to) break;
    }
    // No change closes a spell that is still going on at the end, so the range's end does.
    if (on) spans.push_back({start, options.to});
    return spans;
}

constexpr const char* WatchFill = "#DCE3F3";

void DrawWatchable(std::string& out, const Plot& plot, const std::vector<Span>& spans) {
    for (const Span& s : spans) Rect(out, plot.left, plot.Y(s.from), plot.right - plot.left, plot.Y(s.to) - plot.Y(s.from), WatchFill);
}

// ---- the words -----------------------------------------------------------------------------

bool IsWholeMonth(const Options& options) {
    // A month by the output's clock, and both ends have to match to the second: the last one is a
    // second before the next month.
    int64_t first = 0, last = 0;
    MonthAround(options.style, options.from, first, last);
    return first == options.from && last == options.to;
}

// "January 2027" for a whole month, else "9 January 2027 16:53 to 10 January 07:27" (the
// year once when both ends share it; midnight's time left out).
std::string RangeWords(const Options& options) {
    const OutputStyle& style = options.style;
    const int64_t from = ClockOf(style, options.from), to = ClockOf(style, options.to);
    const CivilTime start = CivilFromSeconds(from), end = CivilFromSeconds(to);
    if (IsWholeMonth(options)) return std::string(monthNames[start.month]) + " " + std::to_string(start.year);
    const auto words = [](const CivilTime& c, bool year) {
        std::string text = std::to_string(c.day) + " " + monthNames[c.month];
        if (year) text += " " + std::to_string(c.year);
        // Seconds are cut off, not rounded: 60780 gives 60780 / 3600 = 16 and 60780 / 60 % 60 =
        // 53, so 16:53.
        if (c.secondOfDay == 0) return text;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d", c.secondOfDay / 3600, c.secondOfDay / 60 % 60);
        return text + " " + time;
    };
    return words(start, true) + " to " + words(end, end.year != start.year);
}

std::string ViewWords(const Options& options) {
    const bool eastLeft = instrumentAxes[options.view].xSign > 0;
    return std::string(eastLeft ? "East on the left, west on the right" : "East on the right, west on the left") +
           ", as " + viewInstruments[options.view] + " show" + (options.view == 0 ? "" : "s") + " them";
}

// y comes in as the title's baseline and goes out as that of the last line. ChartSvg sets the
// plot's top 13 mm below it, so a further line here makes the plot shorter.
void DrawTitle(std::string& out, const Options& options, double& y) {
    // Bold sans-serif letters average some 0.62 of their size: a long range's title is made
    // smaller to stay on the page.
    const std::string title = "Jupiter's moons, " + RangeWords(options);
    // 186 mm are free between the margins: up to 53 characters keep the full 5.6 mm, and 60 get
    // 186 / 37.2 = 5 mm.
    const double size = std::min(5.6, (PageWidth - 2 * Margin) / (0.62 * static_cast<double>(title.size())));
    Label(out, Margin, y, title, size, "start", "#000000", "bold");
    y += 5.4;
    Label(out, Margin, y,
          "Each moon's offset east or west of Jupiter, time running down the page (" + ClockName(options.style) + ")",
          3.0);
    y += 4.0;
    Label(out, Margin, y, ViewWords(options) + ".", 2.8, "start", "#404040");
    y += 3.8;
    Label(out, Margin, y, TheoryWords(options), 2.8, "start", "#404040");
    if (options.hasPlace) {
        y += 3.8;
        Label(out, Margin, y,
              "Shaded: the hours when Jupiter stands " + DegreesWords(options.limits.jupiterUp) +
                  " or more above the horizon at " + PlaceDegreesWords(options.place) + " and the Sun " +
                  DegreesWords(options.limits.sunDown) + " or more below it.",
              2.8, "start", "#404040");
    }
}

// The key: the moons' colours, then what each stroke and mark stands for.
void DrawKey(std::string& out, const Options& options, const ChartData& data, double top) {
    double x = Margin;
    for (int i = 1; i <= 4; ++i) {
        if (!(options.style.moons & MoonBit(i))) continue;
        Line(out, x, top, x + 7, top, moonInk[i], 0.8);
        Label(out, x + 8.5, top + 1, moonNames[i], 2.8, "start", moonInk[i], "bold");
        x += 32;
    }
    // The columns fill independently. The right one can reach seven rows: with the plot ending at
    // 235 mm they start at 250.5 and the seventh stands at 274.5, close to the page's end at 279.
    // Another row needs more room under the plot.
    const double column[2] = {Margin, PageWidth / 2 + 2};
    double y[2] = {top + 5.5, top + 5.5};
    // Moves its column down a row, so the sample belonging to the words has to be drawn before the
    // call.
    const auto item = [&](int side, const std::string& words) {
        Label(out, column[side] + 8.5, y[side] + 0.9, words, 2.5);
        y[side] += 4;
    };
    Rect(out, column[0], y[0] - 1.5, 7, 3, "#CDEBEB");
    item(0, "Jupiter's disk, its equatorial radius either side");
    Line(out, column[0], y[0], column[0] + 7, y[0], moonInk[1], TransitWidth);
    item(0, "heavier: the moon in front of the disk (in transit)");
    Line(out, column[0], y[0], column[0] + 2.5, y[0], moonInk[1], CurveWidth);
    Line(out, column[0] + 4.5, y[0], column[0] + 7, y[0], moonInk[1], CurveWidth);
    // The theory's phenomena are a set of bits; the key explains only those it has.
    const bool eclipses = options.theory->phenomena & PhenomenonBit(Phenomenon::Eclipse);
    item(0, eclipses ? "a break: behind the disk or in Jupiter's shadow" : "a break: behind the disk");
    if (options.theory->phenomena & PhenomenonBit(Phenomenon::Shadow)) {
        Line(out, column[0], y[0], column[0] + 7, y[0], "#000000", ShadowWidth);
        item(0, "black on the band: a moon's shadow on the disk");
    }
    for (const MarkKind& m : markKinds) {
        if (!(options.theory->phenomena & PhenomenonBit(m.phenomenon))) continue;
        DrawShape(out, m.shape, column[1] + 3.5, y[1], moonInk[1]);
        item(1, m.words);
    }
    // Looked for among the marks themselves, so the diamond is explained only when the chart shows
    // one.
    const bool mutual = std::any_of(data.marks.begin(), data.marks.end(), [](const Mark& m) { return m.kind == MutualMark; });
    if (mutual) {
        Line(out, column[1], y[1], column[1] + 3.5, y[1], "#555555", 0.2);
        DrawShape(out, Shape::Diamond, column[1] + 3.5, y[1], moonInk[1]);
        item(1, "mutual event: the moon fades, at its deepest, behind the");
        item(1, "one joined to it or in its shadow (see --mutual)");
    }
    if (options.hasPlace) {
        Rect(out, column[1], y[1] - 1.5, 7, 3, WatchFill);
        item(1, "Jupiter up at night (see above)");
    }
}

std::string Description(const Options& options) {
    return "A chart of " + RangeWords(options) +
           ": time runs down the page, Jupiter is the band in the middle and each moon a curve of its offset east or "
           "west of the planet, broken where the moon is hidden. " +
           ViewWords(options) + ". " + TheoryWords(options);
}

}  // namespace

void MonthAround(const OutputStyle& style, int64_t seconds, int64_t& first, int64_t& last) {
    const CivilTime c = CivilFromSeconds(ClockOf(style, seconds));
    const int64_t start = DaysFromCivil(c.year, c.month, 1);
    // The month ends where the next begins; December has to go over to January of the following
    // year.
    const int64_t end = c.month == 12 ? DaysFromCivil(c.year + 1, 1, 1) : DaysFromCivil(c.year, c.month + 1, 1);
    first = InstantOfClock(style, start * SecondsPerDay);
    // Each end is converted by itself, as the clock's offset may differ between them. The last
    // second still belongs to the month: 31 days of 86400 s give last - first = 2678399, which
    // SampleMoons counts as 31 days.
    last = InstantOfClock(style, end * SecondsPerDay) - 1;
}

std::string ChartSvg(const Options& options) {
    const ChartData data = GatherChart(options);
    std::string out;
    out.reserve(1 << 18);
    SvgBegin(out, "210mm", "279mm", PageWidth, PageHeight, "Jupiter's moons, " + RangeWords(options),
             Description(options));
    Rect(out, 0, 0, PageWidth, PageHeight, "#FFFFFF");
    double y = Margin + 5;
    DrawTitle(out, options, y);
    // The room left around the plot holds the day labels on the left, hours or day numbers on the
    // right, the names above, and the scale and key below.
    Plot plot{Margin + 17, PageWidth - Margin - 10, y + 13, PageHeight - Margin - 32,
              ReachOf(data), instrumentAxes[options.view].xSign, options.from, options.to};
    // What comes later in an SVG covers what came before: the shading lies just above the white
    // page, then the grid of radii, the band, the lines of time, the frame, the curves and the
    // marks.
    if (options.hasPlace) DrawWatchable(out, plot, WatchableSpans(options));
    DrawRadii(out, plot);
    DrawBand(out, plot);
    DrawTime(out, plot, options.style);
    SvgTag(out, "rect").Text("id", "plot").Number("x", plot.left, Decimals).Number("y", plot.top, Decimals)
        .Number("width", plot.right - plot.left, Decimals).Number("height", plot.bottom - plot.top, Decimals)
        .Text("fill", "none").Text("stroke", "#707070").Number("stroke-width", 0.25, 2).End();
    // The shadows over the curves: near opposition a shadow crosses the disk with its moon, and
    // would be lost under the moon's heavier stroke.
    for (int i = 1; i <= 4; ++i) DrawCurve(out, plot, i, data.knots[i]);
    // Moons that were not chosen have no knots, and both loops then draw nothing for them.
    for (int i = 1; i <= 4; ++i) DrawShadowTrack(out, plot, data.knots[i]);
    DrawMarks(out, plot, data.marks);
    DrawNames(out, plot, data);
    DrawKey(out, options, data, plot.bottom + 10);
    SvgEnd(out);
    return out;
}

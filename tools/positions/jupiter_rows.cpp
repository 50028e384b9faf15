#include "tools/positions/jupiter_rows.h"

#include "ephemeris/instant.h"
#include "ephemeris/precise/observer_sky.h"
#include "tools/positions/record_writer.h"

namespace {

// Degrees as the observer's sky writes its altitudes: the same number, to the last bit.
double Degrees(double radians) { return radians / RadiansPerDegree; }

// What every row holds, and from a place the place's view.
constexpr Column jupiterColumns[] = {
    {"RA", "ra_deg"},
    {"Dec", "dec_deg"},
    {"Distance", "distance_au"},
    {"Light (s)", "light_time_s"},
    {"Diam eq", "diameter_eq_arcsec"},
    {"Diam pol", "diameter_pol_arcsec"},
    {"Phase", "phase_deg"},
    {"Elongation", "elongation_deg"},
    {"Magnitude", "magnitude"},
    {"Pole angle", "pole_angle_deg"},
    {"Earth lat", "earth_lat_deg"},
    {"CM I", "cm1_deg"},
    {"CM II", "cm2_deg"},
    {"CM III", "cm3_deg"},
    {"Alt", "alt_deg"},
    {"Az", "az_deg"},
};
constexpr int CommonColumns = 14;
constexpr RecordKind jupiterKind{jupiterColumns, CommonColumns, false};
constexpr RecordKind jupiterFromPlaceKind{jupiterColumns, CommonColumns + 2, false};

const RecordKind& KindFor(const OutputStyle& style) {
    return style.site != nullptr ? jupiterFromPlaceKind : jupiterKind;
}

}  // namespace

void WriteJupiterHeader(const OutputStyle& style, Row& row) { WriteRecordHeader(style, KindFor(style), row); }

char* WriteJupiterRow(const MoonTheory& theory, const OutputStyle& style, int64_t seconds, char* out) {
    JupiterDisk d;
    theory.computeJupiter(seconds, d);
    Cell cells[CommonColumns + 2] = {
        NumberCell(d.rightAscension), NumberCell(d.declination),   NumberCell(d.distance),
        NumberCell(d.lightTime),      NumberCell(d.equatorialDiameter), NumberCell(d.polarDiameter),
        NumberCell(d.phase),          NumberCell(d.elongation),    NumberCell(d.magnitude),
        NumberCell(d.poleAngle),      NumberCell(d.earthLatitude), NumberCell(d.centralMeridian[0]),
        NumberCell(d.centralMeridian[1]), NumberCell(d.centralMeridian[2]), EmptyCell(), EmptyCell(),
    };
    if (style.site != nullptr) {
        // A place keeps UT's clock (--tt takes none): the instant is a UT second.
        const SeenPlace seen = JupiterFromPlace(seconds, *style.site);
        cells[0] = NumberCell(Degrees(seen.rightAscension));
        cells[1] = NumberCell(Degrees(seen.declination));
        cells[CommonColumns] = NumberCell(Degrees(seen.altitude));
        cells[CommonColumns + 1] = NumberCell(Degrees(seen.azimuth));
    }
    return WriteRecord(style, KindFor(style), seconds, d.julianDay, cells, out);
}

// The instant's columns take at most some 100 bytes (300 more with a long zone name in the
// table's title width), each number at most DecimalTextCapacity and its JSON key some 25.
std::size_t JupiterRowBytes(const OutputStyle& style) {
    std::size_t bytes = 512 + (CommonColumns + 2) * 80;
    if (style.local) bytes += 384;
    return bytes;
}

#include "tools/positions/mutual_rows.h"

#include <string_view>

#include "ephemeris/moon_model.h"
#include "tools/positions/record_writer.h"

namespace {

// The columns, the last four with a place only. A time's width in the table: "21:04:33" and two
// blanks after it, with the offset in local time, as the row's own time is written.
constexpr int PlaceColumns = 4;
constexpr int ColumnCount = 18 + PlaceColumns;

struct MutualColumns {
    Column columns[ColumnCount];
    RecordKind kind;
};

MutualColumns ColumnsFor(const OutputStyle& style) {
    const std::size_t time = style.local ? 16 : 10;
    const std::size_t date = 12;  // "02/01/2027" or "2027-01-02"
    const std::size_t umbra = time > 12 ? time : 12;  // and the title "Umbra from"
    // The table is read at the eyepiece: the code first, the dates of the start and the end
    // (the row's own, but for an event across midnight) left to CSV and JSON.
    constexpr Shown table = Shown::TableOnly, elsewhere = Shown::NotInTable;
    MutualColumns c{{
                        {"Code", "code", CellKind::Text, 6, "", "", table},
                        {"Kind", "kind", CellKind::Text, 13},
                        {"Moon", "moon", CellKind::Text, 9},
                        {"By", "by", CellKind::Text, 9},
                        {"Type", "type", CellKind::Text, 11},
                        {"Start date", "start_date", CellKind::Text, date, "", "", elsewhere},
                        {"Start", "start_time", CellKind::Text, time},
                        {"End date", "end_date", CellKind::Text, date, "", "", elsewhere},
                        {"End", "end_time", CellKind::Text, time},
                        {"Dur (s)", "duration_s", CellKind::Whole},
                        {"Umbra from", "umbra_start_time", CellKind::Text, umbra},
                        {"Umbra to", "umbra_end_time", CellKind::Text, umbra},
                        {"Drop moon", "drop_moon"},
                        {"Drop pair", "drop_pair"},
                        {"Dmag pair", "dmag_pair"},
                        {"Impact", "impact"},
                        {"Note", "note", CellKind::Text, 34},
                        {"Code", "code", CellKind::Text, 6, "", "", elsewhere},
                        {"Start Jup", "start_jupiter_alt"},
                        {"Start Sun", "start_sun_alt"},
                        {"End Jup", "end_jupiter_alt"},
                        {"End Sun", "end_sun_alt"},
                    },
                    {}};
    c.kind = RecordKind{c.columns, style.site != nullptr ? ColumnCount : ColumnCount - PlaceColumns};
    return c;
}

// A cell whose text is written into room of its own.
struct TextRoom {
    char chars[48];
    std::size_t length = 0;
    std::string_view View() const { return std::string_view(chars, length); }
};

Cell TimeCell(const OutputStyle& style, int64_t seconds, TextRoom& room) {
    room.length = static_cast<std::size_t>(WriteClockTime(style, seconds, room.chars) - room.chars);
    return TextCell(room.View());
}

Cell DateCell(const OutputStyle& style, int64_t seconds, TextRoom& room) {
    room.length = static_cast<std::size_t>(WriteClockDate(style, seconds, room.chars) - room.chars);
    return TextCell(room.View());
}

void Finish(Row& row, const char* end) { row.length = static_cast<std::size_t>(end - row.chars); }

}  // namespace

MutualSkies MutualSkiesAt(const MutualEvent& e, const ObserverSite& site) {
    return MutualSkies{AltitudesAt(e.start, site), AltitudesAt(e.maximum, site), AltitudesAt(e.end, site)};
}

FixedText<8> MutualCode(const MutualEvent& e) {
    constexpr char typeLetter[4] = {'P', 'T', 'A', 'Q'};  // as MutualType is ordered
    FixedText<8> code;
    code.Append(static_cast<char>('0' + e.by));
    code.Append(e.kind == MutualKind::Occultation ? 'O' : 'E');
    code.Append(static_cast<char>('0' + e.moon));
    code.Append(typeLetter[static_cast<int>(e.type)]);
    return code;
}

FixedText<48> MutualNote(const MutualEvent& e) {
    FixedText<48> note;
    for (int moon = 1; moon <= 4; ++moon) {
        if ((e.inFront >> moon & 1) == 0) continue;
        if (note.length > 0) note.Append(" and ");
        note.Append(moonNames[moon]);
    }
    if (note.length > 0) note.Append(" in transit");
    return note;
}

void WriteMutualHeader(const OutputStyle& style, Row& row) {
    const MutualColumns c = ColumnsFor(style);
    WriteRecordHeader(style, c.kind, row);
}

void WriteMutualRow(const OutputStyle& style, const MutualEvent& e, Row& row, const MutualSkies* skies) {
    const MutualColumns c = ColumnsFor(style);
    MutualSkies sky;
    if (style.site != nullptr) sky = skies != nullptr ? *skies : MutualSkiesAt(e, *style.site);
    TextRoom startDate, startTime, endDate, endTime, umbraStart, umbraEnd;
    const FixedText<8> code = MutualCode(e);
    const FixedText<48> note = MutualNote(e);
    const Cell cells[ColumnCount] = {
        TextCell(code.View()),
        TextCell(MutualKindName(e.kind)),
        TextCell(moonNames[e.moon]),
        TextCell(moonNames[e.by]),
        TextCell(MutualTypeName(e.type)),
        DateCell(style, e.start, startDate),
        TimeCell(style, e.start, startTime),
        DateCell(style, e.end, endDate),
        TimeCell(style, e.end, endTime),
        NumberCell(static_cast<double>(e.end - e.start)),
        e.umbra ? TimeCell(style, e.umbraStart, umbraStart) : EmptyCell(),
        e.umbra ? TimeCell(style, e.umbraEnd, umbraEnd) : EmptyCell(),
        NumberCell(e.dropMoon),
        NumberCell(e.dropPair),
        NumberCell(MagnitudeDrop(e.dropPair)),
        NumberCell(e.impact),
        note.length > 0 ? TextCell(note.View()) : EmptyCell(),
        TextCell(code.View()),
        NumberCell(sky.start.jupiter),
        NumberCell(sky.start.sun),
        NumberCell(sky.end.jupiter),
        NumberCell(sky.end.sun),
    };
    Finish(row, WriteRecord(style, c.kind, e.maximum, e.julianDay, cells, row.chars, &sky.maximum));
}

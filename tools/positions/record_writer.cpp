/*
 * Renders one row, or its header, from a list of columns and a parallel array of cells.
 * WriteRecord turns the second into clock time, settles the altitudes and passes both to the
 * writer of the chosen format, which walks columns and cells by the same index; a column the
 * format leaves out therefore still needs its cell. The table's header and rows take their spacing
 * from the same helpers (AfterNumber, Last, CellWidth), and stay aligned only while both use them
 * alike. Text is set at a moving pointer without a check of the room left, which the caller must
 * provide.
 */
#include "tools/positions/record_writer.h"

#include "tools/positions/row_pieces.h"

namespace {

bool Altitudes(const RecordKind& kind, const OutputStyle& style) { return kind.placeAltitudes && style.site != nullptr; }

bool InFormat(const OutputStyle& style, const Column& c) {
    if (c.shown == Shown::Everywhere) return true;
    // For the table this is true of TableOnly columns, for CSV and JSON of NotInTable ones.
    return (style.format == Format::Table) == (c.shown == Shown::TableOnly);
}

// The last column the table shows, which takes no blanks after it (nothing follows but the
// line's end, unless the altitudes do).
bool Last(const RecordKind& kind, int k, const OutputStyle& style) {
    // The altitudes follow the columns, so even the final column must be padded to keep them in
    // line.
    if (Altitudes(kind, style)) return false;
    for (int later = k + 1; later < kind.count; ++later) {
        if (InFormat(style, kind.columns[later])) return false;
    }
    return true;
}

// A text after a number stands two blanks off it in the table, as numbers stand off what comes
// before them.
bool AfterNumber(const OutputStyle& style, const RecordKind& kind, int k) {
    // Columns the table leaves out are passed over, so the neighbour found is the one really
    // printed; before the first column there is none. Only the columns' kinds count, not the row's
    // values, so titles and rows get the same blanks.
    int before = k - 1;
    while (before >= 0 && !InFormat(style, kind.columns[before])) --before;
    return before >= 0 && kind.columns[k].kind == CellKind::Text && kind.columns[before].kind != CellKind::Text;
}

// The table's width of a column's values: a text's own, a number's the style's, with the side
// letter after a sided number.
std::size_t CellWidth(const OutputStyle& style, const Column& c) {
    if (c.kind == CellKind::Text) return c.width;
    // The two blanks in front of a number are not counted here.
    return style.width + (c.kind == CellKind::Sided ? 2 : 0);
}

// A cell the row has no value for: one it leaves empty, or a number that is none.
bool Missing(const Column& c, const Cell& cell) {
    return cell.empty || (c.kind != CellKind::Text && !Writable(cell.number));
}

// Halves round away from zero, 2.5 to 3. The value must be finite, which callers make sure of by
// asking Missing first.
char* PutWhole(char* out, double value) { return PutNumber(out, static_cast<int64_t>(std::llround(value)), 1); }

char* TableCell(const OutputStyle& style, const Column& c, const Cell& cell, bool last, char* out) {
    if (c.kind == CellKind::Text) {
        if (cell.empty) return last ? out : Blanks(out, c.width);
        // The last column takes no blanks after it.
        return last ? Put(out, cell.text) : Text(out, cell.text, c.width);
    }
    // Fills just what a value would have taken: with a style width of 10, a sided column takes 2 +
    // 10 + 2 = 14 blanks.
    if (Missing(c, cell)) return last ? out : Blanks(out, 2 + CellWidth(style, c));
    // SidedNumber sets the two leading blanks itself, so this comes before they are written for
    // the other kinds.
    if (c.kind == CellKind::Sided) return SidedNumber(style, cell.number, c.positive, c.negative, out);
    out = Put(out, "  ");
    if (c.kind == CellKind::Angle) return PaddedAngle(out, cell.number, style);
    if (c.kind != CellKind::Whole) return Padded(out, cell.number, style);
    // Written aside first, because its length decides the blanks before it: 75 in a width of 10
    // gets 8. A longer number is set whole and pushes the rest of the line to the right.
    char text[DecimalTextCapacity];
    const std::size_t length = static_cast<std::size_t>(PutWhole(text, cell.number) - text);
    if (length < style.width) out = Blanks(out, style.width - length);
    return Put(out, std::string_view(text, length));
}

// A number cell's value in CSV and JSON.
char* CellNumber(const OutputStyle& style, const Column& c, const Cell& cell, char* out) {
    // A Sided value is written like a Number here and keeps its minus sign, as the side letters
    // are the table's alone.
    return c.kind == CellKind::Angle   ? WriteAngle(out, cell.number, style.digits)
           : c.kind == CellKind::Whole ? PutWhole(out, cell.number)
                                       : WriteDecimal(out, cell.number, style.digits);
}

char* TableRecord(const OutputStyle& style, const RecordKind& kind, const ZonedTime& z, const Cell* cells,
                  const SkyAltitudes& altitudes, char* out) {
    out = TableInstantCells(style, TableColumns(style), z, out);
    // Empty cells at the end of a line leave no blanks behind them.
    int count = kind.count;
    if (!Altitudes(kind, style)) {
        // Columns the table does not show are dropped along with the missing ones. The first
        // column stays in any case, and TableCell writes nothing for it when it is both last and
        // empty.
        while (count > 1 && (!InFormat(style, kind.columns[count - 1]) || Missing(kind.columns[count - 1], cells[count - 1])))
            --count;
    }
    // Last must see the shortened list: if the third of three columns is empty, the second now
    // ends the line and takes no blanks after it.
    const RecordKind shown{kind.columns, count, kind.placeAltitudes};
    for (int k = 0; k < count; ++k) {
        if (!InFormat(style, kind.columns[k])) continue;
        if (AfterNumber(style, kind, k)) out = Put(out, "  ");
        out = TableCell(style, kind.columns[k], cells[k], Last(shown, k, style), out);
    }
    if (Altitudes(kind, style)) out = TableAltitudes(style, altitudes, out);
    *out++ = '\n';
    return out;
}

char* CsvRecord(const OutputStyle& style, const RecordKind& kind, const ZonedTime& z, double julianDay,
                const Cell* cells, const SkyAltitudes& altitudes, char* out) {
    out = CsvInstant(style, z, out);
    *out++ = ',';
    out = CsvNumber(out, julianDay, style.jdDigits);
    for (int k = 0; k < kind.count; ++k) {
        const Column& c = kind.columns[k];
        if (!InFormat(style, c)) continue;
        *out++ = ',';
        // The comma is already out, so the field stays empty and later values keep their places
        // under the header.
        if (Missing(c, cells[k])) continue;
        // Text goes out as it is, without quoting, so a cell's words must hold no comma, quote or
        // line break.
        out = c.kind == CellKind::Text ? Put(out, cells[k].text) : CellNumber(style, c, cells[k], out);
    }
    if (Altitudes(kind, style)) out = CsvAltitudes(style, altitudes, out);
    *out++ = '\n';
    return out;
}

char* JsonRecord(const OutputStyle& style, const RecordKind& kind, const ZonedTime& z, double julianDay,
                 const Cell* cells, const SkyAltitudes& altitudes, char* out) {
    // JsonInstant opens the object and ends with the "jd" key, so the Julian day has to come next.
    out = JsonInstant(style, z, out);
    out = JsonNumber(out, julianDay, style.jdDigits);
    out = JsonTheory(style, out);
    for (int k = 0; k < kind.count; ++k) {
        const Column& c = kind.columns[k];
        if (!InFormat(style, c)) continue;
        // The Julian day always stands before, so every column can begin with a comma.
        out = Put(out, ",\"");
        out = Put(out, c.key);
        out = Put(out, "\":");
        if (Missing(c, cells[k])) {
            out = Put(out, "null");
        } else if (c.kind == CellKind::Text) {
            *out++ = '"';
            // The words are not escaped, so they must hold no quote, backslash or control
            // character.
            out = Put(out, cells[k].text);
            *out++ = '"';
        } else {
            out = CellNumber(style, c, cells[k], out);
        }
    }
    if (Altitudes(kind, style)) out = JsonAltitudes(style, altitudes, out);
    return Put(out, "}\n");
}

}  // namespace

// Fills the row from its start, replacing what it held; for JSON its length becomes 0.
void WriteRecordHeader(const OutputStyle& style, const RecordKind& kind, Row& row) {
    char* out = row.chars;
    if (style.format == Format::Csv) {
        // Must name as many fields as CsvInstant writes: one with iso, else two.
        out = Put(out, style.iso ? "instant" : "date,time");
        out = Put(out, ",jd");
        for (int k = 0; k < kind.count; ++k) {
            if (!InFormat(style, kind.columns[k])) continue;
            *out++ = ',';
            out = Put(out, kind.columns[k].key);
        }
        out = Put(out, Altitudes(kind, style) ? ",jupiter_alt,sun_alt\n" : "\n");
    }
    if (style.format == Format::Table) {
        // The theory's line, when there is one, brings its own line break, so the header may be
        // two lines.
        out = TableTheoryLine(style, out);
        out = TableInstantTitles(style, out);
        for (int k = 0; k < kind.count; ++k) {
            const Column& c = kind.columns[k];
            if (!InFormat(style, c)) continue;
            if (AfterNumber(style, kind, k)) out = Put(out, "  ");
            if (c.kind == CellKind::Text) {
                out = Last(kind, k, style) ? Put(out, c.title) : Text(out, c.title, c.width);
            } else {
                const std::size_t width = CellWidth(style, c);
                // TableNumberTitles adds the two leading blanks to the width itself, so the title
                // ends where the numbers end, or over the side letter of a sided column.
                out = TableNumberTitles(&c.title, &width, 1, out);
            }
        }
        if (Altitudes(kind, style)) out = TableAltitudeTitles(style, out);
        *out++ = '\n';
    }
    row.length = static_cast<std::size_t>(out - row.chars);
}

char* WriteRecord(const OutputStyle& style, const RecordKind& kind, int64_t seconds, double julianDay,
                  const Cell* cells, char* out, const SkyAltitudes* altitudes) {
    const ZonedTime z = ZonedOf(style, seconds);
    // Settled once for all formats. Altitudes passed in spare the computation, and are ignored
    // when the kind or the style asks for none; the zeros used then are not written.
    const SkyAltitudes sky = !Altitudes(kind, style) ? SkyAltitudes{}
                             : altitudes != nullptr ? *altitudes
                                                    : AltitudesFor(style, seconds);
    if (style.format == Format::Csv) return CsvRecord(style, kind, z, julianDay, cells, sky, out);
    if (style.format == Format::Json) return JsonRecord(style, kind, z, julianDay, cells, sky, out);
    return TableRecord(style, kind, z, cells, sky, out);
}

char* WriteClockTime(const OutputStyle& style, int64_t seconds, char* out) {
    const ZonedTime z = ZonedOf(style, seconds);
    out = PutBareTime(out, z.civil);
    // The table names its zone in the date's title, and follows a time with its offset only
    // where the offset changes (local time).
    if (style.format == Format::Table) return style.local ? PutOffset(out, style, z.offset) : out;
    // For UT nothing follows the time, with iso as well: the Z belongs to whole instants.
    return PutTimeZone(out, style, z.offset);
}

char* WriteClockDate(const OutputStyle& style, int64_t seconds, char* out) {
    // The day is that of the output's clock: 23:30 UT shown at +01:00 takes the next day's date.
    const ZonedTime z = ZonedOf(style, seconds);
    if (!style.iso) return PutDate(out, z.civil);
    // At least four digits, so the year 987 is written 0987.
    out = PutNumber(out, z.civil.year, 4);
    *out++ = '-';
    out = WriteTwoDigits(out, z.civil.month);
    *out++ = '-';
    return WriteTwoDigits(out, z.civil.day);
}

/*
 * Appends SVG markup to a string the caller owns and never goes back over what it wrote, so the
 * calls must come in document order. An SvgTag writes the element's name when it is made, then its
 * attributes one by one, and End or Open finishes the start tag; an attribute after that would
 * land outside it. Numbers pass through PutSvgNumber and texts through PutSvgEscaped, while
 * element and attribute names go out as given. SvgBegin leaves the svg element open for the
 * picture, and SvgEnd closes it.
 */
#include "tools/positions/pictures/svg_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at text[at], or 0 when it is not one (overlong forms,
// surrogates and code points beyond U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    // Plain char may be signed, and a byte of 0x80 or more would then compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(text[at + k]); };
    const uint8_t first = byte(0);
    // The first byte tells the length: 0xE2 gives 3. Below 0xC2 there is none: those are ASCII,
    // which the caller handles itself, continuation bytes, and two leads that could only start
    // overlong forms.
    std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    // Checked before any later byte is read, so a sequence cut off by the end of the text is not
    // read past it.
    if (first > 0xF4 || length == 0 || at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80) return 0;
    const uint8_t second = byte(1);
    if (first == 0xE0 && second < 0xA0) return 0;  // overlong
    if (first == 0xED && second >= 0xA0) return 0;  // surrogate
    if (first == 0xF0 && second < 0x90) return 0;  // overlong
    if (first == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
    return length;
}

}  // namespace

void PutSvgNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // A sign, 309 digits and the point leave 89 places for decimals. Where they do not fit,
    // to_chars fails, the text is taken as empty and "0" is written.
    char digits[400];  // the widest double in fixed notation, and its decimals
    const auto [end, fault] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string_view text(digits, fault == std::errc() ? static_cast<std::size_t>(end - digits) : 0);
    // Zeros go only after a point, so "100" keeps its own. With two decimals 12.5 goes from
    // "12.50" to "12.5", and -0.001 from "-0.00" to "-0", which then becomes "0".
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0') text.remove_suffix(1);
        if (text.back() == '.') text.remove_suffix(1);
    }
    if (text.empty() || text == "-0") text = "0";
    out += text;
}

void PutSvgEscaped(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80) {
            // A bad byte is replaced alone and the scan resumes at the next one: 0xE2 0x82
            // followed by A gives two U+FFFD and the A.
            const std::size_t length = Utf8Length(text, at);
            out += length == 0 ? Replacement : text.substr(at, length);
            at += length == 0 ? 1 : length;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Tabs and line breaks fall in this range too.
                if (byte < 0x20 || byte == 0x7F) {
                    out += Replacement;
                } else {
                    out += c;
                }
        }
        ++at;
    }
}

// The tag keeps a reference to the string, which must outlive it.
SvgTag::SvgTag(std::string& text, std::string_view name) : out(text) {
    out += '<';
    out += name;
}

SvgTag& SvgTag::Number(std::string_view name, double value, int decimals) {
    out += ' ';
    out += name;
    out += "=\"";
    PutSvgNumber(out, value, decimals);
    out += '"';
    return *this;
}

SvgTag& SvgTag::Text(std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    PutSvgEscaped(out, value);
    out += '"';
    return *this;
}

void SvgTag::End() { out += "/>\n"; }
// No line break here, as it would become part of the element's text.
void SvgTag::Open() { out += ">"; }

void SvgClose(std::string& out, std::string_view name) {
    out += "</";
    out += name;
    out += ">\n";
}

void SvgTextAt(std::string& out, double x, double y, std::string_view text, const char* const* attributes,
               std::size_t count) {
    SvgTag tag(out, "text");
    tag.Number("x", x).Number("y", y);
    // Steps by pairs; a last name without a value is left out, and with a count of 0 the null
    // default is not touched.
    for (std::size_t k = 0; k + 1 < count; k += 2) tag.Text(attributes[k], attributes[k + 1]);
    tag.Open();
    PutSvgEscaped(out, text);
    SvgClose(out, "text");
}

void SvgBegin(std::string& out, std::string_view width, std::string_view height, double viewWidth, double viewHeight,
              std::string_view title, std::string_view description) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    SvgTag svg(out, "svg");
    svg.Text("xmlns", "http://www.w3.org/2000/svg").Text("version", "1.1").Text("width", width).Text("height", height);
    // Four numbers make one attribute, so they are joined first: 800 by 600.5 gives "0 0 800
    // 600.5".
    std::string box = "0 0 ";
    PutSvgNumber(box, viewWidth, 3);
    box += ' ';
    PutSvgNumber(box, viewHeight, 3);
    svg.Text("viewBox", box);
    svg.Open();
    out += '\n';
    SvgTag(out, "title").Open();
    PutSvgEscaped(out, title);
    SvgClose(out, "title");
    SvgTag(out, "desc").Open();
    PutSvgEscaped(out, description);
    SvgClose(out, "desc");
}

void SvgEnd(std::string& out) { SvgClose(out, "svg"); }

// xy holds 2 * points values, each x followed by its y.
void PutSvgPoints(std::string& out, const double* xy, std::size_t points, int decimals) {
    for (std::size_t k = 0; k < points; ++k) {
        if (k > 0) out += ' ';
        PutSvgNumber(out, xy[2 * k], decimals);
        out += ',';
        PutSvgNumber(out, xy[2 * k + 1], decimals);
    }
}

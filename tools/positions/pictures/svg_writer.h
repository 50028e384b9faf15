// SVG 1.1 as text, for pictures that a browser shows and a printer prints: elements with their
// attributes, numbers written the same on every machine, and text escaped for XML. Nothing here
// knows what is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Numbers with at most decimals digits after the point, trailing zeros dropped ("12.5", "-3",
// never "-0"), whatever the locale; not-a-number and infinities as 0, which no picture asks for.
void PutSvgNumber(std::string& out, double value, int decimals);
// Text as XML character data or an attribute value in double quotes: & < > " escaped (an
// apostrophe stays one, so that "Jupiter's" reads and is found as typed); control characters
// (which XML 1.0 cannot hold) and bytes that are not UTF-8 each become U+FFFD.
void PutSvgEscaped(std::string& out, std::string_view text);

// One element's start: SvgTag(out, "circle").Number("cx", 3).Number("cy", 4).Text("fill", "red")
// .End() writes <circle cx="3" cy="4" fill="red"/>; Open() instead of End() leaves it open for
// content, to be closed by SvgClose.
struct SvgTag {
    std::string& out;
    SvgTag(std::string& out, std::string_view name);
    SvgTag& Number(std::string_view name, double value, int decimals = 2);
    SvgTag& Text(std::string_view name, std::string_view value);
    void End();
    void Open();
};

void SvgClose(std::string& out, std::string_view name);

// A text element at (x, y) holding text, with the attributes given as name, value pairs in
// attributes ("font-size", "3", "text-anchor", "end"): count names and values.
void SvgTextAt(std::string& out, double x, double y, std::string_view text, const char* const* attributes = nullptr,
               std::size_t count = 0);

// The document's start: the XML declaration and the <svg> element of the SVG 1.1 namespace,
// width and height as given ("210mm", "800"), the user space 0 0 viewWidth viewHeight, and its
// title and description, which a reader or a screen reader shows.
void SvgBegin(std::string& out, std::string_view width, std::string_view height, double viewWidth, double viewHeight,
              std::string_view title, std::string_view description);
void SvgEnd(std::string& out);

// Points as the points attribute of a polyline takes them: "x,y x,y ...".
void PutSvgPoints(std::string& out, const double* xy, std::size_t points, int decimals);

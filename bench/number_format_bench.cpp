// Exact decimal formatters for korvel-positions' numbers: C's "%.*g", std::to_chars in general
// form with a precision, the tool's own writer (tools/positions/decimal_text.h) and the
// formatting libraries Debian packages, each on the tool's own
// numbers (a Julian day with at least 13 digits, then west, north, angle and radius of the four
// moons) at 6 digits (the default) and 17 (--digits 17). Before anything is timed, every
// formatter's text is checked against "%.*g" on the tool's numbers, on chosen edge cases and on
// a million random doubles per digit count; one that differs says so in its label.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#ifdef KORVEL_HAVE_FMT
#include <fmt/compile.h>
#include <fmt/format.h>
#endif
#ifdef KORVEL_HAVE_DOUBLE_CONVERSION
#include <double-conversion/double-conversion.h>
#endif

#include "ephemeris/instant.h"
#include "ephemeris/moon_model.h"
#include "tools/positions/decimal_text.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr int Capacity = 40;  // "-1.2345678901234567e-308" and then some

using Formatter = char* (*)(char* out, double value, int digits);

char* WithPrintf(char* out, double value, int digits) {
    return out + std::snprintf(out, Capacity, "%.*g", digits, value);
}

char* WithToChars(char* out, double value, int digits) {
    return std::to_chars(out, out + Capacity, value, std::chars_format::general, digits).ptr;
}

// korvel-positions' own writer.
char* WithDecimalText(char* out, double value, int digits) { return WriteDecimal(out, value, digits); }

#ifdef KORVEL_HAVE_FMT
char* WithFmt(char* out, double value, int digits) {
    return fmt::format_to(out, "{:.{}g}", value, digits);
}

char* WithFmtCompiled(char* out, double value, int digits) {
    return fmt::format_to(out, FMT_COMPILE("{:.{}g}"), value, digits);
}
#endif

#ifdef KORVEL_HAVE_DOUBLE_CONVERSION
// Set up as "%g": exponent sign always and two exponent digits at least, trailing zeros dropped,
// plain notation from 1e-4 up to the precision.
const double_conversion::DoubleToStringConverter& GStyle() {
    static const double_conversion::DoubleToStringConverter converter(
        double_conversion::DoubleToStringConverter::EMIT_POSITIVE_EXPONENT_SIGN |
            double_conversion::DoubleToStringConverter::NO_TRAILING_ZERO,
        "inf", "nan", 'e', -4, 17, 4, 0, 2);
    return converter;
}

char* WithDoubleConversion(char* out, double value, int digits) {
    double_conversion::StringBuilder builder(out, Capacity);
    GStyle().ToPrecision(value, digits, &builder);
    return out + builder.position();
}
#endif

// The numbers korvel-positions writes for 4096 instants, with the digits each gets.
struct Number {
    double value;
    int digits;
};

std::vector<Number> ToolNumbers(int digits) {
    std::vector<Number> numbers;
    double jd = JulianDayFromDate(1, 1, 1900, 0, 0, 0);
    for (int k = 0; k < 4096; ++k, jd += 26.7182818) {
        ObservationInstant t;
        DateFromJulianDay(jd, t.day, t.month, t.year, t.hour, t.minute, t.second);
        MoonEphemeris e;
        MoonModelDetail detail;
        ComputeMoonPositions(t.day, t.month, t.year, t.hour, t.minute, t.second, e, &detail);
        numbers.push_back({detail.julianDay, digits > 13 ? digits : 13});
        for (int i = 1; i <= 4; ++i) {
            for (double v : {e.westOffset[i], e.northOffset[i], e.orbitAngle[i] * 180.0 / Pi,
                             e.orbitRadius[i]}) {
                numbers.push_back({v, digits});
            }
        }
    }
    return numbers;
}

// Where formatters go wrong: ties that round to even, carries across a power of ten, the switch
// between plain and exponent notation, zeros of both signs, the ends of the range.
std::vector<double> EdgeValues() {
    std::vector<double> values = {0.0, -0.0, 0.5, 0.125, 0.375, 2.5, -2.5, 1e-4, 9.99995e-5,
                                  0.000099999949, 1e-5, 123456.5, 999999.5, 9999995, 1e6, 1e16,
                                  1e17, 1e21, 5e-324, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(), 2451544.5, 359.9999995,
                                  26.3649, -18.1, 0.1, 0.2, 0.3, 1.0 / 3};
    for (int e = -30; e <= 30; ++e) {
        double p = std::pow(10.0, e);
        values.insert(values.end(), {p, -p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    // Exact halves at every position a precision can cut: k + 0.5 scaled by powers of two.
    for (int k = 0; k < 2000; ++k) {
        for (int shift = -20; shift <= 20; shift += 5) values.push_back(std::ldexp(k + 0.5, shift));
    }
    return values;
}

std::vector<double> RandomValues(int count) {
    std::mt19937_64 random(20240615);
    std::vector<double> values;
    while (static_cast<int>(values.size()) < count) {
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

// Empty when the formatter writes what "%.*g" writes for every value, else the first difference
// and how many there are.
std::string Disagreement(Formatter format, int digits) {
    std::vector<Number> numbers = ToolNumbers(digits);
    for (double v : EdgeValues()) numbers.push_back({v, digits});
    for (double v : RandomValues(1000000)) numbers.push_back({v, digits});
    long differing = 0;
    std::string first;
    for (const Number& n : numbers) {
        char expected[Capacity], got[Capacity];
        std::size_t expectedLength = static_cast<std::size_t>(WithPrintf(expected, n.value, n.digits) - expected);
        std::size_t gotLength = static_cast<std::size_t>(format(got, n.value, n.digits) - got);
        if (expectedLength == gotLength && std::memcmp(expected, got, gotLength) == 0) continue;
        if (differing++ == 0) {
            first = std::string(expected, expectedLength) + " written as " + std::string(got, gotLength);
        }
    }
    if (differing == 0) return "";
    return "differs from %.*g on " + std::to_string(differing) + " of " +
           std::to_string(numbers.size()) + " numbers, first " + first;
}

void Run(benchmark::State& state, Formatter format, int digits, const std::string& label) {
    static const std::vector<Number> six = ToolNumbers(6), seventeen = ToolNumbers(17);
    const std::vector<Number>& numbers = digits == 6 ? six : seventeen;
    char text[Capacity * 64];
    std::size_t at = 0;
    for (auto _ : state) {
        char* out = text;
        for (int k = 0; k < 64; ++k) {
            const Number& n = numbers[at++ % numbers.size()];
            out = format(out, n.value, n.digits);
        }
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64);
    state.SetLabel(label.empty() ? "same text as %.*g" : label);
}

void Register(const char* name, Formatter format) {
    for (int digits : {6, 17}) {
        std::string title = std::string("BM_Format/") + name + "/digits:" + std::to_string(digits);
        benchmark::RegisterBenchmark(title.c_str(), Run, format, digits, Disagreement(format, digits));
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register("snprintf", WithPrintf);
    Register("to_chars", WithToChars);
    Register("decimal_text", WithDecimalText);
#ifdef KORVEL_HAVE_FMT
    Register("fmt", WithFmt);
    Register("fmt_compiled", WithFmtCompiled);
#endif
#ifdef KORVEL_HAVE_DOUBLE_CONVERSION
    Register("double_conversion", WithDoubleConversion);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The value is m * 2^e2 with a 53-bit integer m. Its P significant digits are the integer part
// of value * 10^k, for the k that puts the first digit P places before the point, rounded by
// what remains. For the usual magnitudes (k from 0 to 22) that is one 128-bit product shifted
// right by -e2, and the bits shifted out are the exact remainder, so halfway cases are seen as
// such and go to the even neighbour. Values that need more (subnormals, huge or tiny
// magnitudes, infinities, NaN) go to std::to_chars, which writes the same text by its own means.
// Ahead of all that, the tool's usual numbers (up to eight digits in fixed notation) take a
// shorter path: one product in doubles whose single rounding is known not to matter.
#include "tools/positions/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using Wide = unsigned __int128;

constexpr uint64_t TenTo(int n) {
    uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

constexpr uint64_t tenTo[20] = {TenTo(0),  TenTo(1),  TenTo(2),  TenTo(3),  TenTo(4),  TenTo(5),  TenTo(6),
                                TenTo(7),  TenTo(8),  TenTo(9),  TenTo(10), TenTo(11), TenTo(12), TenTo(13),
                                TenTo(14), TenTo(15), TenTo(16), TenTo(17), TenTo(18), TenTo(19)};

constexpr int LargestScale = 22;  // 10^22 * 2^53 < 2^127: the product fits

Wide WideTenTo(int n) { return n < 20 ? Wide(tenTo[n]) : Wide(tenTo[19]) * tenTo[n - 19]; }

// Pairs of digits "00" to "99".
constexpr char pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The eight decimal digits of n (below 10^8) as the bytes of a word, the first digit in the
// lowest byte (as values 0 to 9): split in two halves, each half in two pairs, each pair in two
// digits, all lanes at once, with multiplications that divide exactly in these ranges.
// The writers' inner pieces are taken whole into each writer: called, they cost a tenth more
// of a table's time (the fixed writer's second use had the compiler keep them apart).
[[gnu::always_inline]] inline uint64_t EightDigits(uint32_t n) {
    uint64_t x = (n / 10000) | uint64_t(n % 10000) << 32;
    uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007Full;  // each lane / 100
    x = q | (x - q * 100) << 16;
    q = ((x * 103) >> 10) & 0x000F000F000F000Full;  // each lane / 10
    return q | (x - q * 10) << 8;
}

// Up to 24 characters in three words, the first in the lowest byte of the first word; what
// the text is made of, kept in registers so that it is stored once, in whole words.
struct Chars {
    Wide low;       // characters 0 to 15
    uint64_t high;  // characters 16 to 23
};

// The digits of q (count of them, 1 to 17; q below 10^count), as characters.
[[gnu::always_inline]] inline Chars DigitsOf(uint64_t q, int count) {
    constexpr uint64_t zeros = 0x3030303030303030ull;
    Chars c{};
    if (count <= 8) {
        c.low = (EightDigits(static_cast<uint32_t>(q)) >> (8 * (8 - count))) + zeros;
        c.low |= Wide(zeros) << 64;
        c.high = zeros;
        return c;
    }
    const uint64_t last = EightDigits(static_cast<uint32_t>(q % 100000000));
    const uint64_t first = q / 100000000;  // count - 8 digits, at most 9
    if (count <= 16) {
        const Wide head = EightDigits(static_cast<uint32_t>(first)) >> (8 * (16 - count));
        const Wide digits = head | Wide(last) << (8 * (count - 8));
        c.low = digits + ((Wide(zeros) << 64) | zeros);
        c.high = zeros;
        return c;
    }
    const uint64_t middle = EightDigits(static_cast<uint32_t>(first % 100000000));
    const Wide digits = (first / 100000000) | Wide(middle) << 8 | Wide(last) << 72;
    c.low = digits + ((Wide(zeros) << 64) | zeros);
    c.high = (last >> 56) + zeros;
    return c;
}

// How many decimal digits n (1 or more) has.
int Digits10(uint64_t n) {
    int count = 1;
    while (count < 19 && n >= tenTo[count]) ++count;
    return count;
}

// How many of the count digits are left without the trailing zeros (at least one).
int Kept(uint64_t q, int count) {
    while (count > 1 && q % 10 == 0) {
        q /= 10;
        --count;
    }
    return count;
}

// The same from the characters of up to eight digits (DigitsOf: '0' fills the word past them):
// the last character that is not '0', found without a loop on the digits.
[[gnu::always_inline]] inline int KeptOfCharacters(const Chars& c) {
    constexpr uint64_t low = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
    const uint64_t x = static_cast<uint64_t>(c.low) ^ 0x3030303030303030ull;  // zero where '0'
    const uint64_t nonzero = (((x & low) + low) | x) & high;
    return nonzero == 0 ? 1 : (63 - __builtin_clzll(nonzero)) / 8 + 1;
}

// The characters with '.' put before character at (1 to 16): those from there move up one.
Chars WithPoint(const Chars& c, int at) {
    Chars d;
    if (at == 16) {
        d.low = c.low;
        d.high = '.' | c.high << 8;
        return d;
    }
    const Wide below = (Wide(1) << (8 * at)) - 1;
    d.low = (c.low & below) | Wide('.') << (8 * at) | (at < 15 ? (c.low << 8) & ~(below << 8 | below) : 0);
    d.high = static_cast<uint64_t>(c.low >> 120) | c.high << 8;
    return d;
}

char* Store(char* out, const Chars& c) {
    std::memcpy(out, &c.low, 16);
    std::memcpy(out + 16, &c.high, 8);
    return out;
}

char* Fallback(char* out, double value, int digits) {
    return std::to_chars(out, out + DecimalTextCapacity, value, std::chars_format::general, digits).ptr;
}

// What was cut off below the last digit kept.
enum Rest { Nothing, BelowHalf, Half, AboveHalf };

Rest RestOf(Wide remainder, Wide half) {
    if (remainder == 0) return Nothing;
    if (remainder < half) return BelowHalf;
    return remainder == half ? Half : AboveHalf;
}

// The significant digits of the value, not yet rounded: the integer part of m * 2^e2 * 10^k
// (k below zero divides) and what was cut. False where this path does not reach.
bool Truncated(uint64_t m, int e2, int k, uint64_t& q, Rest& rest) {
    if (k >= 0) {
        if (k > LargestScale) return false;
        const Wide product = Wide(m) * WideTenTo(k);
        if (e2 >= 0) {
            // An integer of at least 16 digits asked for with 16 or 17: nothing is cut.
            if (e2 > 10) return false;
            q = static_cast<uint64_t>(product << e2);
            rest = Nothing;
            return true;
        }
        const int shift = -e2;
        if (shift >= 128) return false;
        q = static_cast<uint64_t>(product >> shift);
        rest = RestOf(product & ((Wide(1) << shift) - 1), Wide(1) << (shift - 1));
        return true;
    }
    // More integer digits than significant ones: the integer part divided by 10^-k.
    const int cut = -k;
    if (cut > 19) return false;
    uint64_t integer = m;
    bool fraction = false;
    if (e2 >= 0) {
        if (e2 > 10) return false;
        integer = m << e2;
    } else {
        if (-e2 > 52) return false;
        integer = m >> -e2;
        fraction = (m & ((uint64_t(1) << -e2) - 1)) != 0;
    }
    const uint64_t divisor = tenTo[cut];
    q = integer / divisor;
    const uint64_t remainder = integer % divisor;
    rest = RestOf(Wide(remainder) * 2 + fraction, divisor);
    return true;
}

// The significant digits of the usual magnitudes (10^k from 1 to 10^22, a fraction cut off),
// rounded half to even, with the exponent put right where its estimate was one short: without a
// branch on what was cut, which for the tool's numbers is anything at random. False where the
// general path must do it.
[[gnu::always_inline]] inline bool RoundedUsual(uint64_t m, int e2, int digits, int& exponent, uint64_t& q) {
    const int k = digits - 1 - exponent;
    if (k < 0 || k > LargestScale || e2 >= 0 || e2 <= -128) return false;
    const Wide product = Wide(m) * WideTenTo(k);
    const int shift = -e2;
    const Wide rest = product & ((Wide(1) << shift) - 1), half = Wide(1) << (shift - 1);
    const uint64_t whole = static_cast<uint64_t>(product >> shift);
    // With the exponent one more, one digit fewer: the last one joins what was cut.
    const bool over = whole >= tenTo[digits];
    const uint64_t tens = whole / 10;
    const unsigned cut = static_cast<unsigned>(whole - tens * 10);
    q = over ? tens : whole;
    const bool restless = rest == 0;
    const bool above = over ? (cut > 5) | ((cut == 5) & !restless) : rest > half;
    const bool tie = over ? (cut == 5) & restless : rest == half;
    q += above | (tie & ((q & 1) != 0));
    exponent += over;
    return true;
}

// Every other magnitude the exact path reaches (exponents of 10 below zero or above 22, integers):
// the digits cut off, then rounded by what was cut.
bool RoundedGeneral(uint64_t m, int e2, int digits, int& exponent, uint64_t& q) {
    Rest rest = Nothing;
    if (!Truncated(m, e2, digits - 1 - exponent, q, rest)) return false;
    const uint64_t limit = tenTo[digits];
    if (q >= limit) {
        // The exponent was one more: one digit fewer, the cut digit joins the rest.
        const unsigned cut = static_cast<unsigned>(q % 10);
        q /= 10;
        ++exponent;
        if (cut == 0) {
            rest = rest == Nothing ? Nothing : BelowHalf;
        } else {
            rest = cut < 5 ? BelowHalf : cut > 5 ? AboveHalf : rest == Nothing ? Half : AboveHalf;
        }
    }
    q += rest == AboveHalf || (rest == Half && (q & 1) != 0);
    return true;
}

}  // namespace

char* WriteTwoDigits(char* out, unsigned value) {
    std::memcpy(out, pairs + 2 * value, 2);
    return out + 2;
}

namespace {

// Any double at any digits, exactly: the integer paths above.
[[gnu::noinline]] char* WriteAnyDecimal(char* out, double value, int digits) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int field = static_cast<int>(bits >> 52 & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    const bool negative = (bits >> 63) != 0;
    if (field == 0 && fraction == 0) {
        if (negative) *out++ = '-';
        *out++ = '0';
        return out;
    }
    if (field == 0 || field == 0x7ff || digits < 1 || digits > 17) return Fallback(out, value, digits);
    const uint64_t m = fraction | uint64_t(1) << 52;
    const int e2 = field - 1075;
    // floor(log10(2^(e2 + 52))): the decimal exponent, or one below it.
    int exponent = ((e2 + 52) * 78913) >> 18;
    uint64_t q = 0;
    const uint64_t limit = tenTo[digits];
    if (!RoundedUsual(m, e2, digits, exponent, q) && !RoundedGeneral(m, e2, digits, exponent, q))
        return Fallback(out, value, digits);
    if (q == limit) {
        q /= 10;
        ++exponent;
    }
    if (q >= limit || q < tenTo[digits - 1]) return Fallback(out, value, digits);

    // The digits as characters in registers, the point put in among them there, and the
    // whole stored at once: cheaper than placing pieces of the exact lengths.
    const Chars digitText = DigitsOf(q, digits);
    const int kept = digits <= 8 ? KeptOfCharacters(digitText) : Kept(q, digits);
    *out = '-';
    out += negative;
    if (exponent < -4 || exponent >= digits) {
        Store(out, WithPoint(digitText, 1));
        out += kept > 1 ? kept + 1 : 1;
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        if (size >= 100) *out++ = static_cast<char>('0' + size / 100);
        std::memcpy(out, pairs + 2 * (size % 100), 2);
        return out + 2;
    }
    if (exponent >= 0) {
        // The integer digits whole, zeros included; the fraction without its trailing zeros.
        const int whole = exponent + 1;
        if (kept <= whole) return Store(out, digitText) + whole;
        return Store(out, WithPoint(digitText, whole)) + kept + 1;
    }
    const int zeros = -exponent - 1;  // 0 to 3
    std::memcpy(out, "0.000", 5);
    return Store(out + 2 + zeros, digitText) + kept;
}

// 10^k for k from 1 to digits + 4 (12) below, and 10^digits.
constexpr double powersOfTen[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The digits of a number in fixed notation at up to eight digits, from 10^-4 to below
// 10^(digits - 1), found by one multiplication in doubles: 10^k is exact, so the product is
// the exact value rounded once, and that rounding never carries it across a half it could land
// on (every half of an integer below 2^52 is a double). Only a product that is exactly such a
// half leaves the side unknown; that one goes to the exact path. Both exponents the estimate
// allows are tried at once, without a branch on which it was, and the product is rounded to
// an integer by adding 2^52, whose last bit is a unit: the integer is then the low bits of the
// sum. False where the exact path must write the number.
[[gnu::always_inline]] inline bool ShortDigits(double magnitude, uint64_t bits, int digits, int& exponent,
                                               uint32_t& q) {
    constexpr double unitLast = 0x1p52;
    exponent = ((static_cast<int>(bits >> 52 & 0x7ff) - 1023) * 78913) >> 18;
    const int k = digits - 1 - exponent;  // 1 to digits + 4
    const double guessed = magnitude * powersOfTen[k], oneMore = magnitude * powersOfTen[k - 1];
    const bool over = guessed >= powersOfTen[digits];
    const double scaled = over ? oneMore : guessed;
    const double sum = scaled + unitLast;
    if (std::fabs(scaled - (sum - unitLast)) == 0.5) return false;
    uint64_t sumBits = 0;
    std::memcpy(&sumBits, &sum, sizeof sumBits);
    q = static_cast<uint32_t>(sumBits);  // 2^52's own bits are zero below bit 52
    exponent += over;
    // Rounded up to the next power of ten: one digit fewer, the exponent one more. Rare: a
    // branch, off the number's chain when foreseen.
    if (q == tenTo[digits]) [[unlikely]] {
        q = static_cast<uint32_t>(tenTo[digits - 1]);
        ++exponent;
    }
    return true;
}

// The three characters of each of 0 to 999, leading zeros included, the first in the lowest
// byte, and in the fourth byte how many of them are left without the trailing zeros (0 for 0).
struct ThreeDigitTable {
    uint32_t entry[1000];
};

constexpr ThreeDigitTable MakeThreeDigits() {
    ThreeDigitTable t{};
    for (uint32_t n = 0; n < 1000; ++n) {
        const uint32_t kept = n == 0 ? 0 : n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
        t.entry[n] = ('0' + n / 100) | ('0' + n / 10 % 10) << 8 | ('0' + n % 10) << 16 | kept << 24;
    }
    return t;
}

constexpr ThreeDigitTable threeDigits = MakeThreeDigits();

// Six digits (the tool's default) as two halves read from the table: a shorter chain of
// dependent steps than the eight-digit split, in a third of its instructions.
[[gnu::always_inline]] inline uint64_t SixDigitText(uint32_t q, int& kept) {
    const uint32_t high = q / 1000, low = q - high * 1000;
    const uint32_t h = threeDigits.entry[high], l = threeDigits.entry[low];
    const int lowKept = static_cast<int>(l >> 24);
    kept = lowKept != 0 ? 3 + lowKept : static_cast<int>(h >> 24);
    return (h & 0xFFFFFF) | uint64_t(l & 0xFFFFFF) << 24 | uint64_t(0x3030) << 48;
}

}  // namespace

// The tool's numbers are nearly all of six digits in fixed notation: a path of their own, with
// everything else passed on whole to the general writer.
char* WriteDecimal(char* out, double value, int digits) {
    const double magnitude = std::fabs(value);
    if (!(digits >= 1 && digits <= 8 && magnitude >= 1e-4 && magnitude < powersOfTen[digits - 1]))
        return WriteAnyDecimal(out, value, digits);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    int exponent = 0;
    uint32_t q = 0;
    if (!ShortDigits(magnitude, bits, digits, exponent, q)) return WriteAnyDecimal(out, value, digits);
    int kept = 0;
    uint64_t text = 0;
    if (digits == 6) {
        text = SixDigitText(q, kept);
    } else {
        text = (EightDigits(q) >> (8 * (8 - digits))) + 0x3030303030303030ull;
        kept = KeptOfCharacters(Chars{text, 0});
    }
    *out = '-';
    out += bits >> 63;
    if (exponent < 0) {
        std::memcpy(out, "0.000", 5);
        std::memcpy(out + 1 - exponent, &text, 8);
        return out + 1 - exponent + kept;
    }
    const int whole = exponent + 1;
    if (kept <= whole) {
        std::memcpy(out, &text, 8);
        return out + whole;
    }
    // The point before character `whole` (1 to 7); the eighth digit, moved out of the word, after it.
    const uint64_t below = (uint64_t(1) << (8 * whole)) - 1;
    const uint64_t pointed = (text & below) | uint64_t('.') << (8 * whole) | (text & ~below) << 8;
    std::memcpy(out, &pointed, 8);
    out[8] = static_cast<char>(text >> 56);
    return out + kept + 1;
}

char* WriteFixed(char* out, double value, int decimals) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int field = static_cast<int>(bits >> 52 & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    if (field == 0x7ff || !(value < 1e12 && value > -1e12) || decimals < 1 || decimals > 6) {
        return WriteDecimal(out, value, 17);
    }
    // value * 10^decimals = m * 10^decimals * 2^e2 exactly, below 2^53 * 10^6 < 2^73; with
    // e2 >= 0 it is an integer below 10^18.
    const uint64_t m = field == 0 ? fraction : fraction | uint64_t(1) << 52;
    const int e2 = field == 0 ? -1074 : field - 1075;
    const Wide product = Wide(m) * tenTo[decimals];
    uint64_t q = 0;
    if (e2 >= 0) {
        q = static_cast<uint64_t>(product << e2);
    } else if (-e2 < 128) {
        const int shift = -e2;
        q = static_cast<uint64_t>(product >> shift);
        const Rest rest = RestOf(product & ((Wide(1) << shift) - 1), Wide(1) << (shift - 1));
        q += rest == AboveHalf || (rest == Half && (q & 1) != 0);
    }
    if ((bits >> 63) != 0) *out++ = '-';
    const uint64_t scale = tenTo[decimals];
    const uint64_t whole = q / scale;
    const int wholeDigits = whole == 0 ? 1 : Digits10(whole);
    Store(out, DigitsOf(whole, wholeDigits));
    out += wholeDigits;
    *out++ = '.';
    Store(out, DigitsOf(q % scale, decimals));
    return out + decimals;
}

namespace {

// "0" in place of an angle's text from out to end: the same direction as 360 and -0.
char* ZeroAngle(char* out) {
    *out = '0';
    return out + 1;
}

bool RoundsToZeroOr360(const char* text, std::size_t length) {
    return (length == 3 && std::memcmp(text, "360", 3) == 0) || (length == 2 && std::memcmp(text, "-0", 2) == 0);
}

}  // namespace

// Below these (and from 0.0001 up) an angle's significant digits are fixed notation below 360
// whatever the rounding: the half of the last digit's unit short of 10^digits, or of 360,
// with a tenth of it to spare.
constexpr double FixedBelow(int digits) {
    double unit = 1;
    for (int k = digits; k < 3; ++k) unit *= 10;
    for (int k = 3; k < digits; ++k) unit /= 10;
    const double top = digits == 1 ? 10 : digits == 2 ? 100 : 360;
    return top - 0.6 * unit;
}

constexpr double fixedBelow[18] = {0,
                                   FixedBelow(1),  FixedBelow(2),  FixedBelow(3),  FixedBelow(4),  FixedBelow(5),
                                   FixedBelow(6),  FixedBelow(7),  FixedBelow(8),  FixedBelow(9),  FixedBelow(10),
                                   FixedBelow(11), FixedBelow(12), FixedBelow(13), FixedBelow(14), FixedBelow(15),
                                   FixedBelow(16), FixedBelow(17)};

char* WriteAngle(char* out, double degrees, int digits) {
    if (digits >= 1 && digits <= 17 && degrees >= 1e-4 && degrees < fixedBelow[digits]) {
        return WriteDecimal(out, degrees, digits);
    }
    char* end = WriteDecimal(out, degrees, digits);
    const std::size_t length = static_cast<std::size_t>(end - out);
    const char* e = static_cast<const char*>(std::memchr(out, 'e', length));
    if (e == nullptr) return RoundsToZeroOr360(out, length) ? ZeroAngle(out) : end;
    if (!(degrees < 1e6 && degrees > -1e6)) return end;
    // The exponent as written ("e-05", "e+02"): the decimals that keep digits significant
    // digits, within whole degrees and digits + 3 decimals.
    int exponent = 0;
    for (const char* c = e + 2; c < end; ++c) exponent = exponent * 10 + (*c - '0');
    if (e[1] == '-') exponent = -exponent;
    int decimals = digits - 1 - exponent;
    if (decimals < 0) decimals = 0;
    if (decimals > digits + 3) decimals = digits + 3;
    // Below 10^6 with at most 20 decimals: 29 characters at most, within the room.
    end = std::to_chars(out, out + DecimalTextCapacity, degrees, std::chars_format::fixed, decimals).ptr;
    if (decimals > 0) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    return RoundsToZeroOr360(out, static_cast<std::size_t>(end - out)) ? ZeroAngle(out) : end;
}

char* WriteFixedAngle(char* out, double degrees, int decimals) {
    char* end = WriteFixed(out, degrees, decimals);
    const std::size_t length = static_cast<std::size_t>(end - out);
    const bool full = length == static_cast<std::size_t>(decimals) + 4 && std::memcmp(out, "360.", 4) == 0;
    bool negativeZero = out[0] == '-';
    for (const char* c = out + 1; negativeZero && c < end; ++c) negativeZero = *c == '0' || *c == '.';
    if (!full && !negativeZero) return end;
    std::memcpy(out, "0.", 2);
    std::memset(out + 2, '0', static_cast<std::size_t>(decimals));
    return out + 2 + decimals;
}

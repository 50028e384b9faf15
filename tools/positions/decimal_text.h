// Doubles as decimal text with a given number of significant digits: exactly the characters
// C's printf("%.*g") writes in the C locale (and std::to_chars in general form with that
// precision), about twice as fast as either for the numbers korvel-positions writes.
//
// The rule: `digits` significant digits, rounded half to even on the exact binary value;
// trailing zeros and a bare decimal point dropped; exponent form ("1.23457e-05", the exponent
// signed and of two digits at least) when the decimal exponent after rounding is below -4 or
// not below `digits`; "-0" for negative zero.
#pragma once

// The room the writer needs at out: the longest text is "-1.2345678901234567e-308" (24), and
// the writer may set characters past the end of the text it returns, up to this many.
inline constexpr int DecimalTextCapacity = 48;

// Writes value with digits (1 to 17) significant digits at out and returns the end. out must
// have DecimalTextCapacity characters of room; no terminating NUL is written.
char* WriteDecimal(char* out, double value, int digits);

// Writes value with exactly `decimals` (1 to 6) digits after the point: the characters of
// printf("%.*f") in the C locale, rounded half to even on the exact binary value, a minus sign
// wherever the value is negative ("-0.000" for a small negative one). A value of 10^12 or
// more in size, an infinity or NaN is written as WriteDecimal writes it at 17 digits. Needs the
// same room as WriteDecimal.
char* WriteFixed(char* out, double value, int decimals);

// Writes an angle of 0 to 360 degrees with digits significant digits as WriteDecimal does
// wherever that gives fixed notation within the circle, and else still in fixed notation and
// within it: never coarser than whole degrees (350.8 at one digit is 351, not 4e+02), never
// finer than digits + 3 decimals, the most WriteDecimal writes below 0.001 (so an angle below
// 0.0001 goes on to 0.00001234 at six digits, not 1.234e-05), and an angle that rounds to 360
// (359.96 at three digits) or to -0 is 0, the same direction. A value of 10^6 or more in size,
// which is no angle, an infinity or NaN is written as WriteDecimal writes it. Needs the same
// room as WriteDecimal.
char* WriteAngle(char* out, double degrees, int digits);

// The same with exactly `decimals` (1 to 6) decimals, as WriteFixed writes them: 359.9996 at
// three decimals is 0.000, not 360.000, and -0.000 is 0.000.
char* WriteFixedAngle(char* out, double degrees, int decimals);

// Writes value (0 to 99) as two digits, a leading zero included, and returns the end.
char* WriteTwoDigits(char* out, unsigned value);

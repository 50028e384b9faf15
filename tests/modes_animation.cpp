// The animation step: carries of seconds, minutes, hours, days, months and years.
#include "modes/animation.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    const char* what;
    ObservationInstant from;
    uint16_t hours, minutes, seconds;
    ObservationInstant to;
};

// ObservationInstant is {day, month, year, hour, minute, second}.
const StepCase kStepCases[] = {
    {"seconds carry into minutes", {1, 1, 2000, 10, 20, 50}, 0, 0, 15, {1, 1, 2000, 10, 21, 5}},
    {"minutes carry into hours", {1, 1, 2000, 10, 50, 0}, 0, 10, 0, {1, 1, 2000, 11, 0, 0}},
    {"a chain of carries from the seconds", {1, 1, 2000, 23, 59, 59}, 0, 0, 1, {2, 1, 2000, 0, 0, 0}},
    {"the largest step", {15, 6, 2000, 0, 0, 1}, 23, 59, 59, {16, 6, 2000, 0, 0, 0}},
    {"year end", {31, 12, 1999, 23, 30, 0}, 1, 0, 0, {1, 1, 2000, 0, 30, 0}},
    {"31 January", {31, 1, 1995, 23, 0, 0}, 1, 0, 0, {1, 2, 1995, 0, 0, 0}},
    {"28 February, common year", {28, 2, 1995, 23, 0, 0}, 1, 0, 0, {1, 3, 1995, 0, 0, 0}},
    {"28 February, leap year", {28, 2, 1996, 23, 0, 0}, 1, 0, 0, {29, 2, 1996, 0, 0, 0}},
    {"29 February, leap year", {29, 2, 1996, 23, 0, 0}, 1, 0, 0, {1, 3, 1996, 0, 0, 0}},
    {"2000 is a leap year", {28, 2, 2000, 12, 0, 0}, 12, 0, 0, {29, 2, 2000, 0, 0, 0}},
    {"1900 is not a leap year", {28, 2, 1900, 12, 0, 0}, 12, 0, 0, {1, 3, 1900, 0, 0, 0}},
    {"31 March", {31, 3, 1995, 23, 0, 0}, 1, 0, 0, {1, 4, 1995, 0, 0, 0}},
    {"30 April", {30, 4, 1995, 23, 0, 0}, 1, 0, 0, {1, 5, 1995, 0, 0, 0}},
    {"31 May", {31, 5, 1995, 23, 0, 0}, 1, 0, 0, {1, 6, 1995, 0, 0, 0}},
    {"30 June", {30, 6, 1995, 23, 0, 0}, 1, 0, 0, {1, 7, 1995, 0, 0, 0}},
    {"31 July", {31, 7, 1995, 23, 0, 0}, 1, 0, 0, {1, 8, 1995, 0, 0, 0}},
    {"31 August", {31, 8, 1995, 23, 0, 0}, 1, 0, 0, {1, 9, 1995, 0, 0, 0}},
    {"30 September", {30, 9, 1995, 23, 0, 0}, 1, 0, 0, {1, 10, 1995, 0, 0, 0}},
    {"31 October", {31, 10, 1995, 23, 0, 0}, 1, 0, 0, {1, 11, 1995, 0, 0, 0}},
    {"30 November", {30, 11, 1995, 23, 0, 0}, 1, 0, 0, {1, 12, 1995, 0, 0, 0}},
    {"30 April stays in April before the day ends", {30, 4, 1995, 22, 0, 0}, 1, 0, 0, {30, 4, 1995, 23, 0, 0}},
    {"30 January is not a month end", {30, 1, 1995, 23, 0, 0}, 1, 0, 0, {31, 1, 1995, 0, 0, 0}},
    {"zero step changes nothing", {5, 5, 2005, 5, 5, 5}, 0, 0, 0, {5, 5, 2005, 5, 5, 5}},
};

TEST(AdvanceInstant, CarriesAsTheCalendarRequires) {
    for (const StepCase& c : kStepCases) {
        ObservationInstant t = c.from;
        AdvanceInstant(t, c.hours, c.minutes, c.seconds);
        EXPECT_EQ(t.day, c.to.day) << c.what;
        EXPECT_EQ(t.month, c.to.month) << c.what;
        EXPECT_EQ(t.year, c.to.year) << c.what;
        EXPECT_EQ(t.hour, c.to.hour) << c.what;
        EXPECT_EQ(t.minute, c.to.minute) << c.what;
        EXPECT_EQ(t.second, c.to.second) << c.what;
    }
}

}  // namespace

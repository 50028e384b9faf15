// Comparing a clock reading field by field, so that a failure names the field.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"

inline void ExpectReading(const ClockReading& got, const ClockReading& want, const std::string& what) {
    EXPECT_EQ(got.year, want.year) << what;
    EXPECT_EQ(got.month, want.month) << what;
    EXPECT_EQ(got.day, want.day) << what;
    EXPECT_EQ(got.dayOfWeek, want.dayOfWeek) << what;
    EXPECT_EQ(got.hour, want.hour) << what;
    EXPECT_EQ(got.minute, want.minute) << what;
    EXPECT_EQ(got.second, want.second) << what;
    EXPECT_EQ(got.hundredths, want.hundredths) << what;
}

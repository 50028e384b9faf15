// The title screen's description lines as the screen must show them, written out here rather
// than taken from the program so that the tests check its text, not repeat it.
#pragma once

inline constexpr const char* kTitleDescriptionLines[] = {
    "This program simulates the four main satellites of ",
    "Jupiter, by providing a graphic representation and ",
    "numeric data on their positions relative to Jupiter. ",
    "The program also displays both transits and",
    "occultations of the satellites. It does not, however,",
    "provide predictions of shadow transits and eclipses",
    "caused by Jupiter's shadow. The program is also ",
    "capable of calculating and displaying satellite tracks",
    "for a specified number of days.",
};

// The view at one instant, as a planetarium program draws the eyepiece's: above, Jupiter and
// the moons it has out, to one scale (the moons drawn larger where they would be too small to
// see); below, the disk enlarged with everything on it or near it to scale: the disk flattened
// and turned by its pole's position angle, the moons as disks, the shadows that fall on it,
// eclipsed and occulted moons marked as such. North and east as the chosen instrument shows
// them; the moons named; the instant, the orientation and the theory written under it.
//
// The user units are pixels: the picture is options.skyWidth wide. Its two panels' frames carry
// the ids "system" and "enlarged".
#pragma once

#include <string>

#include "tools/positions/command_line.h"

std::string SkySvg(const Options& options);

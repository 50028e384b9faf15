// The four contacts observers time, for a transit, an occultation and an eclipse: the moon's disk
// against Jupiter's outline as the Earth sees it, and against the penumbra and the umbra of its
// shadow. Computed only when asked for: they cost as much again as the phenomena.
//
// The geometry, in the true frame (not the stretched one of the phenomena, where distances are
// off by up to 7 %):
// - Jupiter's outline as seen from the Earth is the ellipse of semi-axes Re along the projected
//   equator and Rp' = sqrt(Rp^2 + (Re^2 - Rp^2) sin^2 D) along the projected pole, D the Earth's
//   latitude over Jupiter's equator. The moon stands at its offsets on the sky, in km at Jupiter's
//   distance, and its disk's radius is its mean radius brought to that distance.
// - The shadow of the Sun's centre crosses the plane through Jupiter's centre across the sunlight
//   in the same kind of ellipse, with the Sun's latitude for D: the outline the Sun's centre sees.
//   A point beyond Jupiter at distance L along the sunlight sees the Sun as a disk that the lines
//   to it carry onto that plane as a circle of radius Rsun L / (Ds + L) (Ds the Sun's distance)
//   about where the line to the Sun's centre crosses it. The point is in the penumbra while that
//   circle overlaps the ellipse, in the umbra while it lies wholly inside: where the distance of
//   its centre from the ellipse is less than the circle's radius, and less than minus it. Brought
//   back to the moon's distance, a moon's disk reaches into the penumbra while its centre's
//   distance from the shadow of the Sun's centre is less than Rsun L / Ds plus its radius, and
//   lies wholly in the umbra while it is less than minus that.
// - Each condition is a distance from the outline less (or plus) a radius, km, with the moon's
//   depth (or its place along the sunlight) for the side: a margin that changes no faster than
//   the phenomena's bound, so its calm is counted the same way.
// What this leaves out, and what it costs:
// - The outline of the spheroid is taken where a parallel view would see it: the view from the
//   Earth's distance, or from the Sun's centre, differs from it by (Re / distance)^2 of Re
//   (metres), and the Sun's disk sees it from directions within 1e-3 rad of its centre's, which
//   moves its polar reach by under 0.6 km: under a tenth of a second of the moons' motion.
// - The moons are spheres of their mean radii: Io's three axes differ from its mean by up to 8 km,
//   half a second of its motion at a contact; the others' by less.
// - Jupiter's edge is that of its spheroid of 1 bar: its upper atmosphere, which absorbs and bends
//   the sunlight that grazes it, is left out, as in the geometric contacts almanacs give. The
//   Sun's disk is uniform: its limb darkening changes how the light fades, not when it starts.
// - The distances come from EllipseDistance (ellipse_distance.h), to 1e-9 km.
#pragma once

#include "ephemeris/moon_theory.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/moon_phenomena.h"


// What every moon's contacts share at one instant: the two ellipses and the shadow's axes.
struct ContactFrame {
    double skyPolar = 0;     // the outline's semi-axis along the projected pole, as the Earth sees it
    Vec3 shadowAxis;         // the sunlight's direction in Jupiter's frame (aberrated)
    Vec3 shadowEast, shadowNorth;
    double shadowPolar = 0;  // the shadow's section's semi-axis along its projected pole
    double sunDistance = 0;  // km
};
ContactFrame MakeContactFrame(const JupiterView& view);

// A moon's contact margins, km, negative while the contact's condition holds (indexed by
// Contact); each changes by at most rate km per second.
struct ContactMargins {
    double km[ContactCount];
    double limb;    // the moon's centre from the outline as seen, km at Jupiter's distance
    double shadow;  // from the section of the shadow of the Sun's centre, km at the moon's distance
    double rate;
};

// Moon i (1..4) at the places its phenomena were judged from (ComputeMoonPhenomena).
void ComputeMoonContacts(const JupiterView& view, const ContactFrame& frame, int moon, const MoonPlaces& places,
                         MoonContacts& out, ContactMargins* margins = nullptr);

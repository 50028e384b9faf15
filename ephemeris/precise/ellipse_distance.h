// The distance from a point to an ellipse, for the contacts: Jupiter's outline as the Earth sees
// it and the section of the shadow of the Sun's centre are ellipses of semi-axes Re and an
// apparent polar radius, and a moon's disk touches either where its centre's distance from it is
// its radius.
#pragma once

#include <cmath>

// The signed distance from (x, y) to the ellipse x^2 / a^2 + y^2 / b^2 = 1 (a >= b > 0), negative
// inside, except that it stays at -depth where the point lies deeper than that: a function whose
// value changes by no more than the point moves. The depth must leave the centre's neighbourhood
// out (depth + (a^2 - b^2) / b < b, and depth < 2 b - a): for Jupiter's outlines below 57000 km.
//
// The distance is the largest of x cos t + y sin t - w(t), w(t) = sqrt(a^2 cos^2 t + b^2 sin^2 t),
// over the directions t of the outline's normals (w is the outline's reach along t: every t gives
// a lower bound). Two Newton steps on t find it from the normal a circle would have there: for an
// ellipse as round as these (b / a above 0.9), to 1e-9 km anywhere outside and down to the depth.
// Deeper, near the centre, several normals meet and the nearest outline point is no longer the
// one they would find; the depth keeps the steps away from there.
inline double EllipseDistance(double x, double y, double a, double b, double depth) {
    const double px = std::fabs(x), py = std::fabs(y);
    if (b - std::sqrt(px * px + py * py) >= depth) return -depth;
    const double spread = a * a - b * b;
    // A circle's normal there. The nearest point is (a^2 x / (s + a^2), b^2 y / (s + b^2)) for some
    // s (the form of D. Eberly's notes on the distance from a point to an ellipse, Geometric
    // Tools), and s ~ a b (u - 1) for a circle, u the point's scaled radius.
    const double u = std::sqrt((px / a) * (px / a) + (py / b) * (py / b));
    const double s0 = a * b * (u - 1);
    double c = px / (a * a + s0), s = py / (b * b + s0);
    double k = 1 / std::sqrt(c * c + s * s);
    c = k * c;
    s = k * s;
    for (int step = 0; step < 2; ++step) {
        const double w = std::sqrt(a * a * (c * c) + b * b * (s * s));
        const double slope = (py * c - px * s) + spread * (s * c) / w;
        const double bend = -(px * c + py * s) + spread * (c * c - s * s) / w + (spread * spread) * (s * s) * (c * c) / (w * w * w);
        const double turn = -slope / bend;
        const double nc = c - s * turn, ns = s + c * turn;
        k = 1 / std::sqrt(nc * nc + ns * ns);
        c = k * nc;
        s = k * ns;
    }
    const double distance = (px * c + py * s) - std::sqrt(a * a * (c * c) + b * b * (s * s));
    return distance < -depth ? -depth : distance;  // no number stays none
}

/* The C build of the peer astronomy-engine beside the precise theory: by hand, not in CI, built
 * by bench/peer_c.sh together with the peer's own astronomy.c (never part of the project).
 *
 *   peer_c_driver instant [REPETITIONS]
 *     the peer's like-for-like instant: Jupiter's geocentric vector (light time, aberration)
 *     and the four moons, over the instants precise_bench uses (4096 from 1900-01-01 00:00 UT,
 *     26.7182818 days apart); prints the median ns per instant, then each repetition's
 *   peer_c_driver rows FIRST_DAY DAYS STEP_SECONDS
 *     a table of the four moons as korvel-positions --csv writes it (the date, the time, the
 *     Julian day, the moon, its west and north offsets in Jupiter radii with light time and
 *     perspective, its angle from inferior conjunction and its distance from Jupiter), from
 *     FIRST_DAY (days from J2000, UT) for DAYS days, written with printf to standard output
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "astronomy.h"

static const double Re = 71492.0 / KM_PER_AU; /* Jupiter's equatorial radius, au */

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

static int Compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int Instant(int repetitions) {
    enum { Count = 4096 };
    static astro_time_t times[Count];
    for (int k = 0; k < Count; ++k) times[k] = Astronomy_TimeFromDays(-36524.5 + k * 26.7182818);
    double sink = 0;
    double figures[64];
    if (repetitions < 1 || repetitions > 64) repetitions = 5;
    for (int r = -1; r < repetitions; ++r) {
        long passes = 0;
        const double start = Now();
        double elapsed = 0;
        do {
            for (int k = 0; k < Count; ++k) {
                const astro_vector_t jupiter = Astronomy_GeoVector(BODY_JUPITER, times[k], ABERRATION);
                const astro_jupiter_moons_t moons = Astronomy_JupiterMoons(times[k]);
                sink += jupiter.x + moons.io.x;
            }
            ++passes;
            elapsed = Now() - start;
        } while (elapsed < 5e8);
        if (r >= 0) figures[r] = elapsed / ((double)passes * Count);
    }
    double sorted[64];
    memcpy(sorted, figures, sizeof(double) * (size_t)repetitions);
    qsort(sorted, (size_t)repetitions, sizeof(double), Compare);
    if (!isfinite(sink)) return 1;
    printf("%.1f", sorted[repetitions / 2]);
    for (int r = 0; r < repetitions; ++r) printf(" %.1f", figures[r]);
    printf("\n");
    return 0;
}

static double Dot(astro_vector_t a, astro_vector_t b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

static astro_vector_t Scaled(astro_vector_t a, double k) {
    a.x *= k;
    a.y *= k;
    a.z *= k;
    return a;
}

static astro_vector_t Sum(astro_vector_t a, astro_vector_t b) {
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
    return a;
}

static astro_vector_t Of(astro_state_vector_t s) {
    astro_vector_t v = {ASTRO_SUCCESS, s.x, s.y, s.z, s.t};
    return v;
}

static int Rows(double firstDay, double days, double step) {
    static const char* const names[4] = {"Io", "Europa", "Ganymede", "Callisto"};
    const long count = (long)floor(days * 86400.0 / step) + 1;
    printf("date,time,jd,moon,west,north,angle_deg,radius\n");
    for (long n = 0; n < count; ++n) {
        const double ut = firstDay + (double)n * step / 86400.0;
        const astro_time_t time = Astronomy_TimeFromDays(ut);
        const astro_vector_t jupiter = Astronomy_GeoVector(BODY_JUPITER, time, NO_ABERRATION);
        const double distance = sqrt(Dot(jupiter, jupiter));
        astro_time_t emitted = Astronomy_AddDays(time, -distance / C_AUDAY);
        const astro_jupiter_moons_t moons = Astronomy_JupiterMoons(emitted);
        const astro_axis_t axis = Astronomy_RotationAxis(BODY_JUPITER, &emitted);
        const astro_vector_t sight = Scaled(jupiter, 1 / distance);
        astro_vector_t north = Sum(axis.north, Scaled(sight, -Dot(axis.north, sight)));
        north = Scaled(north, 1 / sqrt(Dot(north, north)));
        const astro_vector_t west = {ASTRO_SUCCESS, sight.y * north.z - sight.z * north.y,
                                     sight.z * north.x - sight.x * north.z, sight.x * north.y - sight.y * north.x, time};
        const astro_vector_t each[4] = {Of(moons.io), Of(moons.europa), Of(moons.ganymede), Of(moons.callisto)};
        astro_utc_t utc = Astronomy_UtcFromTime(time);
        int seconds = (int)floor(utc.second + 0.5);
        if (seconds > 59) seconds = 59; /* the peer's clock a hair before the next minute */
        for (int i = 0; i < 4; ++i) {
            const astro_vector_t seen = Sum(jupiter, each[i]);
            const double depth = Dot(seen, sight);
            const double w = Dot(seen, west) / depth * distance / Re, s = Dot(seen, north) / depth * distance / Re;
            double angle = atan2(Dot(each[i], west), -Dot(each[i], sight)) * 180 / 3.141592653589793;
            if (angle < 0) angle += 360;
            printf("%02d/%02d/%04d,%02d:%02d:%02d,%.6f,%s,%.6g,%.6g,%.6g,%.6g\n", utc.day, utc.month, utc.year, utc.hour,
                   utc.minute, seconds, time.ut + 2451545.0, names[i], w, s, angle, sqrt(Dot(each[i], each[i])) / Re);
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "instant") == 0) return Instant(argc > 2 ? atoi(argv[2]) : 5);
    if (argc == 5 && strcmp(argv[1], "rows") == 0) return Rows(atof(argv[2]), atof(argv[3]), atof(argv[4]));
    fprintf(stderr, "usage: peer_c_driver instant [REPETITIONS] | rows FIRST_DAY DAYS STEP_SECONDS\n");
    return 2;
}

#include "ephemeris/precise/precise_theory.h"

#include <cmath>

#include "ephemeris/civil_days.h"

#include "ephemeris/precise/jupiter_planet.h"
#include "ephemeris/precise/jupiter_view.h"
#include "ephemeris/precise/l12_theory.h"
#include "ephemeris/precise/moon_contacts.h"
#include "ephemeris/precise/moon_phenomena.h"
#include "ephemeris/precise/mutual_geometry.h"

namespace {

constexpr const char* Sources = "the moons' L1.2 series, Jupiter and the Earth from JPL's DE431";

// The series run up to an hour before the instant (Jupiter's light time, at most 53 minutes).
constexpr int64_t LightTimeRoom = 3600;
constexpr uint8_t AllPhenomena = PhenomenonBit(Phenomenon::Transit) | PhenomenonBit(Phenomenon::Occultation) |
                                 PhenomenonBit(Phenomenon::Shadow) | PhenomenonBit(Phenomenon::Eclipse);

double DaysFromEpoch(double ttSeconds) {
    return ttSeconds / SecondsPerDay + (UnixEpochJulianDay - L12EpochJulianDay);
}

// In UT, Delta T may step where one of its polynomials hands over to the next: no calm or bound
// reaches past such a step.
double Steady(int64_t seconds, TimeScale scale) {
    return scale == TimeScale::UT ? static_cast<double>(NextDeltaTStep(seconds) - seconds) : HUGE_VAL;
}

// The sky, and with contacts each moon's contacts too, from the same places. Without calm
// (tables, which print none), the calms are left as the phenomena give them, uncut by Delta T's
// steps.
void Compute(int64_t seconds, uint8_t moons, MoonSky& sky, TimeScale scale, ContactSky* contacts = nullptr,
             bool calm = true) {
    const JupiterView view = ComputeJupiterView(TtSecondsOf(seconds, scale));
    L12State states[5];
    ComputeL12States(view.emittedDays, moons, states);
    sky.julianDay = UnixEpochJulianDay + static_cast<double>(seconds) / SecondsPerDay;
    const PhenomenaFrame frame = MakePhenomenaFrame(view);
    MoonPlaces places[5];
    ComputeMoonsPhenomena(view, frame, moons, states, sky.moon, nullptr, contacts != nullptr ? places : nullptr);
    if (!calm) return;
    const double untilStep = Steady(seconds, scale);
    const ContactFrame contactFrame = contacts != nullptr ? MakeContactFrame(view) : ContactFrame{};
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        for (double& calm : sky.moon[i].calm) calm = std::fmin(calm, untilStep);
        if (contacts == nullptr) continue;
        ComputeMoonContacts(view, contactFrame, i, places[i], contacts->moon[i]);
        for (double& calm : contacts->moon[i].calm) calm = std::fmin(calm, untilStep);
    }
}

void Mutual(int64_t seconds, uint8_t moons, MutualSky& sky, TimeScale scale) {
    const JupiterView view = ComputeJupiterView(TtSecondsOf(seconds, scale));
    L12State states[5];
    ComputeL12States(view.emittedDays, moons, states);
    sky.julianDay = UnixEpochJulianDay + static_cast<double>(seconds) / SecondsPerDay;
    sky.steady = Steady(seconds, scale);
    ComputeMutualGeometry(view, states, moons, sky);
}

void ComputeUt(int64_t seconds, uint8_t moons, MoonSky& sky) { Compute(seconds, moons, sky, TimeScale::UT); }
void ComputeTt(int64_t seconds, uint8_t moons, MoonSky& sky) { Compute(seconds, moons, sky, TimeScale::TT); }
// Instants in small batches, each step for the whole batch before the next: every step of one
// instant waits on the one before (the view on the Earth's place, the series on the light time,
// the phenomena on the series), while the same step of the next instant waits on nothing of it,
// so neighbouring instants' chains of square roots and divisions can overlap, and each step's
// tables stay in the nearest cache across the batch (measured: 4 per cent of a row's instant;
// batches of 4 to 16 alike). Each instant's numbers are those of Compute without calm.
void ComputeMany(const int64_t* seconds, int count, uint8_t moons, MoonSky* skies, TimeScale scale) {
    constexpr int Batch = 8;
    JupiterView views[Batch];
    L12State states[Batch][5];
    for (int first = 0; first < count; first += Batch) {
        const int n = count - first < Batch ? count - first : Batch;
        for (int k = 0; k < n; ++k) views[k] = ComputeJupiterView(TtSecondsOf(seconds[first + k], scale));
        for (int k = 0; k < n; ++k) ComputeL12States(views[k].emittedDays, moons, states[k]);
        for (int k = 0; k < n; ++k) {
            MoonSky& sky = skies[first + k];
            sky.julianDay = UnixEpochJulianDay + static_cast<double>(seconds[first + k]) / SecondsPerDay;
            ComputeMoonsPhenomena(views[k], MakePhenomenaFrame(views[k]), moons, states[k], sky.moon, nullptr, nullptr);
        }
    }
}

void ComputeManyUt(const int64_t* seconds, int count, uint8_t moons, MoonSky* skies) {
    ComputeMany(seconds, count, moons, skies, TimeScale::UT);
}
void ComputeManyTt(const int64_t* seconds, int count, uint8_t moons, MoonSky* skies) {
    ComputeMany(seconds, count, moons, skies, TimeScale::TT);
}
void ContactsUt(int64_t seconds, uint8_t moons, MoonSky& sky, ContactSky& contacts) {
    Compute(seconds, moons, sky, TimeScale::UT, &contacts);
}
void ContactsTt(int64_t seconds, uint8_t moons, MoonSky& sky, ContactSky& contacts) {
    Compute(seconds, moons, sky, TimeScale::TT, &contacts);
}
void MutualUt(int64_t seconds, uint8_t moons, MutualSky& sky) { Mutual(seconds, moons, sky, TimeScale::UT); }
void MutualTt(int64_t seconds, uint8_t moons, MutualSky& sky) { Mutual(seconds, moons, sky, TimeScale::TT); }
void VectorsUt(int64_t seconds, uint8_t moons, MoonVectors& out) {
    ComputePreciseMoonVectors(seconds, TimeScale::UT, moons, out);
}
void VectorsTt(int64_t seconds, uint8_t moons, MoonVectors& out) {
    ComputePreciseMoonVectors(seconds, TimeScale::TT, moons, out);
}
void JupiterUt(int64_t seconds, JupiterDisk& out) { ComputeJupiterDisk(seconds, TimeScale::UT, out); }
void JupiterTt(int64_t seconds, JupiterDisk& out) { ComputeJupiterDisk(seconds, TimeScale::TT, out); }

// The span in TT seconds: every series the instant needs within the corrections' window.
int64_t FirstTtSecond() {
    return static_cast<int64_t>(std::ceil((L12FirstDay() + (L12EpochJulianDay - UnixEpochJulianDay)) * SecondsPerDay)) +
           LightTimeRoom;
}
int64_t LastTtSecond() {
    return static_cast<int64_t>(std::floor((L12LastDay() + (L12EpochJulianDay - UnixEpochJulianDay)) * SecondsPerDay));
}

// The first (or last) UT second whose TT lies within the TT span.
int64_t UtWithin(int64_t ttBound, bool first) {
    int64_t ut = ttBound - static_cast<int64_t>(DeltaTSeconds(ttBound));
    if (first) {
        while (TtSecondsOf(ut, TimeScale::UT) < static_cast<double>(ttBound)) ++ut;
        while (TtSecondsOf(ut - 1, TimeScale::UT) >= static_cast<double>(ttBound)) --ut;
    } else {
        while (TtSecondsOf(ut, TimeScale::UT) > static_cast<double>(ttBound)) --ut;
        while (TtSecondsOf(ut + 1, TimeScale::UT) <= static_cast<double>(ttBound)) ++ut;
    }
    return ut;
}

}  // namespace

const MoonTheory& PreciseTheory(TimeScale scale) {
    static const MoonTheory ut{"precise", AllPhenomena, UtWithin(FirstTtSecond(), true),
                               UtWithin(LastTtSecond(), false), ComputeUt, ComputeManyUt, VectorsUt, Sources, JupiterUt,
                               ContactsUt, MutualUt};
    static const MoonTheory tt{"precise", AllPhenomena, FirstTtSecond(), LastTtSecond(), ComputeTt, ComputeManyTt,
                               VectorsTt, Sources, JupiterTt, ContactsTt, MutualTt};
    return scale == TimeScale::UT ? ut : tt;
}

void ComputePreciseMoonVectors(int64_t seconds, TimeScale scale, uint8_t moons, MoonVectors& out) {
    L12State states[5];
    ComputeL12States(DaysFromEpoch(TtSecondsOf(seconds, scale)), moons, states);
    out.julianDay = UnixEpochJulianDay + static_cast<double>(seconds) / SecondsPerDay;
    for (int i = 1; i <= 4; ++i) {
        if (!(moons & (1u << i))) continue;
        for (int k = 0; k < 3; ++k) out.km[i][k] = states[i].position[k] * KilometresPerAu;
    }
}

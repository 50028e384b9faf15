#include "tools/planets/offset_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Complex = std::complex<double>;

// The multiples the candidates run over: the lunar theories' largest terms stay within these.
constexpr int MaxMultiple = 4;
constexpr int Span[LunarArgumentCount] = {4, 2, 4, 3, 1};

struct Powers {
    Complex p[LunarArgumentCount][2 * MaxMultiple + 1];
    double centuries;
};

void PowersAt(double day, Powers& out) {
    const LunarArgumentValues v = LunarArgumentsAt(day);
    for (int a = 0; a < LunarArgumentCount; ++a) {
        const Complex w = std::polar(1.0, std::remainder(v.angle[a], 2 * std::acos(-1.0)));
        out.p[a][MaxMultiple] = 1;
        for (int m = 1; m <= MaxMultiple; ++m) {
            out.p[a][MaxMultiple + m] = out.p[a][MaxMultiple + m - 1] * w;
            out.p[a][MaxMultiple - m] = std::conj(out.p[a][MaxMultiple + m]);
        }
    }
    out.centuries = day / 36525;
}

Complex ValueOf(const OffsetTerm& t, const Powers& p) {
    Complex w = 1;
    for (int a = 0; a < LunarArgumentCount; ++a)
        if (t.multipliers[a] != 0) w *= p.p[a][MaxMultiple + t.multipliers[a]];
    for (int k = 0; k < t.power; ++k) w *= p.centuries;
    return w;
}

// Every argument the Moon's place gives the offset, as its Cartesian parts take them: in the
// ecliptic plane L' plus a combination with F even, across it a combination with F odd. A
// combination and its negative are one term.
std::vector<OffsetTerm> Candidates() {
    std::vector<OffsetTerm> all;
    for (int l = 0; l <= 1; ++l)
        for (int d = -Span[0]; d <= Span[0]; ++d)
            for (int m = -Span[1]; m <= Span[1]; ++m)
                for (int mp = -Span[2]; mp <= Span[2]; ++mp)
                    for (int f = -Span[3]; f <= Span[3]; ++f) {
                        const bool odd = (f % 2) != 0;
                        if (l == 1 ? odd : !odd) continue;
                        // The Sun's perihelion, L' - D - M, stands nearly still: L' + a and the
                        // negative of L' + a' with a + a' = -2 D - 2 M are the same term but
                        // for its slow turn, and fitting both would only trade huge opposite
                        // coefficients. The one of smaller multiples is kept.
                        if (l == 1) {
                            const int mirror[4] = {-2 - d, -2 - m, -mp, -f};
                            const int self[4] = {d, m, mp, f};
                            const int sizeMirror = std::abs(mirror[0]) + std::abs(mirror[1]) + std::abs(mirror[2]) + std::abs(mirror[3]);
                            const int sizeSelf = std::abs(d) + std::abs(m) + std::abs(mp) + std::abs(f);
                            if (sizeMirror < sizeSelf ||
                                (sizeMirror == sizeSelf && std::lexicographical_compare(mirror, mirror + 4, self, self + 4)))
                                continue;
                        }
                        if (l == 0) {
                            // Only one of a combination and its negative.
                            const int key[4] = {f, d, mp, m};
                            int sign = 0;
                            for (int v : key)
                                if (sign == 0 && v != 0) sign = v > 0 ? 1 : -1;
                            if (sign <= 0) continue;
                        }
                        OffsetTerm t;
                        t.multipliers[Elongation] = d;
                        t.multipliers[SunAnomaly] = m;
                        t.multipliers[MoonAnomaly] = mp;
                        t.multipliers[LatitudeArgument] = f;
                        t.multipliers[MeanLongitude] = l;
                        all.push_back(t);
                    }
    return all;
}

bool SameArgument(const OffsetTerm& a, const OffsetTerm& b) {
    return a.power == b.power && std::equal(a.multipliers, a.multipliers + LunarArgumentCount, b.multipliers);
}

template <typename Work>
void InThreads(int threads, size_t count, Work work) {
    std::vector<std::thread> pool;
    for (int k = 0; k < threads; ++k)
        pool.emplace_back([=, &work] { work(count * k / threads, count * (k + 1) / threads, k); });
    for (auto& t : pool) t.join();
}

// Each candidate's projection on the residuals: twice the mean of residual times cos and sin,
// nearly its coefficients where the samples are many and the terms' frequencies apart.
void Screen(const OffsetSamples& samples, const std::vector<double>& residual, std::vector<OffsetTerm>& candidates,
            int threads) {
    const size_t n = samples.days.size();
    InThreads(threads, candidates.size(), [&](size_t first, size_t last, int) {
        Powers p;
        std::vector<double> sums((last - first) * 6, 0.0);
        for (size_t s = 0; s < n; ++s) {
            PowersAt(samples.days[s], p);
            const double* r = &residual[3 * s];
            for (size_t c = first; c < last; ++c) {
                const Complex w = ValueOf(candidates[c], p);
                double* sum = &sums[(c - first) * 6];
                for (int axis = 0; axis < 3; ++axis) {
                    sum[axis] += r[axis] * w.real();
                    sum[3 + axis] += r[axis] * w.imag();
                }
            }
        }
        for (size_t c = first; c < last; ++c)
            for (int axis = 0; axis < 3; ++axis) {
                candidates[c].cosine[axis] = 2 * sums[(c - first) * 6 + axis] / n;
                candidates[c].sine[axis] = 2 * sums[(c - first) * 6 + 3 + axis] / n;
            }
    });
}

// Cholesky on the normal equations, three right-hand sides.
bool Solve(std::vector<double>& a, std::vector<double>& b, int k) {
    for (int j = 0; j < k; ++j) {
        double d = a[j * k + j];
        for (int p = 0; p < j; ++p) d -= a[j * k + p] * a[j * k + p];
        if (!(d > 0)) return false;
        d = std::sqrt(d);
        a[j * k + j] = d;
        for (int i = j + 1; i < k; ++i) {
            double v = a[i * k + j];
            for (int p = 0; p < j; ++p) v -= a[i * k + p] * a[j * k + p];
            a[i * k + j] = v / d;
        }
    }
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < k; ++i) {
            double v = b[i * 3 + c];
            for (int p = 0; p < i; ++p) v -= a[i * k + p] * b[p * 3 + c];
            b[i * 3 + c] = v / a[i * k + i];
        }
        for (int i = k - 1; i >= 0; --i) {
            double v = b[i * 3 + c];
            for (int p = i + 1; p < k; ++p) v -= a[p * k + i] * b[p * 3 + c];
            b[i * 3 + c] = v / a[i * k + i];
        }
    }
    return true;
}

// The series summed as the fit does, with the C library's sines (the programs' way is
// SumOffsetSeries: the two part in the last bits only).
void FitSum(const std::vector<OffsetTerm>& terms, double day, double out[3]) {
    Powers p;
    PowersAt(day, p);
    out[0] = out[1] = out[2] = 0;
    for (const OffsetTerm& t : terms) {
        const Complex w = ValueOf(t, p);
        for (int axis = 0; axis < 3; ++axis) out[axis] += t.cosine[axis] * w.real() + t.sine[axis] * w.imag();
    }
}

std::vector<double> Residual(const OffsetSamples& samples, const std::vector<OffsetTerm>& terms) {
    std::vector<double> r(samples.offset);
    for (size_t s = 0; s < samples.days.size(); ++s) {
        double sum[3];
        FitSum(terms, samples.days[s], sum);
        for (int axis = 0; axis < 3; ++axis) r[3 * s + axis] -= sum[axis];
    }
    return r;
}

double WorstResidual(const OffsetSamples& samples, const std::vector<OffsetTerm>& terms) {
    const std::vector<double> r = Residual(samples, terms);
    double worst = 0;
    for (size_t s = 0; s < samples.days.size(); ++s)
        worst = std::max(worst, std::sqrt(r[3 * s] * r[3 * s] + r[3 * s + 1] * r[3 * s + 1] + r[3 * s + 2] * r[3 * s + 2]));
    return worst;
}

// A term's reach: a term times T counts at 8.2 centuries, where the span ends.
double Reach(const OffsetTerm& t) { return t.Amplitude() * (t.power == 0 ? 1 : 8.2); }

void Report(const char* what, const OffsetSamples& samples, const std::vector<OffsetTerm>& terms) {
    const std::vector<double> r = Residual(samples, terms);
    double worst = 0, squares = 0;
    for (size_t s = 0; s < samples.days.size(); ++s) {
        const double e = std::sqrt(r[3 * s] * r[3 * s] + r[3 * s + 1] * r[3 * s + 1] + r[3 * s + 2] * r[3 * s + 2]);
        worst = std::max(worst, e);
        squares += e * e;
    }
    std::fprintf(stderr, "  %s: %zu terms, residual rms %.4g, max %.4g\n", what, terms.size(),
                 std::sqrt(squares / samples.days.size()), worst);
}

}  // namespace

void RefitOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTerm>& terms, int threads) {
    const int k = static_cast<int>(terms.size()) * 2;
    const size_t n = samples.days.size();
    std::vector<std::vector<double>> normals(threads, std::vector<double>(static_cast<size_t>(k) * k, 0.0));
    std::vector<std::vector<double>> rights(threads, std::vector<double>(static_cast<size_t>(k) * 3, 0.0));
    InThreads(threads, n, [&](size_t first, size_t last, int thread) {
        Powers p;
        std::vector<double> basis(k);
        std::vector<double>& a = normals[thread];
        std::vector<double>& b = rights[thread];
        for (size_t s = first; s < last; ++s) {
            PowersAt(samples.days[s], p);
            for (size_t t = 0; t < terms.size(); ++t) {
                const Complex w = ValueOf(terms[t], p);
                basis[2 * t] = w.real();
                basis[2 * t + 1] = w.imag();
            }
            for (int i = 0; i < k; ++i) {
                const double bi = basis[i];
                double* row = &a[static_cast<size_t>(i) * k];
                for (int j = 0; j <= i; ++j) row[j] += bi * basis[j];
                for (int axis = 0; axis < 3; ++axis) b[i * 3 + axis] += bi * samples.offset[3 * s + axis];
            }
        }
    });
    std::vector<double> a(static_cast<size_t>(k) * k, 0.0), b(static_cast<size_t>(k) * 3, 0.0);
    for (int t = 0; t < threads; ++t) {
        for (size_t i = 0; i < a.size(); ++i) a[i] += normals[t][i];
        for (size_t i = 0; i < b.size(); ++i) b[i] += rights[t][i];
    }
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < i; ++j) a[static_cast<size_t>(j) * k + i] = a[static_cast<size_t>(i) * k + j];
    if (!Solve(a, b, k)) {
        std::fprintf(stderr, "the offset's normal equations are singular\n");
        std::exit(1);
    }
    for (size_t t = 0; t < terms.size(); ++t)
        for (int axis = 0; axis < 3; ++axis) {
            terms[t].cosine[axis] = b[(2 * t) * 3 + axis];
            terms[t].sine[axis] = b[(2 * t + 1) * 3 + axis];
        }
}

namespace {

// The largest terms' companions times T, added once.
void AddCompanions(const OffsetSamples& samples, std::vector<OffsetTerm>& chosen, int count, int threads) {
    std::sort(chosen.begin(), chosen.end(),
              [](const OffsetTerm& a, const OffsetTerm& b) { return a.Amplitude() > b.Amplitude(); });
    const int companions = std::min<int>(count, static_cast<int>(chosen.size()));
    for (int i = 0; i < companions; ++i) {
        OffsetTerm t = chosen[i];
        t.power = 1;
        chosen.push_back(t);
    }
    RefitOffsetSeries(samples, chosen, threads);
    Report("with companions times T", samples, chosen);
}

}  // namespace

std::vector<OffsetTerm> FitOffsetSeries(const OffsetSamples& samples, const OffsetFitOptions& options) {
    std::vector<OffsetTerm> chosen, candidates = Candidates();
    std::vector<double> residual = samples.offset;
    const double n = static_cast<double>(samples.days.size());
    bool companions = options.poissonTerms == 0;
    for (int round = 0; round < options.rounds; ++round) {
        // A candidate that is not in the residuals still projects on them by their rms times
        // sqrt(2 / n) an axis, at random: only what stands well above that is taken.
        double squares = 0;
        for (double r : residual) squares += r * r;
        const double noise = std::sqrt(squares / n) * std::sqrt(2 / n);
        const double level = std::max(options.screenLevel, 6 * noise);
        Screen(samples, residual, candidates, options.threads);
        std::vector<OffsetTerm> rest;
        size_t taken = 0;
        for (const OffsetTerm& c : candidates) {
            const bool take = c.Amplitude() >= level;
            (take ? chosen : rest).push_back(c);
            taken += take;
        }
        candidates = rest;
        if (taken == 0 && companions) break;
        RefitOffsetSeries(samples, chosen, options.threads);
        Report("screened", samples, chosen);
        // The slow drifts are left once the main terms are in: their companions go in before
        // the screening reaches the small terms, which the drifts would hide.
        if (!companions && (round >= 1 || taken == 0)) {
            AddCompanions(samples, chosen, options.poissonTerms, options.threads);
            companions = true;
        }
        residual = Residual(samples, chosen);
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const OffsetTerm& a, const OffsetTerm& b) { return a.Amplitude() > b.Amplitude(); });
    return chosen;
}

void PruneOffsetSeries(const OffsetSamples& samples, std::vector<OffsetTerm>& terms, double budget, int threads) {
    std::sort(terms.begin(), terms.end(), [](const OffsetTerm& a, const OffsetTerm& b) { return Reach(a) > Reach(b); });
    // The fewest leading terms within the budget, by bisection (more terms never fit worse).
    size_t low = 1, high = terms.size();
    std::vector<OffsetTerm> best = terms;
    while (low < high) {
        const size_t middle = (low + high) / 2;
        std::vector<OffsetTerm> trial(terms.begin(), terms.begin() + static_cast<long>(middle));
        RefitOffsetSeries(samples, trial, threads);
        const double worst = WorstResidual(samples, trial);
        std::fprintf(stderr, "  %zu terms: worst %.4g\n", middle, worst);
        if (worst <= budget) {
            high = middle;
            best = trial;
        } else {
            low = middle + 1;
        }
    }
    if (best.size() != low) {
        best.assign(terms.begin(), terms.begin() + static_cast<long>(low));
        RefitOffsetSeries(samples, best, threads);
    }
    terms = best;
    std::sort(terms.begin(), terms.end(), [](const OffsetTerm& a, const OffsetTerm& b) { return Reach(a) > Reach(b); });
    Report("pruned", samples, terms);
}

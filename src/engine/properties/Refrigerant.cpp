#include "properties/Refrigerant.h"

#include "properties/FluidModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace coilengine {

namespace {

// Input-file codes 1..18 in order (worksheets store them: new fluids are appended); water is offered
// by the query only.
const char* const kCodeNames[] = {"",      "R22",   "R134a", "R404A", "R407C",     "R410A", "R507A",
                                  "R32",   "R290",  "R717",  "R744",  "R1234yf",   "R454B", "R454C",
                                  "R452B", "R513A", "R448A", "R449A", "R1234ze(E)"};
constexpr int kLastCode = 18;

// The blends R404A, R407C, R410A and R507A computed with the mixture model, for comparison with their
// pseudo-pure equations (query only).
const char* const kComparisonNames[] = {"R404A-mix", "R407C-mix", "R410A-mix", "R507A-mix"};

std::string lower(std::string s) {
    for (auto& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

/// The engine's own name of a fluid (its letter case), or "" when unknown.
std::string canonicalName(const std::string& name) {
    const std::string n = lower(name);
    if (n == "ammonia" || n == "nh3")
        return "R717";
    if (n == "co2")
        return "R744";
    if (n == "propane")
        return "R290";
    if (n == "h2o" || n == "r718")
        return "water";
    for (const std::string& known : Refrigerant::names())
        if (lower(known) == n)
            return known;
    for (const char* known : kComparisonNames)
        if (lower(known) == n)
            return known;
    if (n == "r1234ze")
        return "R1234ze(E)";
    return "";
}

constexpr double kStep = 0.5;                        // K between saturation rows
constexpr int kBlock = 4;                            // rows computed together
constexpr int kGlideKnots = 8;                       // quality steps of a blend's glide table
constexpr double kPressureStep = 0.0198026272961797; // ln(1.02)
constexpr int kSuperheats = 160;                     // 0 .. 159 K of superheat
constexpr int kVapourBlock = 8;

struct SatRow {
    double t, lnPb, lnPd, rhoL, lnRhoV, hL, hV, cpL, cpV, muL, muV, kL, kV, sigma;
};

struct VapourPoint {
    double h, lnRho, cp, mu, k;
};

struct VapourColumn {
    double p = 0, tDew = 0;
    std::vector<VapourPoint> points;
    int computed = 0; // points filled so far
};

} // namespace

/// Tables of one fluid, shared by every Refrigerant of that fluid in the process (thread).
struct RefrigerantTables {
    std::unique_ptr<props::FluidModel> model;
    double hOffset = 0; // kJ/kg: the saturated liquid at 0 C has 200 kJ/kg
    double tMin = 0, tMax = 0;
    int rowCount = 0;
    std::vector<SatRow> rows;
    std::vector<char> blockDone;
    std::map<int, VapourColumn> columns;
    int bubbleHint = -1, dewHint = -1, liquidHint = -1; // segments of the last inversions

    const SatRow& row(int i) {
        i = std::clamp(i, 0, rowCount - 1);
        const int b = i / kBlock;
        if (!blockDone[b]) {
            for (int j = b * kBlock; j < std::min(rowCount, (b + 1) * kBlock); ++j)
                rows[j] = computeRow(tMin + j * kStep);
            blockDone[b] = 1;
        }
        return rows[i];
    }

    [[nodiscard]] SatRow computeRow(double tC) const {
        props::SaturatedPhases s;
        SatRow r{};
        r.t = tC;
        if (!model->saturation(tC + 273.15, s)) {
            const double nan = std::nan("");
            return {tC, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan};
        }
        r.lnPb = std::log(s.liquid.p);
        r.lnPd = std::log(s.vapour.p);
        r.rhoL = s.liquid.rho;
        r.lnRhoV = std::log(s.vapour.rho);
        r.hL = s.liquid.h + hOffset;
        r.hV = s.vapour.h + hOffset;
        r.cpL = s.liquid.cp;
        r.cpV = s.vapour.cp;
        r.muL = s.liquid.mu;
        r.muV = s.vapour.mu;
        r.kL = s.liquid.k;
        r.kV = s.vapour.k;
        r.sigma = s.sigma;
        return r;
    }

    /// Position in the table: row index and fraction towards the next row.
    [[nodiscard]] std::pair<int, double> locate(double tC) const {
        const double pos = std::clamp((tC - tMin) / kStep, 0.0, static_cast<double>(rowCount - 1));
        int i = std::min(static_cast<int>(pos), rowCount - 2);
        return {i, pos - i};
    }

    SatRow interpolate(double tC) {
        const auto [i, f] = locate(tC);
        const SatRow& a = row(i);
        const SatRow& b = row(i + 1);
        const double share = f;
        auto lerp = [share](double x, double y) { return x + share * (y - x); };
        return {tC,
                lerp(a.lnPb, b.lnPb),
                lerp(a.lnPd, b.lnPd),
                lerp(a.rhoL, b.rhoL),
                lerp(a.lnRhoV, b.lnRhoV),
                lerp(a.hL, b.hL),
                lerp(a.hV, b.hV),
                lerp(a.cpL, b.cpL),
                lerp(a.cpV, b.cpV),
                lerp(a.muL, b.muL),
                lerp(a.muV, b.muV),
                lerp(a.kL, b.kL),
                lerp(a.kV, b.kV),
                lerp(a.sigma, b.sigma)};
    }

    /// t where a tabulated quantity (rising with t) reaches y; Newton steps on the piecewise-linear
    /// table, which land in the right segment after a few steps.
    template <class Get> double invert(double y, double tGuess, Get get, int& hint) {
        if (hint >= 0 && hint + 1 < rowCount) { // start from the segment of the last call
            const double ya = get(row(hint)), yb = get(row(hint + 1));
            if (y >= ya && y <= yb && yb > ya)
                return tMin + hint * kStep + kStep * (y - ya) / (yb - ya);
            tGuess = tMin + hint * kStep + kStep * (y - ya) / (yb - ya);
        }
        double t = std::clamp(tGuess, tMin, tMax);
        for (int it = 0; it < 40; ++it) {
            const auto [i, f] = locate(t);
            const double ya = get(row(i)), yb = get(row(i + 1));
            const double slope = (yb - ya) / kStep;
            if (!(slope > 0))
                break;
            const double next = std::clamp(tMin + i * kStep + (y - ya) / slope, tMin, tMax);
            const bool inSegment = next >= tMin + i * kStep - 1e-9 && next <= tMin + (i + 1) * kStep + 1e-9;
            if (inSegment)
                hint = i;
            if (inSegment || std::fabs(next - t) < 1e-9)
                return next;
            t = next;
        }
        // bisection over the rows as a last resort
        int lo = 0, hi = rowCount - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (get(row(mid)) > y ? hi : lo) = mid;
        }
        const double ya = get(row(lo)), yb = get(row(hi));
        return tMin + lo * kStep + kStep * std::clamp((y - ya) / (yb - ya), 0.0, 1.0);
    }

    double saturationTemperature(double p, bool bubble) {
        auto lnP = [bubble](const SatRow& r) { return bubble ? r.lnPb : r.lnPd; };
        const double y = std::log(std::max(p, 1e-9));
        const SatRow& first = row(0);
        if (y <= lnP(first)) {
            // below the table: ln p linear in 1/T
            const SatRow& second = row(1);
            const double t0 = first.t + 273.15, t1 = second.t + 273.15;
            const double slope = (lnP(second) - lnP(first)) / (1.0 / t1 - 1.0 / t0);
            return 1.0 / (1.0 / t0 + (y - lnP(first)) / slope) - 273.15;
        }
        // first guess: ln p linear in 1/T between the table's first row and the critical point
        const double tc = model->criticalTemperature(), t0 = first.t + 273.15;
        const double slope = (std::log(model->criticalPressure()) - lnP(first)) / (1.0 / tc - 1.0 / t0);
        const double guess = 1.0 / (1.0 / t0 + (y - lnP(first)) / slope) - 273.15;
        if (y >= lnP(row(rowCount - 1)))
            return tMax;
        return invert(y, guess, lnP, bubble ? bubbleHint : dewHint);
    }

    // A blend's two-phase temperature along the glide: per saturation row (by its dew point), the
    // temperature above the straight line from the bubble to the dew point at kGlideKnots - 1 inner
    // qualities, from isothermal flashes of the mixture model; empty for a pure fluid.
    std::vector<std::array<double, kGlideKnots + 1>> glideRows;
    std::vector<char> glideDone;

    const std::array<double, kGlideKnots + 1>& glideRow(int i) {
        if (glideRows.empty()) {
            glideRows.resize(rowCount);
            glideDone.assign(rowCount, 0);
        }
        i = std::clamp(i, 0, rowCount - 1);
        if (!glideDone[i]) {
            glideDone[i] = 1;
            std::array<double, kGlideKnots + 1>& d = glideRows[i];
            d.fill(0.0);
            const SatRow& r = row(i);
            const double p = std::exp(r.lnPd), tDew = r.t, tBubble = saturationTemperature(p, true);
            if (std::isfinite(p) && tDew - tBubble > 0.05) {
                // flashes at evenly spaced temperatures; the temperature at each knot by interpolation
                constexpr int kFlashes = 9;
                std::vector<double> temperatures, qualities;
                for (int k = 1; k < kFlashes; ++k)
                    temperatures.push_back(tBubble + 273.15 + (tDew - tBubble) * k / kFlashes);
                if (model->glideQualities(p, tBubble + 273.15, tDew + 273.15, temperatures, qualities)) {
                    std::vector<double> q{0.0}, t{tBubble};
                    for (size_t k = 0; k < qualities.size(); ++k) {
                        q.push_back(qualities[k]);
                        t.push_back(temperatures[k] - 273.15);
                    }
                    q.push_back(1.0);
                    t.push_back(tDew);
                    bool monotonic = true;
                    for (size_t k = 1; k < q.size(); ++k)
                        monotonic = monotonic && q[k] > q[k - 1];
                    for (int j = 1; monotonic && j < kGlideKnots; ++j) {
                        const double x = static_cast<double>(j) / kGlideKnots;
                        size_t k = 1;
                        while (k + 1 < q.size() && q[k] < x)
                            ++k;
                        const double tx = t[k - 1] + (t[k] - t[k - 1]) * (x - q[k - 1]) / (q[k] - q[k - 1]);
                        d[j] = tx - (tBubble + x * (tDew - tBubble));
                    }
                }
            }
        }
        return glideRows[i];
    }

    /// Vapour column at pressure index k (p = exp(k ln 1.02) kPa); null where there is none.
    VapourColumn* column(int k) {
        auto [it, inserted] = columns.try_emplace(k);
        VapourColumn& c = it->second;
        if (inserted) {
            c.p = std::exp(k * kPressureStep);
            // no column outside the saturation table, nor near the critical point, where the vapour's
            // properties bend too sharply for the grid: those states are evaluated directly
            if (c.p >= 0.7 * model->criticalPressure() || c.p <= std::exp(row(0).lnPd))
                c.p = 0;
            else
                c.tDew = saturationTemperature(c.p, false);
            c.points.resize(kSuperheats);
        }
        return c.p > 0 ? &c : nullptr;
    }

    /// Vapour point j of a column, computing its block when needed; false when it failed.
    bool point(VapourColumn& c, int j) {
        while (c.computed <= j) {
            const int end = std::min(kSuperheats, c.computed + kVapourBlock);
            for (int n = c.computed; n < end; ++n) {
                props::PhaseState s;
                const double guess = n > 0 ? std::exp(c.points[n - 1].lnRho) : 0.0;
                if (!model->single(c.tDew + n + 273.15, c.p, false, s, guess))
                    s.rho = s.h = s.cp = s.mu = s.k = std::nan("");
                c.points[n] = {s.h + hOffset, std::log(s.rho), s.cp, s.mu, s.k};
            }
            c.computed = end;
        }
        return std::isfinite(c.points[j].h);
    }
};

namespace {

// One set of tables per fluid and thread, built as the calculation reaches them.
std::shared_ptr<RefrigerantTables> tablesFor(const std::string& name) {
    thread_local std::map<std::string, std::shared_ptr<RefrigerantTables>> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    auto model = props::makeFluidModel(name);
    if (!model)
        return nullptr;
    auto t = std::make_shared<RefrigerantTables>();
    const double tLow = std::max(-70.0, model->minimumTemperature() - 273.15);
    t->tMin = name == "water" ? 0.0 : std::ceil(tLow / kStep) * kStep;
    t->rowCount = static_cast<int>(std::floor((model->maximumTemperature() - 273.15 - t->tMin) / kStep)) + 1;
    t->tMax = t->tMin + (t->rowCount - 1) * kStep;
    t->rows.resize(t->rowCount);
    t->blockDone.assign((t->rowCount + kBlock - 1) / kBlock, 0);
    props::SaturatedPhases s0;
    if (model->saturation(273.15, s0))
        t->hOffset = 200.0 - s0.liquid.h;
    t->model = std::move(model);
    cache.emplace(name, t);
    return t;
}

PhaseProperties fromState(const props::PhaseState& s, double hOffset) {
    return {s.T - 273.15, s.h + hOffset, s.rho, s.cp, s.mu, s.k};
}

} // namespace

std::vector<std::string> Refrigerant::names() {
    std::vector<std::string> n(std::begin(kCodeNames) + 1, std::end(kCodeNames));
    n.emplace_back("water");
    return n;
}

std::unique_ptr<Refrigerant> Refrigerant::create(const std::string& name) {
    const std::string n = canonicalName(name);
    if (n.empty())
        return nullptr;
    auto tables = tablesFor(n);
    if (!tables)
        return nullptr;
    return std::unique_ptr<Refrigerant>(new Refrigerant(n, std::move(tables)));
}

std::unique_ptr<Refrigerant> Refrigerant::fromCode(int code) {
    if (code < 1 || code > kLastCode)
        return nullptr;
    return create(kCodeNames[code]);
}

int Refrigerant::lastCode() {
    return kLastCode;
}

std::string Refrigerant::nameOfCode(int code) {
    return (code >= 1 && code <= kLastCode) ? kCodeNames[code] : "";
}

Refrigerant::Refrigerant(std::string name, std::shared_ptr<RefrigerantTables> tables)
    : name_(std::move(name)), tables_(std::move(tables)), tMin_(tables_->tMin), tMax_(tables_->tMax) {}

Refrigerant::~Refrigerant() = default;

double Refrigerant::criticalPressure() const {
    return tables_->model->criticalPressure();
}

bool Refrigerant::saturationAt(double tC, SaturationReport& out) const {
    if (!(tC >= tMin_ - 1e-9 && tC <= tMax_ + 1e-9))
        return false;
    props::SaturatedPhases s;
    if (!tables_->model->saturation(tC + 273.15, s))
        return false;
    const double off = tables_->hOffset;
    out = {s.liquid.p,       s.vapour.p,  s.liquid.rho, s.vapour.rho, s.liquid.h + off,
           s.vapour.h + off, s.liquid.cp, s.vapour.cp,  s.liquid.mu,  s.vapour.mu,
           s.liquid.k,       s.vapour.k,  s.sigma};
    return true;
}

double Refrigerant::bubblePressure(double tC) const {
    return std::exp(tables_->interpolate(tC).lnPb);
}

double Refrigerant::dewPressure(double tC) const {
    return std::exp(tables_->interpolate(tC).lnPd);
}

double Refrigerant::bubbleTemperature(double p) const {
    return tables_->saturationTemperature(p, true);
}

double Refrigerant::dewTemperature(double p) const {
    return tables_->saturationTemperature(p, false);
}

PhaseProperties Refrigerant::saturatedLiquid(double p) const {
    const SatRow r = tables_->interpolate(bubbleTemperature(p));
    return {r.t, r.hL, r.rhoL, r.cpL, r.muL, r.kL};
}

PhaseProperties Refrigerant::saturatedVapour(double p) const {
    const SatRow r = tables_->interpolate(dewTemperature(p));
    return {r.t, r.hV, std::exp(r.lnRhoV), r.cpV, r.muV, r.kV};
}

Refrigerant::TwoPhasePoint Refrigerant::twoPhase(double p, double h) const {
    TwoPhasePoint s;
    s.liquid = saturatedLiquid(p);
    s.vapour = saturatedVapour(p);
    const double hfg = s.vapour.h - s.liquid.h;
    s.x = (h - s.liquid.h) / hfg;
    const double glide = s.vapour.t - s.liquid.t;
    s.t = s.liquid.t + s.x * glide;
    s.dhdt = glide > 0 ? hfg / glide : 0.0;
    if (glide > 0.05 && s.x > 0 && s.x < 1) {
        // the mixture model's bend of the glide, between the two rows around the dew point
        RefrigerantTables& t = *tables_;
        const auto [i, f] = t.locate(s.vapour.t);
        const auto& a = t.glideRow(i);
        const auto& b = t.glideRow(i + 1);
        const int j = std::min(static_cast<int>(s.x * kGlideKnots), kGlideKnots - 1);
        const double u = s.x * kGlideKnots - j;
        const double d0 = a[j] + f * (b[j] - a[j]), d1 = a[j + 1] + f * (b[j + 1] - a[j + 1]);
        s.t += d0 + u * (d1 - d0);
        const double slope = glide + (d1 - d0) * kGlideKnots; // K per unit of quality
        if (slope > 0)
            s.dhdt = hfg / slope;
    }
    return s;
}

double Refrigerant::quality(double p, double h) const {
    return twoPhase(p, h).x;
}

double Refrigerant::temperature(double p, double h) const {
    const TwoPhasePoint s = twoPhase(p, h);
    if (s.x <= 0)
        return liquidTemperature(h);
    if (s.x >= 1)
        return vapourTemperature(h, p);
    return s.t;
}

PhaseProperties Refrigerant::liquid(double tC) const {
    const SatRow r = tables_->interpolate(tC);
    return {tC, r.hL, r.rhoL, r.cpL, r.muL, r.kL};
}

double Refrigerant::liquidTemperature(double h) const {
    RefrigerantTables& t = *tables_;
    const SatRow& first = t.row(0);
    if (h <= first.hL)
        return first.t + (h - first.hL) / std::max(first.cpL, 0.1);
    if (h >= t.row(t.rowCount - 1).hL)
        return tMax_;
    const SatRow& zero = t.row(static_cast<int>(std::lround(-tMin_ / kStep)));
    return t.invert(
        h, zero.t + (h - zero.hL) / zero.cpL, [](const SatRow& r) { return r.hL; }, t.liquidHint);
}

PhaseProperties Refrigerant::vapour(double tC, double p) const {
    RefrigerantTables& t = *tables_;
    p = std::max(p, 1e-6); // a state the coil model has driven below vacuum stays finite
    const double pos = std::log(p) / kPressureStep;
    const int k = static_cast<int>(std::floor(pos));
    const double w = pos - k;
    VapourColumn* a = t.column(k);
    VapourColumn* b = a ? t.column(k + 1) : nullptr;
    if (a && b) {
        // superheat in each column at this temperature, interpolated between the columns
        // superheat on the columns' own dew temperatures; a state a little below it (the columns'
        // dew line is straight in ln p) is extrapolated from the first kelvin
        const double s = tC - ((1 - w) * a->tDew + w * b->tDew);
        const int j = std::max(0, static_cast<int>(std::floor(s)));
        if (s >= -1.0 && j + 1 < kSuperheats && t.point(*a, j + 1) && t.point(*b, j + 1)) {
            const double f = s - j;
            auto at = [f, j](const VapourColumn& c, auto member) {
                return c.points[j].*member + f * (c.points[j + 1].*member - c.points[j].*member);
            };
            auto both = [&](auto member) { return (1 - w) * at(*a, member) + w * at(*b, member); };
            return {tC,
                    both(&VapourPoint::h),
                    std::exp(both(&VapourPoint::lnRho)),
                    both(&VapourPoint::cp),
                    both(&VapourPoint::mu),
                    both(&VapourPoint::k)};
        }
    }
    props::PhaseState s;
    if (!t.model->single(tC + 273.15, p, false, s)) {
        const double nan = std::nan("");
        return {tC, nan, nan, nan, nan, nan};
    }
    return fromState(s, t.hOffset);
}

double Refrigerant::vapourTemperature(double h, double p) const {
    const double tDew = dewTemperature(p);
    PhaseProperties v = vapour(tDew, p);
    if (h <= v.h)
        return tDew;
    // Newton with the vapour's heat capacity; the enthalpy rises monotonically with temperature
    double t = tDew + (h - v.h) / v.cp;
    double lo = tDew, hi = tDew + 400.0;
    for (int i = 0; i < 50; ++i) {
        v = vapour(t, p);
        const double err = v.h - h;
        if (std::fabs(err) < 1e-7)
            return t;
        (err > 0 ? hi : lo) = t;
        double next = t - err / v.cp;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        if (std::fabs(next - t) < 1e-7)
            return next;
        t = next;
    }
    return t;
}

} // namespace coilengine

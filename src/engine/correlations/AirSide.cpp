#include "correlations/AirSide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace coilengine {

void CoilGeometry::update() {
    dIn = dOut - 2.0 * wall;
    dCollar = dOut + 2.0 * finThick;
    const double finsPerM = 1.0 / finPitch;
    aFinPerLen = 2.0 * (pt * pl - M_PI * dCollar * dCollar / 4.0) * finsPerM;
    aBarePerLen = M_PI * dCollar * (1.0 - finThick * finsPerM);
    aOutPerLen = aFinPerLen + aBarePerLen;
    aInPerLen = M_PI * dIn;
    const double diagonal = std::sqrt(pt * pt / 4.0 + pl * pl);
    const double gap = std::min(pt - dCollar, 2.0 * (diagonal - dCollar));
    aMinPerLen = gap * (1.0 - finThick * finsPerM);
    sigma = aMinPerLen / pt;
    dHydraulic = 4.0 * aMinPerLen * pl / aOutPerLen;
    faceArea = tubesPerRow * pt * length;
    totalOutsideArea = aOutPerLen * length * rows * tubesPerRow;
}

// Typical louvres: the louvred sample of Wang, Lee, Chang and Lin (1999) with a 10.42 mm collar and
// 2.05 mm fin pitch has louvres 2.4 mm apart and 1.4 mm high. The pitch is kept; the height is taken in
// the same proportion to the fin pitch (a louvre cannot stand higher than the fins are apart) and no
// higher than the tallest louvre of their data.
double CoilGeometry::louvrePitchOrDefault() const {
    return louvrePitch > 0 ? louvrePitch : 0.0024;
}

double CoilGeometry::louvreHeightOrDefault() const {
    return louvreHeight > 0 ? louvreHeight : std::min(0.0014 * finPitch / 0.00205, 0.0014);
}

namespace {

/// Plain-fin data of Wang, Chi and Chang (2000): geometry (the Reynolds number range is checked apart).
bool plainGeometryInRange(const CoilGeometry& g) {
    return g.dCollar >= 0.0069 && g.dCollar <= 0.0136 && g.finPitch >= 0.001 && g.finPitch <= 0.0087 &&
           g.pt >= 0.0204 && g.pt <= 0.0318 && g.pl >= 0.0127 && g.pl <= 0.032;
}

double wangPlainJ(const CoilGeometry& g, double re) {
    const int n = std::min(g.rows, 6);
    const double fp = g.finPitch, dc = g.dCollar, dh = g.dHydraulic, pt = g.pt, pl = g.pl;
    const double lnRe = std::log(re);
    if (n == 1) {
        const double p1 = 1.9 - 0.23 * lnRe;
        const double p2 = -0.236 + 0.126 * lnRe;
        return 0.108 * std::pow(re, -0.29) * std::pow(pt / pl, p1) * std::pow(fp / dc, -1.084) *
               std::pow(fp / dh, -0.786) * std::pow(fp / pt, p2);
    }
    const double p3 = -0.361 - 0.042 * n / lnRe + 0.158 * std::log(n * std::pow(fp / dc, 0.41));
    const double p4 = -1.224 - 0.076 * std::pow(pl / dh, 1.42) / lnRe;
    const double p5 = -0.083 + 0.058 * n / lnRe;
    const double p6 = -5.735 + 1.21 * std::log(re / n);
    return 0.086 * std::pow(re, p3) * std::pow(n, p4) * std::pow(fp / dc, p5) * std::pow(fp / dh, p6) *
           std::pow(fp / pt, -0.93);
}

double wangPlainF(const CoilGeometry& g, double re) {
    const int n = std::min(g.rows, 6);
    const double fp = g.finPitch, dc = g.dCollar, pt = g.pt, pl = g.pl;
    const double lnRe = std::log(re);
    const double f1 = -0.764 + 0.739 * pt / pl + 0.177 * fp / dc - 0.00758 / n;
    const double f2 = -15.689 + 64.021 / lnRe;
    const double f3 = 1.696 - 15.695 / lnRe;
    return 0.0267 * std::pow(re, f1) * std::pow(pt / pl, f2) * std::pow(fp / dc, f3);
}

// Herringbone wavy fins, small and large tubes; the wave geometry is the makers' usual one for the
// tube size. Each tube size takes the data set whose collar diameters lie nearest (small tubes 8.58 to
// 10.38 mm, large tubes 13.6 to 16.85 mm).
void wangWavy(const CoilGeometry& g, double re, double& j, double& f, bool& inRange) {
    const int n = std::min(g.rows, 6);
    const double fp = g.finPitch, dc = g.dCollar, dh = g.dHydraulic, pt = g.pt, pl = g.pl, tf = g.finThick;
    const double aRatio = g.aOutPerLen / (M_PI * g.dOut); // total to prime area
    const double lnRe = std::log(re);
    if (dc < 0.5 * (0.01038 + 0.0136)) {
        const double theta = 17.5 * M_PI / 180.0;
        const double c1 = -0.229 + 0.115 * std::pow(fp / dc, 0.6) * std::pow(pl / dh, 0.54) *
                                       std::pow(n, -0.284) * std::log(0.5 * std::tan(theta));
        const double c2 = -0.251 + 0.232 * std::pow(n, 1.37) / (lnRe - 2.303);
        const double c3 = -0.439 * std::pow(fp / dh, 0.09) * std::pow(pl / pt, -1.75) * std::pow(n, -0.93);
        const double c4 = 0.502 * (lnRe - 2.54);
        j = 0.324 * std::pow(re, c1) * std::pow(fp / pl, c2) * std::pow(std::tan(theta), c3) *
            std::pow(pl / pt, c4) * std::pow(n, 0.428);
        const double lnA = std::log(aRatio);
        const double c5 = 0.4604 - 0.01336 * std::pow(fp / pl, 0.58) * lnA * std::pow(std::tan(theta), -1.5);
        const double c6 = 3.247 * std::pow(fp / pt, 1.4) * lnA;
        const double c7 = -20.113 / lnRe;
        f = 0.01915 * std::pow(re, c5) * std::pow(std::tan(theta), c6) * std::pow(fp / pl, c7) *
            std::pow(lnA, -5.35) * std::pow(dh / dc, 1.3796) * std::pow(n, -0.0916);
        inRange = re >= 300 && re <= 8000 && dc >= 0.00858 && dc <= 0.01038 && fp >= 0.00121 && fp <= 0.00366;
    } else {
        const double pd = 0.0018, xf = 0.0075;
        const double c1 = -0.1707 - 1.374 * std::pow(pl / tf, -0.493) * std::pow(fp / dc, -0.886) *
                                        std::pow(n, -0.134) * std::pow(pd / xf, -0.0296);
        j = 1.7910 * std::pow(re, c1) * std::pow(pl / tf, -0.456) * std::pow(n, -0.27) *
            std::pow(fp / dc, -1.343) * std::pow(pd / xf, 0.317);
        const double lnA = std::log(aRatio);
        const double c2 = 0.1714 - 0.07372 * std::pow(fp / pl, 0.25) * lnA * std::pow(pd / xf, -0.2);
        const double c3 = 0.426 * std::pow(fp / pt, 0.3) * lnA;
        const double c4 = -10.2192 / lnRe;
        f = 0.05273 * std::pow(re, c2) * std::pow(pd / xf, c3) * std::pow(fp / pt, c4) *
            std::pow(lnA, -2.726) * std::pow(dh / dc, 0.1325) * std::pow(n, 0.02305);
        inRange = re >= 500 && re <= 10000 && dc >= 0.0136 && dc <= 0.01685 && fp >= 0.00298 && fp <= 0.00634;
    }
}

// Louvred fins: Wang, Lee, Chang and Lin (1999), Int. J. Heat Mass Transfer 42, 1945-1956, with the
// coil's louvre pitch and height. Heat transfer: their low-Reynolds form below Re(Dc) 1000 and the
// high-Reynolds form above; the two published forms are joined linearly in ln Re between 900 and 1100,
// so that a rating does not step where the data set changes form. Friction: their one-row form and
// their form for two rows or more, with the total to bare-tube area ratio.
void wangLouvred(const CoilGeometry& g, double re, double& j, double& f, bool& inRange) {
    const int n = std::min(g.rows, 6);
    const double fp = g.finPitch, dc = g.dCollar, dh = g.dHydraulic, pt = g.pt, pl = g.pl;
    const double lp = g.louvrePitchOrDefault(), lh = g.louvreHeightOrDefault();
    const double lnRe = std::log(re);
    auto jLow = [&] {
        const double j1 = -0.991 - 0.1055 * std::pow(pl / pt, 3.1) * std::log(lh / lp);
        const double j2 = -0.7344 + 2.1059 * std::pow(n, 0.55) / (lnRe - 3.2);
        const double j3 = 0.08485 * std::pow(pl / pt, -4.4) * std::pow(n, -0.68);
        const double j4 = -0.1741 * std::log(n);
        return 14.3117 * std::pow(re, j1) * std::pow(fp / dc, j2) * std::pow(lh / lp, j3) *
               std::pow(fp / pl, j4) * std::pow(pl / pt, -1.724);
    };
    auto jHigh = [&] {
        const double j5 = -0.6027 + 0.02593 * std::pow(pl / dh, 0.52) * std::pow(n, -0.5) * std::log(lh / lp);
        const double j6 = -0.4776 + 0.40774 * std::pow(n, 0.7) / (lnRe - 4.4);
        const double j7 = -0.58655 * std::pow(fp / dh, 2.3) * std::pow(pl / pt, -1.6) * std::pow(n, -0.65);
        const double j8 = 0.0814 * (lnRe - 3.0);
        return 1.1373 * std::pow(re, j5) * std::pow(fp / pl, j6) * std::pow(lh / lp, j7) *
               std::pow(pl / pt, j8) * std::pow(n, 0.3545);
    };
    const double lo = std::log(900.0), hi = std::log(1100.0);
    if (lnRe <= lo)
        j = jLow();
    else if (lnRe >= hi)
        j = jHigh();
    else {
        const double w = (lnRe - lo) / (hi - lo);
        j = (1.0 - w) * jLow() + w * jHigh();
    }
    const double areaRatio = g.aOutPerLen / (M_PI * g.dOut); // total outside to bare tube surface
    if (n == 1) {
        const double f1 = 0.1691 + 4.4118 * std::pow(fp / pl, -0.3) * std::pow(lh / lp, -2.0) *
                                       std::log(pl / pt) * std::pow(fp / pt, 3.0);
        const double f2 = -2.6642 - 14.3809 / lnRe;
        const double f3 = -0.6816 * std::log(fp / pl);
        const double f4 = 6.4668 * std::pow(fp / pt, 1.7) * std::log(areaRatio);
        f = 0.00317 * std::pow(re, f1) * std::pow(fp / pl, f2) * std::pow(dh / dc, f3) *
            std::pow(lh / lp, f4) * std::pow(std::log(areaRatio), -6.0483);
    } else {
        const double f5 = 0.1395 - 0.0101 * std::pow(fp / pl, 0.58) * std::pow(lh / lp, -2.0) *
                                       std::log(areaRatio) * std::pow(pl / pt, 1.9);
        const double f6 = -6.4367 / lnRe;
        const double f7 = 0.07191 * lnRe;
        const double f8 = -2.0585 * std::pow(fp / pt, 1.67) * lnRe;
        const double f9 = 0.1036 * std::log(pl / pt);
        f = 0.06393 * std::pow(re, f5) * std::pow(fp / dc, f6) * std::pow(dh / dc, f7) *
            std::pow(lh / lp, f8) * std::pow(n, f9) *
            std::pow(std::max(lnRe - 4.0, 0.5), -1.093); // far below the data: held
    }
    inRange = re >= 300 && re <= 8000 && dc >= 0.0069 && dc <= 0.0105 && fp >= 0.0012 && fp <= 0.0025 &&
              lh / lp > 0.2 && lh / lp < 1.0;
}

std::string whole(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", v);
    return b;
}

std::string mm(double m) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", m * 1000.0);
    return b;
}

} // namespace

AirSideCoefficients airSideCoefficients(const CoilGeometry& g, double faceVelocity, double rhoAir,
                                        double muAir, double cpAir, double prAir) {
    AirSideCoefficients c;
    c.massFluxMax = rhoAir * faceVelocity / g.sigma;
    c.reynolds = std::max(c.massFluxMax * g.dCollar / muAir, 50.0);
    const double jPlain = wangPlainJ(g, c.reynolds), fPlain = wangPlainF(g, c.reynolds);
    c.j = jPlain;
    c.f = fPlain;
    if (g.finType != FinType::Plain) {
        bool ownData = true;
        if (g.finType == FinType::Wavy)
            wangWavy(g, c.reynolds, c.j, c.f, ownData);
        else
            wangLouvred(g, c.reynolds, c.j, c.f, ownData);
        // an enhanced fin never transfers less heat, nor loses less pressure, than a plain one
        const bool floored = c.j < jPlain;
        c.j = std::max(c.j, jPlain);
        c.f = std::max(c.f, fPlain);
        if (!ownData)
            c.note = std::string("Note: the ") + (g.finType == FinType::Wavy ? "wavy" : "louvred") +
                     "-fin correlation is used outside its data (collar diameter " + mm(g.dCollar) +
                     " mm, fin pitch " + mm(g.finPitch) + " mm, Reynolds number " + whole(c.reynolds) + ")" +
                     (floored ? "; the plain-fin figures of the same geometry are used, as the enhanced "
                                "fin cannot do less."
                              : "; its figures stay above the plain-fin figures of the same geometry.");
    }
    // the plain-fin data bound every fin type; outside them (or outside the measured air flows)
    // the figures are extrapolated
    c.inRange = plainGeometryInRange(g) && c.reynolds >= 300 && c.reynolds <= 20000;
    c.h = c.j * c.massFluxMax * cpAir / std::pow(prAir, 2.0 / 3.0);
    return c;
}

double finEfficiency(const CoilGeometry& g, double h, double mFactor) {
    const double r = g.dCollar / 2.0;
    const double xm = g.pt / 2.0;
    const double xl = 0.5 * std::sqrt(xm * xm + g.pl * g.pl);
    const double ratio = 1.27 * xm / r * std::sqrt(std::max(xl / xm - 0.3, 0.05));
    const double phi = (ratio - 1.0) * (1.0 + 0.35 * std::log(ratio));
    const double m = mFactor * std::sqrt(2.0 * h / (g.finK * g.finThick));
    const double x = m * r * phi;
    return x < 1e-9 ? 1.0 : std::tanh(x) / x;
}

double finBridgeConductance(const CoilGeometry& g, double h, bool sameRow) {
    // A collar of radius a held at theta above the air in a fin plate cooled on both faces sets the
    // plate at theta K0(m r) / K0(m a) and gives it 2 pi a k t m theta K1(m a) / K0(m a). A neighbour
    // s away, held at the air's temperature, takes up what the first collar's field lends its place:
    // the field there times the collar's own conductance.
    const double a = g.dCollar / 2.0;
    const double s = sameRow ? g.pt : std::hypot(g.pt / 2.0, g.pl);
    if (s <= 2.0 * a || h <= 0)
        return 0;
    const double kt = g.finK * g.finThick;
    const double m = std::sqrt(2.0 * h / kt);
    const double k0a = std::cyl_bessel_k(0.0, m * a);
    const double own = 2.0 * M_PI * a * kt * m * std::cyl_bessel_k(1.0, m * a) / k0a;
    return own * std::cyl_bessel_k(0.0, m * s) / k0a;
}

double surfaceEfficiency(const CoilGeometry& g, double finEff) {
    return 1.0 - g.aFinPerLen / g.aOutPerLen * (1.0 - finEff);
}

double airPressureDrop(const CoilGeometry& g, const AirSideCoefficients& c, double rhoIn, double rhoOut) {
    const double rhoMean = 2.0 / (1.0 / rhoIn + 1.0 / rhoOut);
    const double areaRatio = g.aOutPerLen * g.rows / g.aMinPerLen;
    const double gmax = c.massFluxMax;
    const double dp =
        gmax * gmax / (2.0 * rhoIn) *
        ((1.0 + g.sigma * g.sigma) * (rhoIn / rhoOut - 1.0) + c.f * areaRatio * rhoIn / rhoMean);
    return dp / 1000.0;
}

} // namespace coilengine

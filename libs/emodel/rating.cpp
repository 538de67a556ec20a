#include "libs/emodel/rating.h"

#include <algorithm>
#include <cmath>

// The constants are those of the Recommendation's formulas, and the variables keep its symbols so
// that the two can be read side by side.

namespace tamsor::emodel {
namespace {

constexpr double kLowestMos = 1;
constexpr double kHighestMos = 4.5;

double Square(double value) {
    return value * value;
}

double FromDecibels(double level) {
    return std::pow(10, level / 10);
}

// (1 + x^n)^(1/n), the model's soft knee. An odd n keeps the sign of a negative radicand.
double SoftKnee(double x, int n) {
    const double radicand = 1 + std::pow(x, n);
    return std::copysign(std::pow(std::abs(radicand), 1.0 / n), radicand);
}

// No: the power sum of all noise sources.
double TotalNoise(const Parameters& p) {
    const double olr = p.slr + p.rlr;
    const double lstr = p.stmr + p.dr;
    const double nos = p.ps - p.slr - p.ds - 100 + 0.004 * Square(p.ps - olr - p.ds - 14);
    const double pre = p.pr + 10 * std::log10(1 + FromDecibels(10 - lstr));
    const double nor = p.rlr - 121 + pre + 0.008 * Square(pre - 35);
    const double nfo = p.nfor + p.rlr;
    return 10 * std::log10(FromDecibels(p.nc) + FromDecibels(nos) + FromDecibels(nor) + FromDecibels(nfo));
}

// Iolr: too low an overall loudness rating.
double LoudnessImpairment(const Parameters& p, double no) {
    const double xolr = p.slr + p.rlr + 0.2 * (64 + no - p.rlr);
    return 20 * (SoftKnee(xolr / 8, 8) - xolr / 8);
}

// Ist: sidetone that is too loud or too quiet.
double SidetoneImpairment(const Parameters& p) {
    const double stmro = -10 * std::log10(FromDecibels(-p.stmr) + std::exp(-p.t / 4) * FromDecibels(-p.telr));
    return 12 * SoftKnee((stmro - 13) / 6, 8) - 28 * SoftKnee((stmro + 1) / 19.4, 35) -
           13 * SoftKnee((stmro - 3) / 33, 13) + 29;
}

// Iq: quantizing distortion.
double QuantizingImpairment(const Parameters& p, double ro) {
    const double q = 37 - 15 * std::log10(p.qdu);
    const double g = 1.07 + 0.258 * q + 0.0602 * Square(q);
    const double y = (ro - 100) / 15 + 46 / 8.4 - g / 9;
    const double z = 46.0 / 30 - g / 40;
    return 15 * std::log10(1 + std::pow(10, y) + std::pow(10, z));
}

// Idte: the talker's own echo.
double TalkerEchoImpairment(const Parameters& p, double no, double ist) {
    double terv =
        p.telr - 40 * std::log10((1 + p.t / 10) / (1 + p.t / 150)) + 6 * std::exp(-0.3 * Square(p.t));
    if (p.stmr < 9) {
        terv += ist / 2;
    }
    const double re = 80 + 2.5 * (terv - 14);
    const double roe = -1.5 * (no - p.rlr);
    const double idte = ((roe - re) / 2 + std::sqrt(Square(roe - re) / 4 + 100) - 1) * (1 - std::exp(-p.t));
    return p.stmr > 20 ? std::hypot(idte, ist) : idte;
}

// Idle: the echo that the listener hears.
double ListenerEchoImpairment(const Parameters& p, double ro) {
    const double rle = 10.5 * (p.wepl + 7) * std::pow(p.tr + 1, -0.25);
    return (ro - rle) / 2 + std::sqrt(Square(ro - rle) / 4 + 169);
}

// Idd: pure delay, which goes unnoticed up to 100 ms.
double AbsoluteDelayImpairment(const Parameters& p) {
    if (p.ta <= 100) {
        return 0;
    }
    const double x = std::log2(p.ta / 100);
    return 25 * (SoftKnee(x, 6) - 3 * SoftKnee(x / 3, 6) + 2);
}

// Ie-eff: the codec under packet loss.
double EquipmentImpairment(const Parameters& p) {
    return p.ie + (95 - p.ie) * p.ppl / (p.ppl / p.burstR + p.bpl);
}

}  // namespace

double ComputeRating(const Parameters& parameters) {
    const double no = TotalNoise(parameters);
    const double ro = 15 - 1.5 * (parameters.slr + no);
    const double ist = SidetoneImpairment(parameters);
    const double is = LoudnessImpairment(parameters, no) + ist + QuantizingImpairment(parameters, ro);
    const double id = TalkerEchoImpairment(parameters, no, ist) + ListenerEchoImpairment(parameters, ro) +
                      AbsoluteDelayImpairment(parameters);
    const double rating = ro - is - id - EquipmentImpairment(parameters) + parameters.a;
    return std::isfinite(rating) ? std::max(rating, 0.0) : 0;
}

double RatingToMos(double rating) {
    const double r = std::clamp(rating, 0.0, 100.0);
    // The polynomial dips just below 1 for ratings under 6.5.
    return std::clamp(1 + 0.035 * r + r * (r - 60) * (100 - r) * 7e-6, kLowestMos, kHighestMos);
}

double RatingToJapaneseMos(double rating) {
    // The linear map takes the floor of the scale to 0.895, which no score may go below.
    return std::clamp(0.8681 * RatingToMos(rating) + 0.0271, kLowestMos, kHighestMos);
}

}  // namespace tamsor::emodel

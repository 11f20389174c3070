#include "design/threads/ciede2000.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

// An 8-bit sRGB channel made linear (the standard's curve: a line near black, then 2.4 power).
double Linear(uint8_t channel) {
  const double v = channel / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// CIE Lab's cube root with its linear part below (6/29)^3.
double LabCurve(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

// The hue angle in degrees, 0 to 360; 0 for a colour without chroma.
double HueDegrees(double b, double a) {
  if (a == 0 && b == 0) return 0;
  const double h = Degrees(std::atan2(b, a));
  return h < 0 ? h + 360 : h;
}

}  // namespace

Lab SrgbToLab(uint8_t r, uint8_t g, uint8_t b) {
  const double lr = Linear(r), lg = Linear(g), lb = Linear(b);
  // The matrix of the sRGB primaries and D65 white point (x 0.3127, y 0.3290) at full
  // precision, as colour calculators use it; the white is each row's sum.
  const double x = 0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb;
  const double y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
  const double z = 0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb;
  constexpr double kWhiteX = 0.4124564 + 0.3575761 + 0.1804375;
  constexpr double kWhiteY = 0.2126729 + 0.7151522 + 0.0721750;
  constexpr double kWhiteZ = 0.0193339 + 0.1191920 + 0.9503041;
  const double fx = LabCurve(x / kWhiteX), fy = LabCurve(y / kWhiteY), fz = LabCurve(z / kWhiteZ);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaE2000(const Lab& first, const Lab& second) {
  // a' stretched by G, which depends on the mean chroma.
  const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
  const double meanC7 = std::pow((c1 + c2) / 2, 7);
  const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
  const double cp1 = std::hypot(a1, first.b), cp2 = std::hypot(a2, second.b);
  const double h1 = HueDegrees(first.b, a1), h2 = HueDegrees(second.b, a2);

  const double dL = second.L - first.L;
  const double dC = cp2 - cp1;
  // The hue difference the short way round; none when either colour has no chroma.
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));

  const double meanL = (first.L + second.L) / 2;
  const double meanCp = (cp1 + cp2) / 2;
  // The mean hue, again the short way round; the sum when either colour has no chroma.
  double meanH = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(h1 - h2) <= 180) {
      meanH = (h1 + h2) / 2;
    } else {
      meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) + 0.24 * std::cos(Radians(2 * meanH)) +
                   0.32 * std::cos(Radians(3 * meanH + 6)) -
                   0.20 * std::cos(Radians(4 * meanH - 63));
  const double dTheta = 30 * std::exp(-((meanH - 275) / 25) * ((meanH - 275) / 25));
  const double meanCp7 = std::pow(meanCp, 7);
  const double rC = 2 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7)));
  const double l50 = (meanL - 50) * (meanL - 50);
  const double sL = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sC = 1 + 0.045 * meanCp;
  const double sH = 1 + 0.015 * meanCp * t;
  const double rT = -std::sin(Radians(2 * dTheta)) * rC;

  const double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

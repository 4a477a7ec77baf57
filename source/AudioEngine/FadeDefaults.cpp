/*
 * Defines the shared fade defaults and the curves that turn a position in a fade into a gain.
 */
#include "source/AudioEngine/FadeDefaults.h"

#include <algorithm>
#include <cmath>

TFadeDefaults g_fadeDefaults;

float FadeShapeGain(int shape, double t)
{
  double const halfPi = 1.5707963267948966;
  double value = t;
  switch (shape)
  {
  case 1:
    value = std::sin(t * halfPi);
    break;
  case 2:
    value = std::sqrt(std::max(0.0, t));
    break;
  case 3:
    value = (std::sin(t * 3.141592653589793 - halfPi) + 1) * 0.5;
    break;
  case 4:
    // At t = 1 this is ln(1001) / 6.9087548, about 1, so the curve ends at full gain.
    value = std::log(1000 * t + 1) / 6.9087548;
    break;
  case 5:
    value = t * t;
    break;
  case 6:
    value = (std::exp(4.6051702 * t) - 1) / 99;
    break;
  default:
    break;
  }
  return std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

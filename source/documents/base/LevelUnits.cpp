#include "source/documents/base/LevelUnits.h"

TLevelUnitOptions g_levelUnitOptions;

namespace
{
bool Scales(int unit)
{
  return unit == 0 || (unit == 10 && g_levelUnitOptions.scaleUnit10);
}
} // namespace

float ScaleLevelForUnit(int unit, float level)
{
  return Scales(unit) ? level * g_levelUnitOptions.factor : level;
}

float UnscaleLevelForUnit(int unit, float level)
{
  if (!Scales(unit) || g_levelUnitOptions.factor == 0.0f)
    return level;
  return level / g_levelUnitOptions.factor;
}

// Level thresholds as the level controls show them: a linear level scaled by the level unit's factor.
#pragma once

// The factor of the user's level unit and whether it applies to unit 10 (recording thresholds); the
// preferences' reader fills them. Main thread.
struct TLevelUnitOptions
{
  float factor = 1.0f;
  bool scaleUnit10 = false;
};
extern TLevelUnitOptions g_levelUnitOptions;

// The level multiplied by the unit factor for unit 0, and for unit 10 when the preference says so.
float ScaleLevelForUnit(int unit, float level);
// The inverse under the same condition.
float UnscaleLevelForUnit(int unit, float level);

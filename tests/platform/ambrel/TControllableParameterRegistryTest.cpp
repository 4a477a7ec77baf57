#include "platform/ambrel/TControllableParameterRegistry.h"

#include <gtest/gtest.h>

namespace
{
using TSeed = TControllableParameter::TSeed;

TSeed const kFirst[] = {
    {"Global", "Fader", 0, "Group", "First", 1, 5, 1},
    {"Global", "Fader", 1, "Group", "Second", 1, 5, 1},
    {"Wave|AudioMontage", "ScrollTime", 0, "View", "Scroll", 2, 3, 2},
    {},
    {"Global", "AfterTheEnd", 0, "Group", "Never", 1, 1, 0},
};
// The same identity again, and one whose context and name join to the same identifier text.
TSeed const kSecond[] = {
    {"Global", "Fader", 1, "Group", "Again", 1, 5, 1},
    {"Glob", "alFader", 0, "Group", "Alike", 1, 5, 1},
    {"Wave", "ScrollTime", 0, "View", "Wave only", 2, 3, 2},
    {},
};

TEST(TControllableParameterRegistry, KeepsRowsUpToTheEndRowAndTheFirstOfEachIdentity)
{
  TControllableParameterRegistry registry;
  registry.RegisterControllableParameters(nullptr);
  registry.RegisterControllableParameters(kFirst);
  registry.RegisterControllableParameters(kSecond);

  QVector<TSeed const*> const expected{&kFirst[0], &kFirst[1], &kFirst[2], &kSecond[2]};
  EXPECT_EQ(registry.Parameters(), expected);
  EXPECT_EQ(registry.FindParameter("GlobalFader", 1), &kFirst[1]);
  EXPECT_EQ(registry.FindParameter("GlobalFader", 0), &kFirst[0]);
  EXPECT_EQ(registry.FindParameter("Wave|AudioMontageScrollTime"), &kFirst[2]);
  EXPECT_EQ(registry.FindParameter("WaveScrollTime"), &kSecond[2]);
  EXPECT_EQ(registry.FindParameter("GlobalAfterTheEnd"), nullptr);
  EXPECT_EQ(registry.FindParameter("GlobalFader", 2), nullptr);
}
} // namespace

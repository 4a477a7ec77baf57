/*
 * Registers two seed tables one after the other and checks which rows survive and how they are
 * found. A parameter is identified by its context and name joined into one text, together with an
 * index, and the first row with an identity wins. Labels differ in every row, so they show which
 * row a result came from.
 */
#include "platform/ambrel/TControllableParameterRegistry.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
using TSeed = TControllableParameter::TSeed;

// The empty row ends the table, so "AfterTheEnd" behind it must never be registered.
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
  // A null table is accepted and adds nothing.
  registry.RegisterControllableParameters(nullptr);
  registry.RegisterControllableParameters(kFirst);
  registry.RegisterControllableParameters(kSecond);

  // Each parameter carries its own copy of the row: the rows are told apart by their labels.
  auto label = [](TControllableParameter const* parameter)
  { return parameter ? QString::fromUtf8(parameter->GetSeed().label) : QStringLiteral("none"); };
  QStringList labels;
  for (TControllableParameter const* parameter : registry.Parameters())
    labels.append(label(parameter));
  // Of the second table only "Wave only" is new. "Again" repeats GlobalFader with index 1, and
  // "Glob" + "alFader" joins to GlobalFader with index 0, which "First" already holds.
  EXPECT_EQ(labels, (QStringList{"First", "Second", "Scroll", "Wave only"}));
  EXPECT_EQ(label(registry.FindParameter("GlobalFader", 1)), QStringLiteral("Second"));
  EXPECT_EQ(label(registry.FindParameter("GlobalFader", 0)), QStringLiteral("First"));
  // The context counts as a whole, bar included, so "Wave|AudioMontage" does not answer for
  // "Wave".
  EXPECT_EQ(label(registry.FindParameter("Wave|AudioMontageScrollTime")), QStringLiteral("Scroll"));
  EXPECT_EQ(label(registry.FindParameter("WaveScrollTime")), QStringLiteral("Wave only"));
  EXPECT_EQ(registry.FindParameter("GlobalAfterTheEnd"), nullptr);
  EXPECT_EQ(registry.FindParameter("GlobalFader", 2), nullptr);
}
} // namespace

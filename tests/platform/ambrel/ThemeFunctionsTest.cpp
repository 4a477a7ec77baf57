// A theme change runs what windows registered to redraw in the new theme, and nothing for a window
// that is gone.
#include "platform/ambrel/ThemeFunctions.h"
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/ModernStyleColors.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

TEST(ThemeFunctions, AThemeChangeRunsTheRegisteredRedrawsOfTheWindowsThatAreLeft)
{
  ETheme const before = GetActiveTheme();
  ETheme const other = before == EThemeDark ? EThemeLight : EThemeDark;
  int kept = 0;
  int gone = 0;
  QObject keeper;
  auto owner = std::make_unique<QObject>();
  RegisterFunctionCalledOnUpdatedTheme([&kept] { ++kept; }, &keeper);
  RegisterFunctionCalledOnUpdatedTheme([&gone] { ++gone; }, owner.get());
  SetActiveTheme(other);
  EXPECT_EQ(1, kept);
  EXPECT_EQ(1, gone);
  owner.reset();
  SetActiveTheme(before);
  EXPECT_EQ(2, kept);
  EXPECT_EQ(1, gone);
}

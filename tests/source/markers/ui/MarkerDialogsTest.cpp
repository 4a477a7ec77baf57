// The default marker name comes from the table of default names, empty for a type it lacks.
#include "source/markers/ui/MarkerDialogs.h"

#include "source/markers/MarkersUiSettings.h"

#include <gtest/gtest.h>

TEST(DefaultMarkerName, ComesFromTheTableOfDefaultNames)
{
  QMap<int, QString> const saved = g_defaultMarkerNames;
  g_defaultMarkerNames.clear();
  EXPECT_EQ(GetDefaultMarkerName(11, nullptr), QString());
  g_defaultMarkerNames[11] = QString::fromUtf8("Strophe \u00e9");
  EXPECT_EQ(GetDefaultMarkerName(11, nullptr), QString::fromUtf8("Strophe \u00e9"));
  EXPECT_EQ(GetDefaultMarkerName(12, nullptr), QString());
  EXPECT_EQ(GetDefaultMarkerName(-1, nullptr), QString());
  g_defaultMarkerNames = saved;
}

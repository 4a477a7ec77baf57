#include "core/files/TPersistentGlobals.h"

#include <QString>

#include <gtest/gtest.h>

// Reading and writing the values; how they are stored with the shared settings file is shown
// with the registry (TAutoSettingTest).

namespace
{
TEST(PersistentGlobalsTest, NamesAreExactAndEachMapIsItsOwn)
{
  EXPECT_EQ(GetPersistentInt("pg-never-set", -3), -3);
  EXPECT_EQ(GetPersistentString("pg-never-set", QStringLiteral("dflt")), QStringLiteral("dflt"));

  SetPersistentInt("pg-a", 5);
  EXPECT_EQ(GetPersistentInt("pg-a", 0), 5);
  EXPECT_EQ(GetPersistentInt("PG-A", 0), 0);
  EXPECT_EQ(GetPersistentInt(TString<char>("pg-a"), 0), 5);
  SetPersistentInt(TString<char>("pg-a"), 6);
  EXPECT_EQ(GetPersistentInt("pg-a", 0), 6) << "a second set replaces the value";

  SetPersistentBool("pg-x", true);
  SetPersistentDouble("pg-x", 0.25);
  SetPersistentString("pg-x", QStringLiteral("text"));
  EXPECT_EQ(GetPersistentInt("pg-x", 9), 9);
  EXPECT_TRUE(GetPersistentBool("pg-x", false));
  EXPECT_EQ(GetPersistentDouble(TString<char>("pg-x"), 0.0), 0.25);
  EXPECT_EQ(GetPersistentString(TString<char>("pg-x"), QString()), QStringLiteral("text"));
}
} // namespace

#include "source/workspace/TActionRegistry.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>

TEST(TActionRegistryTest, UpdatesBringTheNamedActionUpToDate)
{
  QObject owner;
  TActionRegistry registry;
  int updates = 0;
  auto* paste = new QAction("Paste", &owner);
  registry.Register("ActPaste", paste,
                    [&updates](QAction& action)
                    {
                      ++updates;
                      action.setEnabled(updates % 2 == 0);
                    });
  // Registering brings the state up to date once.
  EXPECT_EQ(1, updates);
  EXPECT_FALSE(paste->isEnabled());
  EXPECT_EQ(QStringLiteral("ActPaste"), paste->objectName());
  EXPECT_EQ(paste, registry.UpdateAction("ActPaste"));
  EXPECT_EQ(2, updates);
  EXPECT_TRUE(paste->isEnabled());

  EXPECT_TRUE(registry.HasAction("ActPaste"));
  EXPECT_FALSE(registry.HasAction("ActOther"));
  EXPECT_EQ(nullptr, registry.UpdateAction("ActOther"));

  // An action without an update is returned as it is.
  auto* plain = new QAction("Plain", &owner);
  registry.Register("ActPlain", plain);
  EXPECT_EQ(plain, registry.UpdateAction("ActPlain"));

  // A second registration replaces the first.
  auto* replacement = new QAction("Paste", &owner);
  registry.Register("ActPaste", replacement);
  EXPECT_EQ(replacement, registry.GetAction("ActPaste"));
  EXPECT_EQ(replacement, registry.UpdateAction("ActPaste"));
  EXPECT_EQ(2, updates);
}

TEST(TActionRegistryTest, ADestroyedActionDropsOut)
{
  TActionRegistry registry;
  auto action = std::make_unique<QAction>("Batch", nullptr);
  int updates = 0;
  registry.Register("ActAddToBatch", action.get(), [&updates](QAction&) { ++updates; });
  action.reset();
  EXPECT_FALSE(registry.HasAction("ActAddToBatch"));
  EXPECT_EQ(nullptr, registry.UpdateAction("ActAddToBatch"));
  EXPECT_EQ(1, updates);
  // A nameless action or a null one is not entered.
  QObject owner;
  registry.Register("", new QAction("Nameless", &owner));
  registry.Register("ActNull", nullptr);
  EXPECT_FALSE(registry.HasAction(""));
  EXPECT_FALSE(registry.HasAction("ActNull"));
}

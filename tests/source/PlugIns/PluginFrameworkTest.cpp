// The seam's headless default and its installation.
#include "source/PlugIns/PluginFramework.h"
#include "tests/source/PlugIns/RecordingPluginFramework.h"

#include "platform/ambrel/TAppSettings.h"

#include <gtest/gtest.h>

TEST(PluginFrameworkTest, WithoutAnInstalledFrameworkTheHeadlessDefaultAnswers)
{
  IPluginFramework& framework = GetPluginFramework();
  EXPECT_FALSE(framework.HasGui());
  EXPECT_FALSE(framework.IsQuitting());
  EXPECT_EQ(TAppSettings::GetRootPath(IPluginFramework::kUserScope).qString(),
            framework.GetSettingPath(1001).qString());
  EXPECT_EQ(GetSettingFile(QStringLiteral("Cache/plugin-cache-1.txt"), 1001).qString(),
            framework.GetSettingFile(QStringLiteral("Cache/plugin-cache-1.txt"), 1001).qString());
  EXPECT_EQ(1, framework.ChoiceMessage("Still probing?", {"Wait", "Skip"}, 1)) << "the default button";
  // Without buttons there is no default to fall back on, so the answer is -1 even though button 0
  // was asked for.
  EXPECT_EQ(-1, framework.ChoiceMessage("Still probing?", {}, 0));
  EXPECT_FALSE(framework.HasTaskController(12345));
  EXPECT_EQ(0, framework.GetMainScreenWidth());
  int triggers = 0;
  // The call must not return before the callback answers true. The callback answers false on runs
  // 1 and 2 and true on run 3, and the counter it captures by reference is read right after the
  // call.
  framework.ExecuteOnTrigger({"Scanning", "Scanning", 500, false, QPoint()}, 1,
                             [&](TTriggerProgress& progress)
                             {
                               progress.detail = QString::number(++triggers);
                               return triggers == 3;
                             });
  EXPECT_EQ(3, triggers) << "the run lasts until the trigger ends it";
}

TEST(PluginFrameworkTest, AScopedFrameworkIsInstalledForItsScopeOnly)
{
  // Whatever was installed before is compared by address at the end, so the test does not depend
  // on it being the default.
  IPluginFramework* const before = &GetPluginFramework();
  TRecordingPluginFramework outer;
  {
    TScopedPluginFramework const installOuter(&outer);
    EXPECT_EQ(&outer, &GetPluginFramework());
    // Declared outside the block that installs it, so its warnings can still be read once it is no
    // longer installed.
    TRecordingPluginFramework inner;
    {
      TScopedPluginFramework const installInner(&inner);
      GetPluginFramework().PostWarning("inner");
    }
    // The end of the inner scope must bring back the outer framework, not the headless default, or
    // this warning would be missing from its list.
    GetPluginFramework().PostWarning("outer");
    EXPECT_EQ(QStringList({"inner"}), inner.Warnings());
    EXPECT_EQ(QStringList({"outer"}), outer.Warnings());
  }
  EXPECT_EQ(before, &GetPluginFramework());
}

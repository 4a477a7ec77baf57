// The workspace's Record command, without an audio device: the user is told, and no window opens.
#include "source/workspace/TMainWorkspace.h"

#include "source/transport/ui/RecordDialog.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

TEST(WorkspaceRecordTest, RecordWithoutADeviceOpensNoWindow)
{
  auto* workspace = new TMainWorkspace;
  QAction* const record = workspace->GetActionRegistry().GetAction("ActRecord");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text(), QStringLiteral("Record"));
  EXPECT_EQ(record->shortcut(), QKeySequence(Qt::Key_Asterisk));
  EXPECT_TRUE(workspace->actions().contains(record)) << "the shortcut works in the main window";
  record->trigger();
  EXPECT_FALSE(RaiseRecordDialog());
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->inherits("TRecordDialog"));
  delete workspace;
}

// The workspace's Record command, without an audio device: the user is told, and no window opens.
#include "source/workspace/TMainWorkspace.h"

#include "platform/ambrel/TAction.h"

#include "source/transport/ui/RecordDialog.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

// Looks the command up by name in the action registry and checks its text and keys, then triggers
// it and searches the application's top-level windows for the dialog.
TEST(WorkspaceRecordTest, RecordWithoutADeviceOpensNoWindow)
{
  auto* workspace = new TMainWorkspace;
  QAction* const record = workspace->GetActionRegistry().GetAction("ActRecord");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text(), QStringLiteral("Record"));
  // Only the TAction side knows the default key, so it can be checked apart from the shortcut in
  // force, which is still empty here.
  auto* const seeded = qobject_cast<TAction*>(record);
  ASSERT_NE(seeded, nullptr);
  EXPECT_EQ(seeded->GetDefaultKeys(), QKeySequence(Qt::Key_Asterisk));
  EXPECT_TRUE(record->shortcut().isEmpty()) << "its key waits for an audio file or a montage";
  EXPECT_TRUE(workspace->actions().contains(record)) << "the shortcut works in the main window";
  record->trigger();
  EXPECT_FALSE(RaiseRecordDialog());
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->inherits("TRecordDialog"));
  delete workspace;
}

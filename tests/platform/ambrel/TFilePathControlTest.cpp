// The folder entry: its browse button asks for an existing folder from the typed one and takes the
// chosen folder; a cancelled choice keeps the text.
#include "platform/ambrel/TFilePathControl.h"
#include "platform/ambrel/TFileSelector.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A scripted runner stands in for the dialog, so each click on the browse button returns at once.
// The runner checks what the control passed and reads answer by reference. The first click gets
// one folder, the second an emptied list that plays the cancel.
TEST(TFilePathControlTest, BrowseAsksForAFolderFromTheTypedOneAndTakesTheChoice)
{
  TFilePathControl control;
  control.SetCaption(QStringLiteral("Folder"));
  QTest::keyClicks(control.GetEdit(), QStringLiteral("/typed/here"));
  EXPECT_EQ(QStringLiteral("/typed/here"), control.GetPath());
  int asked = 0;
  QStringList answer{QStringLiteral("/chosen/vst/")};
  TFileSelector::TDialogRunner const previous = TFileSelector::SetDialogRunner(
      [&](QWidget*, QString const& caption, QString const& start, QString const&, int mode, bool several)
      {
        ++asked;
        EXPECT_EQ(QStringLiteral("Folder"), caption);
        // Compared during the call, before the answer is taken: /typed/here on the first click,
        // /chosen/vst on the second.
        EXPECT_EQ(control.GetPath(), start);
        EXPECT_EQ(2, mode);
        EXPECT_FALSE(several);
        return answer;
      });
  control.findChild<QToolButton*>(QStringLiteral("m_browse"))->click();
  EXPECT_EQ(QStringLiteral("/chosen/vst"), control.GetPath());
  answer.clear();
  control.findChild<QToolButton*>(QStringLiteral("m_browse"))->click();
  // The runner refers to locals of this test, so it must be replaced before they go.
  TFileSelector::SetDialogRunner(previous);
  EXPECT_EQ(2, asked);
  EXPECT_EQ(QStringLiteral("/chosen/vst"), control.GetPath());
  EXPECT_EQ(control.GetEdit(), control.focusProxy());
}

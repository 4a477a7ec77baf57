// The project files dialog: a row per item with title and path, the selection mode asked for, OK
// only with a choice, and only items still in the project chosen.
#include "platform/ambrel/TProjectFilesDialog.h"

#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProject.h"

#include "support/ModalAnswer.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

// One group holds three documents: one with a file name, one with just a title, and one whose item
// leaves the project later. The first part goes through the four pairs of flags, the second runs
// the dialog modally.
TEST(TProjectFilesDialogTest, ListsTheItemsAndAnswersTheChosenOnesStillInTheProject)
{
  TDocManager manager;
  TFileName const name(QStringLiteral("/music/take one.wav"));
  TDocument named(nullptr, &name, QString(), &manager);
  TDocument untitled(nullptr, nullptr, QStringLiteral("Untitled 2"), &manager);
  TDocument gone(nullptr, nullptr, QStringLiteral("gone"), &manager);
  // The project is shared with the other tests, so the active group is noted here and put back at
  // the end.
  QUuid const previous = GetProject().GetActiveFileGroupKey();
  TFileGroup* const group = GetProject().CreateEmptyFileGroup(2, QUuid::createUuid(), true);
  QList<TFileItem*> const items{group->AddFileItem(&named, true, 1), group->AddFileItem(&untitled, true, 1),
                                group->AddFileItem(&gone, true, 1)};
  for (bool several : {false, true})
    for (bool paths : {false, true})
    {
      SCOPED_TRACE(testing::Message() << "several " << several << " paths " << paths);
      TProjectFilesDialog dialog(items, several, paths);
      QTreeWidget* const list = dialog.GetList();
      ASSERT_EQ(list->topLevelItemCount(), 3);
      EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("take one.wav"));
      // The path is filled in even when its column is hidden; the flag decides on visibility
      // alone.
      EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("/music/take one.wav"));
      EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Untitled 2"));
      EXPECT_TRUE(list->topLevelItem(1)->text(1).isEmpty());
      EXPECT_EQ(list->isColumnHidden(1), !paths);
      EXPECT_EQ(list->selectionMode(),
                several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
      QPushButton* const ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
      EXPECT_TRUE(dialog.GetSelectedFileItems().isEmpty());
      list->topLevelItem(2)->setSelected(true);
      EXPECT_TRUE(ok->isEnabled());
      EXPECT_EQ(dialog.GetSelectedFileItems(), QList<TFileItem*>{items[2]});
      if (several)
      {
        list->topLevelItem(0)->setSelected(true);
        // Row 2 was selected before row 0, yet the answer comes in the order of the rows.
        EXPECT_EQ(dialog.GetSelectedFileItems(), (QList<TFileItem*>{items[0], items[2]}));
      }
    }

  // An item that leaves the project while the dialog is up is not chosen.
  TProjectFilesDialog dialog(items, true, true);
  int asked = 0;
  // Set up before exec(), which does not return until the dialog is answered.
  AnswerModal<TProjectFilesDialog>(
      [&](TProjectFilesDialog* shown)
      {
        ++asked;
        EXPECT_EQ(shown, &dialog);
        for (int row = 0; row < 3; ++row)
          shown->GetList()->topLevelItem(row)->setSelected(true);
        // The returned owner is dropped at once, so the item is destroyed while its row is still
        // selected. From here on items[2] may be compared or skipped, but not followed.
        group->TakeFileItem(items[2]->GetKey());
        QTest::mouseClick(shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
      });
  EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));
  EXPECT_EQ(asked, 1);
  // All three rows were selected; the answer has two, since the third item is no longer in the
  // project.
  EXPECT_EQ(dialog.GetSelectedFileItems(), (QList<TFileItem*>{items[0], items[1]}));
  GetProject().RemoveFileGroup(group->GetKey());
  GetProject().SetActiveFileGroup(previous);
}

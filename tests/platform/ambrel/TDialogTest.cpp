// The dialog base's queued fits: nothing moves before the pending events have run, then the dialog
// takes its contents' size (and keeps it when asked); the end of the dialog reaches _OnFinished.
#include "platform/ambrel/TDialog.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

struct TFitDialog : TDialog
{
  TFitDialog() : TDialog(nullptr, EStandaloneDialog, Qt::WindowFlags())
  {
    auto* layout = new QVBoxLayout(this);
    m_content = new QWidget(this);
    m_content->setMinimumSize(300, 200);
    layout->addWidget(m_content);
  }
  void UpdateControls() override {}
  void _OnFinished(int result) override { finished << result; }

  QWidget* m_content = nullptr;
  QList<int> finished;
};

} // namespace

TEST(TDialogBaseTest, QueuedFitsWaitForThePendingEventsThenTakeTheContentsSize)
{
  struct TCase
  {
    bool height;
    bool fixed;
  };
  for (TCase const c : {TCase{false, false}, TCase{false, true}, TCase{true, false}, TCase{true, true}})
  {
    TFitDialog dialog;
    dialog.resize(900, 700);
    if (c.height)
      dialog.QueuedAdjustHeight(c.fixed, 0);
    else
      dialog.QueuedAdjustSize(c.fixed);
    // Layouts grow while a dialog is being built: the fit waits.
    dialog.m_content->setMinimumSize(320, 240);
    EXPECT_EQ(QSize(900, 700), dialog.size());
    QCoreApplication::processEvents();

    QSize const hint = dialog.layout()->sizeHint();
    EXPECT_EQ(hint.height(), dialog.height());
    EXPECT_EQ(c.height ? 900 : hint.width(), dialog.width());
    EXPECT_EQ(c.fixed, dialog.minimumHeight() == dialog.maximumHeight());
    EXPECT_EQ(c.fixed && !c.height, dialog.minimumWidth() == dialog.maximumWidth());
  }
}

TEST(TDialogBaseTest, AQueuedHeightKeepsItsMinimumAndAGoneDialogIsLeftAlone)
{
  auto* dialog = new TFitDialog;
  dialog->QueuedAdjustHeight(false, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(500, dialog->height());

  dialog->QueuedAdjustSize(true);
  delete dialog;
  QCoreApplication::processEvents();
}

TEST(TDialogBaseTest, TheEndOfTheDialogReachesOnFinishedWithItsResult)
{
  TFitDialog dialog;
  dialog.open();
  dialog.accept();
  dialog.open();
  dialog.reject();
  EXPECT_EQ((QList<int>{QDialog::Accepted, QDialog::Rejected}), dialog.finished);
}

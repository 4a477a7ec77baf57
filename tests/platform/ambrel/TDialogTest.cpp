// The dialog base's queued fits: nothing moves before the pending events have run, then the dialog
// takes its contents' size (and keeps it when asked); the end of the dialog reaches _OnFinished; a
// forced open position centres the dialog over its parent's window, inside the screen, once.
#include "platform/ambrel/TDialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// A dialog whose size hint is driven by one content widget: raising the widget's minimum raises
// the hint. It also records each result handed to _OnFinished, in order.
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
  // Covers height only and full size, each with and without fixing the result.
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
    // Queuing alone must not resize; the fit comes with the event processing below and so sees the
    // larger 320 x 240 content.
    EXPECT_EQ(QSize(900, 700), dialog.size());
    QCoreApplication::processEvents();

    QSize const hint = dialog.layout()->sizeHint();
    EXPECT_EQ(hint.height(), dialog.height());
    // A height fit leaves the width at 900; only a size fit takes the hint's width as well.
    EXPECT_EQ(c.height ? 900 : hint.width(), dialog.width());
    // Fixed shows as equal minimum and maximum. A height fit fixes the height alone, so the width
    // is fixed only when c.fixed is set and c.height is not.
    EXPECT_EQ(c.fixed, dialog.minimumHeight() == dialog.maximumHeight());
    EXPECT_EQ(c.fixed && !c.height, dialog.minimumWidth() == dialog.maximumWidth());
  }
}

TEST(TDialogBaseTest, AFixedWidthIsThePresentOneOrTheContentsWiderOneAndLeavesTheHeightFree)
{
  // 900 is wider than the contents and is kept; 100 is narrower than the 300 the content needs, so
  // the layout's hint wins.
  for (int present : {900, 100})
  {
    SCOPED_TRACE(present);
    TFitDialog dialog;
    dialog.resize(present, 700);
    dialog.SetFixedWidth();
    int const wanted = std::max(present, dialog.layout()->sizeHint().width());
    EXPECT_GE(wanted, 300);
    EXPECT_EQ(wanted, dialog.width());
    EXPECT_EQ(wanted, dialog.minimumWidth());
    EXPECT_EQ(wanted, dialog.maximumWidth());
    EXPECT_NE(dialog.minimumHeight(), dialog.maximumHeight());
  }
}

TEST(TDialogBaseTest, AQueuedHeightKeepsItsMinimumAndAGoneDialogIsLeftAlone)
{
  auto* dialog = new TFitDialog;
  // The content asks for far less than 500, so the minimum decides the height.
  dialog->QueuedAdjustHeight(false, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(500, dialog->height());

  // The fit is still queued when the dialog is deleted. Processing the events must then not touch
  // the deleted dialog; the test passes by getting through.
  dialog->QueuedAdjustSize(true);
  delete dialog;
  QCoreApplication::processEvents();
}

TEST(TDialogBaseTest, TheEndOfTheDialogReachesOnFinishedWithItsResult)
{
  TFitDialog dialog;
  // open() returns at once, so accept() and reject() can follow directly. The same dialog runs
  // twice and must report each end once.
  dialog.open();
  dialog.accept();
  dialog.open();
  dialog.reject();
  EXPECT_EQ((QList<int>{QDialog::Accepted, QDialog::Rejected}), dialog.finished);
}

TEST(TDialogBaseTest, AForcedOpenPositionCentresOverTheParentInsideTheScreen)
{
  struct TPlainDialog : TDialog
  {
    explicit TPlainDialog(QWidget* parent) : TDialog(parent, EStandaloneDialog, Qt::Dialog) {}
    void UpdateControls() override {}
  };
  QRect const screen = QGuiApplication::primaryScreen()->availableGeometry();
  enum EWhere
  {
    ECentred,  // over the parent's frame
    EInCorner, // against the screen's bottom right
    EWherePut
  };
  // In the corner case the parent's right edge is screen.right() - 99 + 100 - 1, the screen's own
  // right edge, and its bottom matches likewise. A 200 x 100 dialog centred on that 100 x 50
  // parent would stick out by about 50 to the right and 25 below, so it is pushed back against the
  // corner.
  struct
  {
    QRect parent;
    int position;
    EWhere where;
  } const cases[] = {
      {{screen.left() + 50, screen.top() + 40, 400, 300}, 1, ECentred},
      {{screen.left() + 50, screen.top() + 40, 400, 300}, 0, EWherePut},
      {{screen.right() - 99, screen.bottom() - 49, 100, 50}, 1, EInCorner},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(int(c.where));
    QWidget parent;
    parent.setGeometry(c.parent);
    parent.show();
    TPlainDialog dialog(&parent);
    dialog.setFixedSize(200, 100);
    // A spot near the top left that neither centring nor the corner would produce, so an unmoved
    // dialog is recognisable.
    QPoint const put = screen.topLeft() + QPoint(3, 4);
    dialog.move(put);
    dialog.SetForcedOpenPosition(c.position);
    dialog.show();
    QRect const frame = dialog.frameGeometry();
    // Halving whole pixels can shift a centre, so a distance of one is allowed.
    if (c.where == ECentred)
      EXPECT_LE((frame.center() - parent.frameGeometry().center()).manhattanLength(), 1);
    else if (c.where == EInCorner)
      EXPECT_EQ(frame.bottomRight(), screen.bottomRight());
    else
      EXPECT_EQ(frame.topLeft(), put);
    EXPECT_TRUE(screen.contains(frame));
    // Shown again after the user moved it: it stays where the user put it.
    dialog.hide();
    dialog.move(put + QPoint(4, 4));
    // The forced position is used up by the first show; applied again, it would undo the move just
    // made.
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), put + QPoint(4, 4));
  }
}

TEST(TDialogBaseTest, ATriggerClosesTheModalRunWithItsResultAndRunsOnlyWhileItIsOpen)
{
  TFitDialog dialog;
  int calls = 0;
  // The callback runs repeatedly until it returns true. It returns false on calls 1 and 2 and true
  // on call 3, which ends the run, and the value it left in answer, 7, becomes the result.
  int const result = dialog.ExecuteOnTrigger(10,
                                             [&](int& answer)
                                             {
                                               ++calls;
                                               answer = 7;
                                               return calls == 3;
                                             });
  EXPECT_EQ(7, result);
  EXPECT_EQ(3, calls);
  EXPECT_FALSE(dialog.isVisible());
  QCoreApplication::processEvents();
  EXPECT_EQ(3, calls) << "the trigger stops with the run";

  // The user closes it before the trigger does.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
  // The reject is queued beforehand because this call blocks, and it runs from inside the modal
  // loop. The long interval keeps the trigger from coming first, so the result is the dialog's
  // own.
  EXPECT_EQ(QDialog::Rejected, dialog.ExecuteOnTrigger(60000, [](int&) { return true; }));
}

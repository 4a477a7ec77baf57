// The status bar's task list over the model's background tasks: a row per visible task with its
// titles and progress, Pause and Cancel reaching the task (disabled for a task the user may not
// stop), and the row gone with its task.
#include "platform/ambrel/TTaskListWidget.h"
#include "platform/ambrel/TAbstractThreadController.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TThreadControllerModel.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{
class TTask : public TAbstractThreadController
{
public:
  TTask(QString const& title, int visibility, bool option)
      : TAbstractThreadController(nullptr, title, visibility, option)
  {
  }
  double fraction = 0.0;
  std::pair<int64_t, double> GetProgress() const override { return {1000, fraction}; }
};

QSharedPointer<TTask> Start(QString const& title, int visibility, bool option)
{
  QSharedPointer<TTask> task(new TTask(title, visibility, option));
  TThreadControllerModel::Instance().SmartRegister(QByteArray(), task);
  return task;
}
} // namespace

TEST(TTaskListWidgetTest, EachVisibleTaskHasARowWhoseButtonsReachIt)
{
  QWidget host;
  TTaskListWidget list(&host);
  host.show();
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_FALSE(list.isVisible()) << "nothing to show";

  QSharedPointer<TTask> render = Start("take.wav", 2, true);
  QSharedPointer<TTask> hidden = Start("hidden", 0, true);
  QSharedPointer<TTask> fixed = Start("cd.wav", 2, false);
  render->SetExtraTitle("Region 1");
  render->fraction = 0.25;
  list.Refresh();
  ASSERT_EQ(2u, list.Rows().size());
  EXPECT_TRUE(list.isVisible());
  TTaskListWidget::TRow const row = list.Rows()[0];
  EXPECT_EQ(render.data(), row.task);
  EXPECT_EQ(QStringLiteral("take.wav - Region 1"), row.title->text());
  EXPECT_EQ(25, row.progress->value());
  EXPECT_EQ(QStringLiteral("cd.wav"), list.Rows()[1].title->text());
  EXPECT_FALSE(list.Rows()[1].pause->isEnabled()) << "a task the user may not stop";
  EXPECT_FALSE(list.Rows()[1].cancel->isEnabled());

  // A refresh keeps the row and follows the task.
  render->fraction = 2.0;
  list.Refresh();
  ASSERT_EQ(row.row, list.Rows()[0].row);
  EXPECT_EQ(100, row.progress->value());

  QTest::mouseClick(row.pause, Qt::LeftButton);
  EXPECT_TRUE(render->IsPaused());
  QTest::mouseClick(row.pause, Qt::LeftButton);
  EXPECT_FALSE(render->IsPaused());
  QTest::mouseClick(row.cancel, Qt::LeftButton);
  EXPECT_TRUE(render->IsCancelled());
  EXPECT_FALSE(row.cancel->isEnabled());
  EXPECT_FALSE(fixed->IsCancelled());

  // The ended task's row goes with it.
  render.reset();
  list.Refresh();
  ASSERT_EQ(1u, list.Rows().size());
  EXPECT_EQ(fixed.data(), list.Rows()[0].task);
  fixed.reset();
  hidden.reset();
  list.Refresh();
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_FALSE(list.isVisible());
}

// Paced by the application's 10 ms beat, the list refreshes every 25th beat (250 ms).
TEST(TTaskListWidgetTest, TheBeatRefreshesTheListEvery250Milliseconds)
{
  TDisplayNotifier notifier;
  TDisplayNotifier::SetApplicationNotifier(&notifier);
  notifier.SetBeat(10);
  {
    QWidget host;
    TTaskListWidget list(&host);
    QSharedPointer<TTask> render = Start("take.wav", 2, true);
    for (int beat = 0; beat < 24; ++beat)
      notifier.Beat();
    EXPECT_TRUE(list.Rows().empty());
    notifier.Beat();
    EXPECT_EQ(1u, list.Rows().size());
    render.reset();
    list.Refresh();
  }
  TDisplayNotifier::SetApplicationNotifier(nullptr);
}

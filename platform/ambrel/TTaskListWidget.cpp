#include "platform/ambrel/TTaskListWidget.h"

#include "platform/ambrel/TAbstractThreadController.h"
#include "platform/ambrel/TPacedTimer.h"
#include "platform/ambrel/TThreadControllerModel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRefreshMs = 250;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TTaskListWidget", text);
}

// The model's visible tasks; the list keeps each alive for the caller's use.
QList<QSharedPointer<TAbstractThreadController>> VisibleTasks()
{
  // Copied one by one: a list of only hidden tasks, the idle case, builds nothing.
  QList<QSharedPointer<TAbstractThreadController>> const all =
      TThreadControllerModel::Instance().GetBackgroundTasks();
  QList<QSharedPointer<TAbstractThreadController>> tasks;
  for (QSharedPointer<TAbstractThreadController> const& task : all)
    if (task->IsVisible())
      tasks.append(task);
  return tasks;
}

QString TitleOf(TAbstractThreadController const& task)
{
  QString const extra = task.GetExtraTitle();
  return extra.isEmpty() ? task.GetTitle() : task.GetTitle() + QStringLiteral(" - ") + extra;
}
} // namespace

TTaskListWidget::TTaskListWidget(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
  setObjectName(QStringLiteral("TaskList"));
  m_layout->setContentsMargins(0, 0, 0, 0);
  // In the application's beat where it runs: the list adds no wakes of its own.
  new TPacedTimer(
      kRefreshMs, [this] { Refresh(); }, this);
  Refresh();
}

TTaskListWidget::~TTaskListWidget() = default;

TTaskListWidget::TRow TTaskListWidget::MakeRow(TAbstractThreadController* task)
{
  TRow row;
  row.task = task;
  row.row = new QWidget(this);
  auto* const layout = new QHBoxLayout(row.row);
  layout->setContentsMargins(4, 0, 4, 0);
  row.title = new QLabel(row.row);
  row.progress = new QProgressBar(row.row);
  row.progress->setRange(0, 100);
  row.progress->setFixedWidth(120);
  row.progress->setTextVisible(false);
  row.pause = new QToolButton(row.row);
  row.pause->setText(Tr("Pause"));
  row.pause->setCheckable(true);
  row.cancel = new QToolButton(row.row);
  row.cancel->setText(Tr("Cancel"));
  // A task that may not be stopped shows its buttons disabled.
  row.pause->setEnabled(task->GetOption());
  row.cancel->setEnabled(task->GetOption());
  layout->addWidget(row.title);
  layout->addWidget(row.progress);
  layout->addWidget(row.pause);
  layout->addWidget(row.cancel);
  // The buttons find their task again through the model: the row never keeps a task alive.
  auto const find = [task]() -> QSharedPointer<TAbstractThreadController>
  {
    for (QSharedPointer<TAbstractThreadController> const& running : VisibleTasks())
      if (running.data() == task)
        return running;
    return {};
  };
  connect(row.pause, &QToolButton::toggled, this,
          [find](bool paused)
          {
            if (QSharedPointer<TAbstractThreadController> const running = find())
              running->SetPaused(paused);
          });
  connect(row.cancel, &QToolButton::clicked, this,
          [find, button = row.cancel]
          {
            if (QSharedPointer<TAbstractThreadController> const running = find())
              running->Cancel();
            button->setEnabled(false);
          });
  m_layout->addWidget(row.row);
  return row;
}

void TTaskListWidget::Refresh()
{
  QList<QSharedPointer<TAbstractThreadController>> const tasks = VisibleTasks();
  // Rows of ended tasks go; a task's pointer is compared only, never followed, once it ended.
  m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                              [&tasks](TRow const& row)
                              {
                                bool const running =
                                    std::any_of(tasks.begin(), tasks.end(),
                                                [&row](QSharedPointer<TAbstractThreadController> const& task)
                                                { return task.data() == row.task; });
                                if (!running)
                                  delete row.row;
                                return !running;
                              }),
               m_rows.end());
  for (QSharedPointer<TAbstractThreadController> const& task : tasks)
  {
    auto found = std::find_if(m_rows.begin(), m_rows.end(),
                              [&task](TRow const& row) { return row.task == task.data(); });
    if (found == m_rows.end())
    {
      m_rows.push_back(MakeRow(task.data()));
      found = m_rows.end() - 1;
    }
    found->title->setText(TitleOf(*task));
    double const fraction = std::clamp(task->GetProgress().second, 0.0, 1.0);
    found->progress->setValue(int(std::lround(fraction * 100.0)));
    found->pause->setChecked(task->IsPaused());
    if (task->IsCancelled())
    {
      found->pause->setEnabled(false);
      found->cancel->setEnabled(false);
    }
  }
  setVisible(!m_rows.empty());
  // The status bar holds only the task list: without a task it takes no room from the window.
  if (auto* const bar = qobject_cast<QStatusBar*>(parentWidget()))
    bar->setVisible(!m_rows.empty());
}

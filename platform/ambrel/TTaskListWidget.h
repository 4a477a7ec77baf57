// TTaskListWidget: the task list of the main window's status bar: one row per visible background task
// of the thread-controller model (its title and extra title, its progress, and Pause and Cancel for a
// task the user may stop), refreshed by a timer while shown. Main thread; it holds a task only while
// a row shows it.
#pragma once

#include <QWidget>

#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QToolButton;
class TAbstractThreadController;

class TTaskListWidget : public QWidget
{
  Q_OBJECT

public:
  explicit TTaskListWidget(QWidget* parent = nullptr);
  ~TTaskListWidget() override;

  // Rebuilds the rows from the model's tasks (the timer calls it).
  void Refresh();

  // One row's parts, for the window that shows them.
  struct TRow
  {
    TAbstractThreadController const* task = nullptr;
    QWidget* row = nullptr;
    QLabel* title = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* pause = nullptr;
    QToolButton* cancel = nullptr;
  };
  std::vector<TRow> const& Rows() const { return m_rows; }

private:
  TRow MakeRow(TAbstractThreadController* task);

  QHBoxLayout* m_layout;
  std::vector<TRow> m_rows;
};

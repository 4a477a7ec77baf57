// TActionListBox: a list of commands shown in a list widget, with a button that runs the chosen
// one; separator actions show as headers that cannot be chosen. The actions stay their owners'.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QAction;
class QListWidget;
class QListWidgetItem;
class QWidget;

class TActionListBox : public QObject
{
  Q_OBJECT

public:
  TActionListBox(QListWidget* list, QAbstractButton* runButton);

  // Shows the actions in order (null entries skipped) and makes the first enabled one current.
  void SetActions(QList<QAction*> const& actions);
  // The same by names: "-" is a separator, a name that find does not know is skipped.
  void SetActionNames(QList<QByteArray> const& names, std::function<QAction*(QByteArray const&)> const& find);
  QAction* GetCurrentAction() const;
  // Triggers the current action when it is enabled; whether it ran.
  bool RunCurrent();

private slots:
  void _CurrentChanged();

private:
  QAction* ActionOf(QListWidgetItem const* item) const;

  QListWidget* m_list = nullptr;
  QAbstractButton* m_button = nullptr;
  QList<QPointer<QAction>> m_actions;
  QList<QAction*> m_separators;
};

// Widens the widget's minimum width to factor times its size hint's width.
void StretchMinimumWidth(QWidget* widget, double factor);

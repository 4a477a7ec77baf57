// TTabGroupBar: the tab bar of the framework's tab groups (least form: the busy spinner only). A tab
// whose document is being processed shows a turning spinner at its left edge. Main thread only.
#pragma once

#include <QTabBar>

class TTabGroupBar : public QTabBar
{
  Q_OBJECT

public:
  explicit TTabGroupBar(QWidget* parent = nullptr);
  ~TTabGroupBar() override;

  // Shows (true) or removes the spinner of the tab; an index out of range does nothing.
  void SetBusySpin(int index, bool busy);
  bool IsBusySpin(int index) const;
};

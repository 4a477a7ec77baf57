// TToolButtonGroup: a row of tool buttons without gaps, the layout of a button strip. With the
// grouping option its buttons form one group: each carries the dynamic property "_ambrel_ButtonGroup"
// (true), by which the style joins their frames. Main thread only.
#pragma once

#include <QHBoxLayout>

class TToolButtonGroup : public QHBoxLayout
{
  Q_OBJECT

public:
  explicit TToolButtonGroup(QWidget* parent = nullptr, bool grouped = false);

  // Every change of the row passes here: newly added buttons join the group.
  void invalidate() override;

private:
  bool m_grouped;
};

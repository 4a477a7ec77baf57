// TWrappingRowLayout: a row of widgets, sub-layouts and spacers, left to right, that continues on a
// further line wherever the next item's minimum no longer fits the width; its minimum is the widest
// item's, so a narrow pane keeps every item whole. Each line's spare width goes to its expanding
// widgets (up to their maximum), then to its spacers. Main thread only.
#pragma once

#include <QLayout>
#include <QList>

class TWrappingRowLayout : public QLayout
{
public:
  explicit TWrappingRowLayout(int spacing);
  ~TWrappingRowLayout() override;

  // The layout takes the sub-layout, like QBoxLayout::addLayout.
  void AddLayout(QLayout* layout);
  void AddStretch();

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(QRect const& rect) override;

private:
  // The height the items take in the rectangle's width; places them when apply is set.
  int Arrange(QRect const& rect, bool apply) const;

  QList<QLayoutItem*> m_items;
  int m_spacing;
};

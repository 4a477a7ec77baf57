// TTransportLayout: the transport bar's layout: its items left to right in rows that wrap when the
// width runs out, each finished row centred across and its items centred
// vertically. Hidden items take no space. Owns its items. Main thread.
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

class TTransportLayout : public QLayout
{
  Q_OBJECT

public:
  // One margin on all four sides; negative spacings follow the parent's style.
  TTransportLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing);
  ~TTransportLayout() override;

  void addItem(QLayoutItem* item) override;
  Qt::Orientations expandingDirections() const override;
  QSize minimumSize() const override;
  void setGeometry(QRect const& rect) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

  int HorizontalSpacing() const;
  int VerticalSpacing() const;
  // Places the items in the rectangle (none in test mode); the height the rows take.
  int DoLayout(QRect const& rect, bool testOnly) const;

private:
  int SmartSpacing(QStyle::PixelMetric metric) const;
  static void AlignRow(QList<QLayoutItem*> const& row, QRect const& effective);
  static void AlignRowCentre(QList<QLayoutItem*> const& row, QRect const& effective);
  static void CentreRowVertically(QList<QLayoutItem*> const& row);

  QList<QLayoutItem*> m_items;
  int m_horizontalSpacing;
  int m_verticalSpacing;
};

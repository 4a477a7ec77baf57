// TMontageTreeColors: the montage colour dialog's tree of parts; a scheme is dragged onto another to
// copy it (copy only, one scheme at a time, inside the dialog). Main thread.
#pragma once

#include <QTreeWidget>

class TMontageTreeColors : public QTreeWidget
{
  Q_OBJECT

public:
  explicit TMontageTreeColors(QWidget* parent = nullptr);
  ~TMontageTreeColors() override;

protected:
  QStringList mimeTypes() const override;
  QMimeData* mimeData(QList<QTreeWidgetItem*> const items) const override;
  bool dropMimeData(QTreeWidgetItem* parent, int index, QMimeData const* data,
                    Qt::DropAction action) override;
  Qt::DropActions supportedDropActions() const override;
};

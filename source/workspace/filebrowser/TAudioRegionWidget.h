// TAudioRegionWidget: the regions of the file browser's current audio file (CD tracks, loops,
// regions, exclusions, errors, corrections) with their names and lengths; a selected region is what
// the preview plays, and a dragged one travels as an audio range of the file. Main thread only.
#pragma once

#include "core/files/TFileName.h"
#include "source/markers/TMarkerSequence.h"

#include <QTreeWidget>
#include <QVector>

class QFileInfo;

class TAudioRegionWidget : public QTreeWidget
{
  Q_OBJECT

public:
  explicit TAudioRegionWidget(QWidget* parent = nullptr);
  ~TAudioRegionWidget() override;

  // Lists the file's regions; false, with the rows left as they were, for a file without any.
  bool ShowRegions(QFileInfo const& file);
  // The region of the current row; the whole file (0, -1) without one.
  TMarkerRegion const& GetSelectedRegion() const;
  TFileName const& GetFileName() const { return m_fileName; }

  // The icon of a region kind (MarkerTypeIconIndex); null for -1.
  static QIcon RegionKindIcon(int index);

  // The current region of the listed file, whatever items are dragged.
  QMimeData* mimeData(QList<QTreeWidgetItem*> const items) const override;

private:
  TMarkerRegion m_wholeFile;
  TFileName m_fileName;
  QVector<TMarkerRegion> m_regions;
};

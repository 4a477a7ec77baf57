/*
 * Lists the marker regions of one audio file as rows and hands the current one to the preview or
 * to a drag. ShowRegions replaces the stored regions, the file name and the rows together, and
 * each row carries its region's position in m_regions. GetSelectedRegion follows that number back,
 * and mimeData builds the drag from its result, so rows and vector have to stay in step.
 */
#include "source/workspace/filebrowser/TAudioRegionWidget.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocMimeData.h"
#include "source/documents/FileInfoCache.h"
#include "source/markers/MarkerTypeIconIndex.h"
#include "source/waveeditor/AudioRangeExchange.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPalette>

namespace
{
constexpr int kIndexRole = Qt::UserRole;
constexpr int kStartRole = Qt::UserRole + 1;
constexpr int kEndRole = Qt::UserRole + 2;
constexpr int kDefaultTimeFormat = 961;
} // namespace

TAudioRegionWidget::TAudioRegionWidget(QWidget* parent) : QTreeWidget(parent)
{
  setRootIsDecorated(false);
  setColumnCount(2);
  auto* const header = new QTreeWidgetItem;
  header->setIcon(0, Icon(TIconColorKey(QStringLiteral("speaker_itemviewheader 16"))));
  header->setText(1, tr("Audio Regions"));
  setHeaderItem(header);
  setDragDropMode(QAbstractItemView::DragOnly);
  resizeColumnToContents(0);
  resizeColumnToContents(1);
}

TAudioRegionWidget::~TAudioRegionWidget() = default;

// The position in this table is the icon index that MarkerTypeIconIndex yields, so the order of
// the names matters.
QIcon TAudioRegionWidget::RegionKindIcon(int index)
{
  static char const* const names[] = {"RegionEdgeMarkers 16", "LoopEdgeMarkers 16",
                                      "TrackEdgeMarkers 16",  "MuteEdgeMarkers 16",
                                      "ErrorEdgeMarkers 16",  "CorrectionEdgeMarkers 16"};
  if (index < 0 || index >= int(sizeof names / sizeof names[0]))
    return QIcon();
  return Icon(QString::fromLatin1(names[index]));
}

bool TAudioRegionWidget::ShowRegions(QFileInfo const& file)
{
  if (!file.isFile())
    return false;
  TFileInfoRecord const record = LookUpFileInfo(file);
  // The lengths are converted from samples with this rate, so a record with rate zero offers
  // nothing to list.
  int const sampleRate = record->sampleRate;
  if (sampleRate == 0)
    return false;
  QVector<TMarkerRegion> regions = GetMarkerRegionsOfFile(file);
  if (regions.isEmpty())
    return false;
  // Nothing is stored or cleared until the checks above have passed, which is what leaves the
  // earlier rows in place on false.
  m_regions = regions;
  m_fileName = TFileName(file.filePath());
  clear();
  TTimeMetrics const metrics(sampleRate);
  QPixmap const rowPixmap =
      Pixmap(QStringLiteral("GenericMarker 16"), palette().color(QPalette::Highlight), EColorizeFill);
  for (int i = 0; i < m_regions.size(); ++i)
  {
    TMarkerRegion const& region = m_regions[i];
    auto* const item = new QTreeWidgetItem(this);
    item->setData(0, Qt::DecorationRole, rowPixmap);
    item->setData(0, kIndexRole, i);
    item->setData(0, kStartRole, qlonglong(region.start));
    item->setData(0, kEndRole, qlonglong(region.end));
    item->setData(1, Qt::DecorationRole, RegionKindIcon(MarkerTypeIconIndex(region.type)));
    // The end sample belongs to the region, hence the added one: a region from 100 to 199 is 100
    // samples long.
    QString const length = QStringFromTime(static_cast<long long>(region.end - region.start + 1),
                                           kDefaultTimeFormat, metrics, 0);
    item->setData(1, Qt::DisplayRole, region.name + QStringLiteral("   (") + length + QLatin1Char(')'));
    item->setData(1, kIndexRole, i);
  }
  resizeColumnToContents(0);
  resizeColumnToContents(1);
  return true;
}

// The reference points into m_regions or to m_wholeFile. The next successful ShowRegions replaces
// the vector, so a caller that needs the region for longer should copy it.
TMarkerRegion const& TAudioRegionWidget::GetSelectedRegion() const
{
  QTreeWidgetItem const* const item = currentItem();
  if (!item)
    return m_wholeFile;
  int const index = item->data(1, kIndexRole).toInt();
  if (index < 0 || index >= m_regions.size())
    return m_wholeFile;
  return m_regions[index];
}

// The caller takes over the returned object. The dragged items are ignored because the current row
// decides.
QMimeData* TAudioRegionWidget::mimeData(QList<QTreeWidgetItem*> const) const
{
  auto* const data = new TDocMimeData(m_fileName);
  SetAudioRangeMimeData(*data, m_fileName.qString(), GetSelectedRegion());
  return data;
}

/*
 * Sets up the CD track list and the payload of a drag from it. Starting a drag runs the save flow
 * for names only, so the payload carries URLs of files that may not exist yet. The files are
 * written when ProduceData is called or when the URLs are requested as a byte array. The payload
 * holds the panel weakly, so a drop that comes after the panel is gone fails.
 */
#include "source/cdgrabber/ui/TCddaTreeWidget.h"

#include "core/files/TFileNameList.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/ui/SaveCdTracks.h"
#include "source/cdgrabber/ui/TCdGrabberWindow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QUrl>

TrackItemInfo::TrackItemInfo(int index, int32_t length)
    : trackIndex(index), estimatedBytes(length * 2352 + 4096), lengthSectors(length)
{
}

TrackItemInfo::~TrackItemInfo() = default;

TrackItemInfo* GetTrackItemInfo(QTreeWidgetItem const* item)
{
  if (!item)
    return nullptr;
  // The role holds a plain void pointer, so whoever fills it must store a TrackItemInfo pointer
  // and no other type. A row without that data yields null.
  return static_cast<TrackItemInfo*>(item->data(0, Qt::UserRole).value<void*>());
}

TCddaTreeWidget::TCddaTreeWidget(QWidget* parent) : QTreeWidget(parent) {}

TCddaTreeWidget::~TCddaTreeWidget() = default;

void TCddaTreeWidget::SetupTrackListColumns()
{
  QString const track = g_cdTrackWord.isEmpty() ? QCoreApplication::translate("Cd", "Track") : g_cdTrackWord;
  setColumnCount(5);
  setHeaderLabels({track, QCoreApplication::translate("Cd", "Start"),
                   QCoreApplication::translate("Cd", "Length"), QString(), QString()});
  for (int column = 0; column < 3; ++column)
    header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  setColumnHidden(3, true);
  setColumnHidden(4, true);
}

QStringList TCddaTreeWidget::mimeTypes() const
{
  return {QStringLiteral("text/uri-list")};
}

QMimeData* TCddaTreeWidget::mimeData(QList<QTreeWidgetItem*> const) const
{
  if (!m_panel)
    return nullptr;
  QStringList names;
  if (!SaveSelectedCdTracks(*m_panel, ECdSaveSelected, ECdSaveNamesOnly, &names) || names.isEmpty())
    return nullptr;
  TFileNameList files;
  StringListToFileNameList(names, files, false);
  auto* const data = new TCddaMimeData(m_panel);
  data->setUrls(UrlListFrom(files));
  return data;
}

TCddaMimeData::TCddaMimeData(TCdGrabberUi* panel) : m_panel(panel) {}

TCddaMimeData::~TCddaMimeData() = default;

// The copy shares the panel but not the request state: it begins at kNone, so a byte request on it
// runs its own save.
std::unique_ptr<TMimeData> TCddaMimeData::Clone() const
{
  auto copy = std::make_unique<TCddaMimeData>(m_panel.data());
  copy->setUrls(urls());
  return copy;
}

QVariant TCddaMimeData::retrieveData(QString const& mimeType, QVariant::Type type) const
{
  if (type == QVariant::ByteArray && mimeType == QLatin1String("text/uri-list"))
  {
    if (m_foreignRequest == EForeignRequest::kNone)
    {
      // A target may ask again while the save's dialog runs its loop: it gets nothing until then.
      m_foreignRequest = EForeignRequest::kSaving;
      // The outcome is kept for the life of this object. After a success, later requests get the
      // URLs without a second save; after a failure they get an invalid value and the save is not
      // tried again.
      m_foreignRequest = ProduceData(0) ? EForeignRequest::kSaved : EForeignRequest::kFailed;
    }
    // URLs of files that were not written are no drop.
    if (m_foreignRequest != EForeignRequest::kSaved)
      return QVariant();
  }
  return TMimeData::retrieveData(mimeType, type);
}

bool TCddaMimeData::ProduceData(int dropKind) const
{
  if (!m_panel)
    return false;
  return SaveSelectedCdTracks(*m_panel, ECdSaveSelected,
                              dropKind == 1 ? ECdSaveInCdFormat : ECdSaveWithOutputFormat);
}

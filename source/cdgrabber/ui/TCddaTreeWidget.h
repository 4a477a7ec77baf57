// The track list of the CD import window and its drag: one row per track (name, start, length), each
// carrying its TrackItemInfo; dragging selected rows offers the files that saving them would make,
// and writes them only when the drop asks for its data. Main thread.
#pragma once

#include "platform/ambrel/TMimeData.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <cstdint>

class TCdGrabberUi;

// What a row knows of its track.
class TrackItemInfo : public QObject
{
  Q_OBJECT

public:
  TrackItemInfo(int trackIndex, int32_t lengthSectors);
  ~TrackItemInfo() override;

  int32_t trackIndex = 0;
  // length × 2352 + 4096, the size a saved CD-format file about takes.
  int32_t estimatedBytes = 0;
  int32_t lengthSectors = 0;
};

// The row's TrackItemInfo (column 0, user role), or null for a row without one.
TrackItemInfo* GetTrackItemInfo(QTreeWidgetItem const* item);

class TCddaTreeWidget : public QTreeWidget
{
  Q_OBJECT

public:
  explicit TCddaTreeWidget(QWidget* parent = nullptr);
  ~TCddaTreeWidget() override;

  void SetPanel(TCdGrabberUi* panel) { m_panel = panel; }
  // The columns "Track", "Start", "Length" (two hidden ones after them), sized to their contents.
  void SetupTrackListColumns();

  QStringList mimeTypes() const override;
  // The selection's output files as URLs (the items are not used); null when the names-only save
  // flow fails or gives none: no drag starts.
  QMimeData* mimeData(QList<QTreeWidgetItem*> const items) const override;

private:
  TCdGrabberUi* m_panel = nullptr;
};

// The drag payload of CD tracks: the destination files' URLs and the panel that saves them on the
// drop's data request. This program's drops ask through ProduceData; another program's drop asks
// for the URLs' bytes (Qt's X drag serves a selection request through data()), which saves the
// tracks first, once.
class TCddaMimeData : public TMimeData
{
  Q_OBJECT

public:
  explicit TCddaMimeData(TCdGrabberUi* panel);
  ~TCddaMimeData() override;

  std::unique_ptr<TMimeData> Clone() const override;

  // Saves the selection (drop kind 1: in the CD format, else in the output format); false once the
  // panel is gone.
  Q_INVOKABLE bool ProduceData(int dropKind) const;

protected:
  // This program reads the URLs as a list (urls()); only a data request as bytes writes the files.
  QVariant retrieveData(QString const& mimeType, QVariant::Type type) const override;

private:
  enum class EForeignRequest
  {
    kNone,
    kSaving,
    kSaved,
    kFailed
  };
  QPointer<TCdGrabberUi> m_panel;
  mutable EForeignRequest m_foreignRequest = EForeignRequest::kNone;
};

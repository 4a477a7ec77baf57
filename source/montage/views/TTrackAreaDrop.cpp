// Drags over the track area and drops on it: clips, audio ranges and documents, file lists,
// montage documents and plain text. A drop runs twice: the first pass only accepts it inside the
// system's drag loop, the posted second pass may ask questions and changes the montage.
#include "source/montage/views/SubMontageChecks.h"
#include "source/montage/views/TTrackArea.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocMimeData.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TDropableItem.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TDropMagneticAction.h"
#include "source/montage/views/TMagneticAction.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/Drops.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

#include <memory>

namespace
{
// The kind tells what GetPointer() yields, and the casts below rely on it: a TAudioRangeDrop for a
// range, a TClip for a clip, a TFileNameList or null for files, null for text.
constexpr int kRangeKind = 0;
constexpr int kClipKind = 2;
constexpr int kFilesKind = 4;
constexpr int kTextKind = 9;
// A dropped text names a marker on one line of the Markers window.
constexpr int kMarkerNameLength = 50;
constexpr int kGenericMarkerType = 0;

// The one area whose drop line shows.
QPointer<TTrackArea> s_dropLineArea;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TTrackArea", text);
}

// Having the format does not prove that the item belongs to this process; callers also test the
// cast to TDropableItem before using its pointer.
bool IsOwnItemFormat(QMimeData const* data)
{
  return data && data->hasFormat(TMontageDropableItem::MimeType());
}

// Local files that the documents open: the montage inserts audio files and montage files.
bool AreInsertableUrls(QMimeData const* data)
{
  return data && data->hasUrls() && TDocFactory::AreSupportedUrls(data->urls());
}

// Document data the montage takes: an audio file document or a range, or a montage document.
bool IsDocumentData(QMimeData const* data)
{
  auto const* const documentData = qobject_cast<TDocMimeData const*>(data);
  return IsWaveMimeData(data, nullptr) || HasAudioRangeMimeData(data) ||
         (documentData && qobject_cast<TMontage*>(documentData->Document()));
}

// The first line, control characters as spaces, at most the marker name's length.
QString MarkerNameFromText(QString const& text)
{
  // A text of "Verse", a tab, "one" and a second line gives "Verse one"; a carriage return before
  // the line feed ends up as a trailing space.
  QString line = text.section(QLatin1Char('\n'), 0, 0);
  for (QChar& c : line)
    if (c.category() == QChar::Other_Control)
      c = QLatin1Char(' ');
  return line.left(kMarkerNameLength);
}

TTrackArea::TAudioRangeDrop WholeDocument(TWave& wave)
{
  TTrackArea::TAudioRangeDrop record;
  record.media = wave.GetMedia();
  record.channelMask = wave.m_channelMask;
  record.start = 0;
  // The end is the last frame, not one past it: a wave of 1000 frames gives 0 to 999.
  record.end = wave.GetLength() - 1;
  record.name = wave.GetTitle();
  return record;
}
} // namespace

// Returns true when the operation may go on: at once for a clip whose media is no owned
// sub-montage, including a null clip, else only if the user agrees.
bool ConfirmSubMontageLinkLoss(TClip* clip)
{
  auto const* const sub =
      clip && clip->m_media ? qobject_cast<TMontage const*>(clip->m_media->GetDocument()) : nullptr;
  if (!sub || !sub->GetOwningDocument())
    return true;
  return OkCancel(Tr("If this operation is executed, the link to the sub-montage will be lost."), 0);
}

void TTrackArea::dragEnterEvent(QDragEnterEvent* event)
{
  // The flag makes dragMoveEvent create the snapper on this first call; later moves only use it.
  m_dropEntering = true;
  dragMoveEvent(event);
  m_dropEntering = false;
  EnableAutoScroll();
  // The action runs later, when the mouse button goes up, and the area may be gone by then; hence
  // the guarded pointer.
  QPointer<TTrackArea> self(this);
  RegisterMouseUpAction(
      [self]
      {
        if (self)
          self->DisableAutoScroll();
      });
}

// Turns whatever is dragged into one TDropableItem, so that AcceptDropAt judges a single form.
// Data other than the own item format gets a temporary item with a null pointer: the kind alone
// suffices while moving.
void TTrackArea::dragMoveEvent(QDragMoveEvent* event)
{
  QMimeData const* const data = event->mimeData();
  std::unique_ptr<TDropableItem> temporary;
  TDropableItem const* item = nullptr;
  if (IsOwnItemFormat(data))
  {
    // Another process's item carries no pointer of ours: refused before anything of it is read.
    item = qobject_cast<TDropableItem const*>(data);
    if (!item)
    {
      event->ignore();
      return;
    }
  }
  else if (AreInsertableUrls(data) || IsDocumentData(data))
    temporary = std::make_unique<TDropableItem>(nullptr, kFilesKind, nullptr);
  else if (data && data->hasText() && !data->hasUrls())
    temporary = std::make_unique<TDropableItem>(nullptr, kTextKind, nullptr);
  else
  {
    event->ignore();
    return;
  }
  if (temporary)
    item = temporary.get();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  QPoint const point = event->pos();
  bool const accepted = AcceptDropAt(*item, point);
  // Entering stays accepted even over a row that refuses the item, because Qt sends no moves to a
  // widget that ignored the enter event. Later moves are refused one by one.
  if (m_dropEntering)
  {
    CreateDropMagneticAction(*item);
    TDrag::RegisterDropAction(Qt::CopyAction);
  }
  else if (!accepted)
    event->ignore();
  else
    UpdateDropIndicator(point);
}

void TTrackArea::dragLeaveEvent(QDragLeaveEvent* event)
{
  EndDropSnapping();
  event->accept();
}

// Ends the snapping whether the drag left or the drop is done. It clears m_dropAllowed, so
// PerformDrop does nothing afterwards until a new AcceptDropAt.
void TTrackArea::EndDropSnapping()
{
  m_dropAllowed = false;
  if (m_dragSnapper)
    m_dragSnapper->HideIndicator();
  delete std::exchange(m_dragSnapper, nullptr);
  SetDropIndicator(this, nullptr, false);
}

// Stores the landing track and frame in m_dropTrack and m_dropPosition, whatever it returns;
// UpdateDropIndicator and PerformDrop read them from there. The return value says only whether the
// place under the mouse suits the item.
bool TTrackArea::AcceptDropAt(TDropableItem const& item, QPoint const& point)
{
  THitRow hit;
  bool accepted = false;
  if (HitTrackRow(point, hit))
  {
    switch (item.GetKind())
    {
    case kClipKind:
    {
      auto const* const clip = static_cast<TClip const*>(item.GetPointer());
      // A clip counts as stereo with exactly two channels; any other count needs a one-channel
      // row.
      bool const stereo = clip && clip->m_channelCount == 2;
      accepted = clip && ((hit.channels == 2 && stereo) || (hit.channels == 1 && !stereo));
      break;
    }
    case kFilesKind:
    {
      // While dragging the files are not read: their channel count n is not known (0) yet.
      int const n = 0;
      accepted = (hit.channels == 2 && (n == 0 || n == 2)) || (hit.channels == 1 && (n == 0 || n == 1));
      break;
    }
    case kTextKind:
      accepted = true;
      break;
    default:
      accepted = false;
    }
  }
  else
  {
    // Outside the rows only text is accepted, since a marker needs a frame but no track.
    accepted = item.GetKind() == kTextKind;
    hit.track = 0;
    hit.position = PixelToPosition(point.x());
  }
  frame_t position = hit.position;
  int const row = TrackIndexAt(point, nullptr, false);
  if (row >= 0 && m_magnets)
    if (TMontageMagnet const* const magnet = m_magnets->FindNearest(
            kMagnetLeftClipEdge, point.x(), 0, 0, nullptr, row, kMagnetAll & ~kMagnetCursor, nullptr))
      position = magnet->position;
  m_dropTrack = hit.track;
  m_dropPosition = position;
  m_dropAllowed = true;
  return accepted;
}

void TTrackArea::CreateDropMagneticAction(TDropableItem const& item)
{
  // At most one snapper exists per area: an old one is deleted first, and the exchange leaves null
  // rather than a dangling pointer while the new one is built.
  delete std::exchange(m_dragSnapper, nullptr);
  // The snapper draws no indicator of its own: the area draws the drop line.
  if (item.GetKind() == kClipKind)
  {
    auto* const clip = static_cast<TClip*>(item.GetPointer());
    m_dragSnapper = new TDropMagneticAction(this, false, clip ? clip->m_montage : nullptr, clip);
    m_dropFullHeight = false;
  }
  else
  {
    m_dragSnapper = new TMagneticAction(this, false, 0);
    // A text's line spans all rows, because the marker it makes belongs to the montage and not to
    // a track.
    m_dropFullHeight = item.GetKind() == kTextKind;
  }
}

void TTrackArea::UpdateDropIndicator(QPoint const& point)
{
  int const row = TrackIndexAt(point, nullptr, false);
  TMontageMagnet const* const magnet =
      row >= 0 && m_magnets
          ? m_magnets->FindNearest(kMagnetLeftClipEdge, point.x(), 0, 0, nullptr, row, kMagnetAll, nullptr)
          : nullptr;
  if (!m_dragSnapper)
    return;
  // AcceptDropAt must have run for the same point, as its stored track and frame are tested here.
  // The snapper's verdict then replaces m_dropAllowed, which PerformDrop obeys.
  m_dropAllowed = m_dragSnapper->AcceptsPosition(m_dropTrack, m_dropPosition);
  m_dragSnapper->ShowMagnetHint(point, m_dropAllowed ? magnet : nullptr, 0);
  if (m_dropAllowed)
  {
    QPoint const linePoint(magnet ? magnet->left : point.x(), point.y());
    SetDropIndicator(this, &linePoint, m_dropFullHeight);
  }
  else
    SetDropIndicator(this, nullptr, false);
}

// A null point hides the line. m_dropRow encodes what shows: 0 nothing, -1 the full height,
// otherwise the row index plus one, so that row 0 gives 1 and stays distinct from nothing.
void TTrackArea::SetDropIndicator(TTrackArea* area, QPoint const* point, bool fullHeight)
{
  // Showing a line here first hides the one in another area, so two areas do not show one at once.
  if (point && s_dropLineArea && s_dropLineArea != area)
    SetDropIndicator(s_dropLineArea, nullptr, false);
  if (!area)
    return;
  if (!point)
  {
    if (area->m_dropRow == 0)
      return;
    area->m_dropRow = 0;
    if (s_dropLineArea == area)
      s_dropLineArea = nullptr;
  }
  else if (fullHeight)
  {
    area->m_dropRow = -1;
    area->m_dropTop = area->m_markerBandHeight;
    area->m_dropBottom = area->height();
    area->m_dropX = point->x();
  }
  else
  {
    int const row = area->TrackIndexAt(*point, nullptr, false);
    TTrackRow const* const record = row >= 0 && area->m_layout ? area->m_layout->GetRow(row) : nullptr;
    area->m_dropRow = record ? row + 1 : 0;
    area->m_dropX = point->x();
    if (record)
    {
      area->m_dropTop = record->top;
      area->m_dropBottom = record->bottom;
    }
  }
  if (area->m_dropRow != 0)
    s_dropLineArea = area;
  area->RepaintAll();
}

void TTrackArea::dropEvent(QDropEvent* event)
{
  // Another process's item is refused before the drop is copied, so none of its bytes is read.
  if (IsOwnItemFormat(event->mimeData()) && !qobject_cast<TDropableItem const*>(event->mimeData()))
  {
    event->ignore();
    return;
  }
  TDropHandler handler(this, event);
  // True ends the pass inside the system's drag loop. The snapper and the stored landing place are
  // left standing for the posted pass, which comes back through _PostedDropEvent.
  if (handler.Accept())
    return;
  QMimeData const* const data = event->mimeData();
  QPoint const point = event->pos();
  if (IsOwnItemFormat(data))
  {
    if (auto const* const item = qobject_cast<TDropableItem const*>(data))
    {
      // The drag's own moves decided where it lands; a drop handed over from elsewhere decides here.
      if (!m_dragSnapper)
        AcceptDropAt(*item, point);
      PerformDrop(*item);
    }
  }
  else
  {
    PerformPostedDrop(data, point);
    // PerformPostedDrop can open documents and ask questions, so the montage is checked again:
    // with the guard empty, the snapping is not ended here and the event is not accepted.
    if (!m_montageGuard)
      return;
  }
  // Only after the drop is performed, because this clears m_dropAllowed and deletes the snapper
  // whose presence marks the place as decided.
  EndDropSnapping();
  event->setDropAction(event->proposedAction());
  event->accept();
}

void TTrackArea::_PostedDropEvent(ShMimeData data)
{
  if (!data)
    return;
  TPostedDropEvent event(std::move(data));
  dropEvent(&event);
}

// Tests the payloads in a fixed order: an audio range, a whole wave, file URLs, a montage
// document, then text. The first match takes the drop, so data that carries several forms is
// inserted once.
void TTrackArea::PerformPostedDrop(QMimeData const* data, QPoint const& point)
{
  if (!data || !m_montage)
    return;
  bool const isWave = IsWaveMimeData(data, nullptr);
  bool const isRange = HasAudioRangeMimeData(data);
  if (isWave || isRange || AreInsertableUrls(data))
  {
    TDropableItem files(nullptr, kFilesKind, nullptr);
    // A drag's moves placed the drop line: the drop lands there, whatever point the drop reports.
    if (!m_dragSnapper)
      AcceptDropAt(files, point);
    if (isRange)
    {
      TMarkerRegion region;
      QString fileName;
      if (!GetAudioRangeFromMimeData(data, region, fileName) || fileName.isEmpty())
        return;
      QStringList refused;
      QList<TWave*> const documents = m_montage->OpenAudioDocuments({fileName}, refused);
      TWave* const wave = documents.isEmpty() ? nullptr : documents.first();
      if (!wave)
      {
        TMontage::WarnNotInserted(refused);
        return;
      }
      wave->SetHasLimitedLife(false);
      TAudioRangeDrop record = WholeDocument(*wave);
      record.channelMask &= uint64_t(region.channels);
      record.start = std::max<frame_t>(region.start, 0);
      // An end before the start means up to the file's end. In a file of 1000 frames, a range from
      // 500 with end 0 gives 500 to 999, and an end of 2000 is cut to 999.
      record.end = region.end < region.start ? record.end : std::min(region.end, record.end);
      if (!region.name.isEmpty())
        record.name = region.name;
      TDropableItem const item(nullptr, kRangeKind, &record);
      PerformDrop(item);
      // The record's media comes from these documents, so closing has to wait until PerformDrop
      // has returned.
      TMontage::CloseUnusedFiles(documents);
      return;
    }
    if (isWave)
    {
      TWave* const wave = GetWaveFromMimeData(data);
      if (!wave)
        return;
      wave->SetHasLimitedLife(false);
      TAudioRangeDrop record = WholeDocument(*wave);
      TDropableItem const item(nullptr, kRangeKind, &record);
      PerformDrop(item);
      return;
    }
    QStringList names;
    // Remote URLs are skipped; if none is local the list stays empty and DropFiles inserts
    // nothing.
    for (QUrl const& url : data->urls())
      if (url.isLocalFile())
        names << url.toLocalFile();
    TFileNameList list;
    StringListToFileNameList(names, list, false);
    TDropableItem const item(nullptr, kFilesKind, &list);
    PerformDrop(item);
    return;
  }
  auto const* const documentData = qobject_cast<TDocMimeData const*>(data);
  if (auto* const montage = documentData ? qobject_cast<TMontage*>(documentData->Document()) : nullptr)
  {
    // The montage goes in by file name, so the question and the save come first and the name is
    // read only afterwards.
    if (!CanDropMontageDocument(montage))
      return;
    TFileNameList list;
    StringListToFileNameList({montage->GetFileName(0).qString()}, list, false);
    TDropableItem files(nullptr, kFilesKind, &list);
    if (!m_dragSnapper)
      AcceptDropAt(files, point);
    PerformDrop(files);
    return;
  }
  if (data->hasText() && !data->hasUrls())
  {
    TDropableItem text(nullptr, kTextKind, nullptr);
    if (!m_dragSnapper)
      AcceptDropAt(text, point);
    if (m_dropAllowed)
      m_montage->InsertMarkerAt(m_dropPosition, kGenericMarkerType, MarkerNameFromText(data->text()));
  }
}

// Uses the place stored by AcceptDropAt and, during a drag, the verdict of UpdateDropIndicator;
// the item gives only the kind and the data.
void TTrackArea::PerformDrop(TDropableItem const& item)
{
  if (!m_dropAllowed || !m_montage)
    return;
  int const ripple = m_montage->GetRippleMode();
  int const pasteMode = ripple != 0 ? 6 : 5;
  switch (item.GetKind())
  {
  case kRangeKind:
  {
    auto const* const record = static_cast<TAudioRangeDrop const*>(item.GetPointer());
    if (!record || !record->media || m_dropTrack < 0)
      return;
    TSamplePattern pattern;
    record->media->GetSamplePattern(pattern);
    TFileName name, secondName;
    record->media->GetFileNames(&name, &secondName, nullptr, nullptr);
    // Both ends are inclusive, hence the minus 1. A part of a file is never whole and goes to
    // PasteAt even at another rate, because DropFiles takes names without a range.
    bool const whole =
        record->start == 0 && record->end == record->media->GetMediaLength(pattern.m_sampleRate) - 1;
    if (whole && pattern.m_sampleRate != m_montage->m_sampleRate && !name.qString().isEmpty())
    {
      // Another rate: file insertion converts it.
      QStringList files{name.qString()};
      if (!secondName.qString().isEmpty())
        files << secondName.qString();
      DropFiles(files);
      return;
    }
    m_montage->PasteAt(QStringList(), record->name, m_dropPosition, record->media, record->channelMask,
                       {record->start, record->end}, m_dropTrack, pasteMode, nullptr, ripple, nullptr,
                       nullptr);
    m_montage->ActivateAnyView();
    return;
  }
  case kClipKind:
  {
    auto* const clip = static_cast<TClip*>(item.GetPointer());
    TMontage* const source = clip ? clip->m_montage : nullptr;
    // The montage's own check asks only through a window; a locked target asks here in every case.
    if (!source || CheckTrackLock(m_montage, m_dropTrack))
      return;
    // The clips are copied into a temporary montage, so that making them relative leaves the
    // source's clips alone; the source can be this very montage. The copy lives until the end of
    // this case, beyond the paste.
    std::unique_ptr<TMontage> list(new TMontage(*source, nullptr));
    list->CopyContentFrom(*source, 2, nullptr, true, false, nullptr, false);
    std::vector<TClip*> const clips = list->GetClips();
    if (clips.empty())
      return;
    TMontage::MakeClipsRelative(clips);
    m_montage->PasteClips(clips, QStringList(), &list->GetMontageMarkers(), m_dropPosition, -1, m_dropTrack,
                          false);
    if (source != m_montage)
      m_montage->ActivateAnyView();
    m_cache.SetDirty();
    RepaintAll();
    return;
  }
  case kFilesKind:
  {
    auto const* const files = static_cast<TFileNameList const*>(item.GetPointer());
    if (!files || m_dropTrack < 0)
      return;
    m_montage->SetFocusedTrack(m_dropTrack, true);
    DropFiles(StringListFromFileNameList(*files));
    return;
  }
  default:
    return;
  }
}

// Relies on PerformDrop for a montage that is not null and for the stored track and frame.
void TTrackArea::DropFiles(QStringList const& names)
{
  if (names.isEmpty())
    return;
  TFileNameList files;
  StringListToFileNameList(names, files, false);
  m_montage->AddFilesAt(files, m_dropPosition, m_dropTrack, m_montage->GetRippleMode());
}

QCursor TTrackArea::GetDragCursor(TDropableItem const& item) const
{
  int const kind = item.GetKind();
  auto const* const clip = kind == kClipKind ? static_cast<TClip const*>(item.GetPointer()) : nullptr;
  // For a clip the selection in its own montage counts, so dragging one of three selected clips
  // shows the cursor for many.
  bool const several =
      kind == kFilesKind || (clip && clip->m_montage && clip->m_montage->CountSelectedClips(-1) > 1);
  if (several)
    return QCursor(TAmbrelImage::Load(MouseCursorAdr("DragItemMany")));
  if (kind == kRangeKind || kind == kClipKind)
  {
    TAudioTrack const* const track = m_montage ? m_montage->GetTrack(m_dropTrack) : nullptr;
    // The picture follows the channels of the target track, not those of the dragged item; without
    // a track it is the plain one.
    bool const stereo = track && track->m_channelCount == 2;
    return QCursor(TAmbrelImage::Load(MouseCursorAdr(stereo ? "DragWave2" : "DragItem")));
  }
  return QCursor();
}

// Succeeds only after the user agreed to the save and the save returned true, since the drop then
// inserts the montage from its file.
bool TTrackArea::CanDropMontageDocument(TDocument* document)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  if (!montage)
    return false;
  if (montage->GetOwningDocument())
  {
    ExclamMessage(Tr("It is not possible to drop an internal sub-montage anywhere."), QString(), this);
    return false;
  }
  QString const question =
      Tr("You have to save the audio montage \"%1\" first.\n\nDo you want to save it now?")
          .arg(montage->GetTitle());
  if (!OkCancel(question, 1, QString(), this))
    return false;
  TSaveMode mode(3);
  return montage->UserSelectsNameAndSave(this, true, mode, nullptr, QString());
}

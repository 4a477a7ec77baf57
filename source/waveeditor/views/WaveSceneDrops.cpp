// Drag and drop onto an audio file pane: audio of another document, audio files, an audio range of
// another program, or a text that becomes a marker. The position snaps to the scene's magnets; the
// drop runs in a second pass on a copy, so nothing freed by Qt or by the drag's source is read.
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TDropHandler.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/views/TWaveMagneticAction.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/Drops.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace
{
// A text dropped here names its marker by this many characters.
int const c_markerNameLength = 50;

// Qt counts URLs as text too; a dropped file is no marker name.
bool HasPlainText(QMimeData const* data)
{
  return data->hasFormat(QStringLiteral("text/plain"));
}

bool HasSupportedUrls(QMimeData const* data)
{
  return data->hasUrls() && TDocFactory::AreSupportedUrls(data->urls());
}

bool IsAudioContent(QMimeData const* data, TWave const* document)
{
  return IsWaveMimeData(data, document) || HasSupportedUrls(data) || HasAudioRangeMimeData(data);
}
} // namespace

void TWaveScene::SetUpDropSnapper(int magnetMask)
{
  if (!m_document)
    return;
  m_dropSnapper = std::make_unique<TWaveMagneticAction>(this, true);
  std::pair<frame_t, frame_t> const selection = m_document->GetSelection();
  m_dropSnapper->SetSource(selection.first, selection.second, m_document->GetEditChannels());
  m_dropSnapper->SetMagnetMask(magnetMask);
}

void TWaveScene::dragEnterEvent(QDragEnterEvent* event)
{
  QMimeData const* const data = event->mimeData();
  if (!m_document || !data || !(IsAudioContent(data, m_document) || HasPlainText(data)))
  {
    event->ignore();
    return;
  }
  SetUpDropSnapper(-1);
  dragMoveEvent(event);
}

void TWaveScene::dragMoveEvent(QDragMoveEvent* event)
{
  if (!m_dropSnapper || !event->mimeData())
  {
    event->ignore();
    return;
  }
  QPoint const point = event->pos();
  int const channel = std::max(0, ChannelAt(m_layout, point));
  TWaveMagnet const* const magnet = m_magnets.FindNearest(EWaveMagnetKindDrop, point.x(), 0, 0, nullptr,
                                                          channel, m_dropSnapper->GetMagnetMask(), nullptr);
  m_dropSnapper->ShowMagnetHint(point, magnet, 0, rect(), 0, true, nullptr);
  Qt::DropAction const action =
      HasAudioRangeMimeData(event->mimeData()) ? event->proposedAction() : Qt::CopyAction;
  event->setDropAction(action);
  event->accept();
  TDrag::RegisterDropAction(action);
}

void TWaveScene::dragLeaveEvent(QDragLeaveEvent* event)
{
  m_dropSnapper.reset();
  TDrag::ClearDropAction();
  event->accept();
}

void TWaveScene::_PostedDropEvent(ShMimeData mimeData)
{
  TPostedDropEvent event(std::move(mimeData));
  dropEvent(&event);
}

void TWaveScene::dropEvent(QDropEvent* event)
{
  if (!m_dropSnapper)
  {
    event->ignore();
    return;
  }
  TDropHandler handler(this, event);
  if (handler.Accept())
    return;
  // The second pass, on the copy.
  std::unique_ptr<TWaveMagneticAction> const snapper = std::move(m_dropSnapper);
  int const dropAction = TDrag::DropAction(*event);
  TDrag::ClearDropAction();
  QMimeData const* const data = event->mimeData();
  if (!m_document || !data)
    return;
  QPoint const point = event->pos();
  if (!snapper->HasPosition())
  {
    // A forwarded drop: snap at its point now.
    TWaveMagnet const* const magnet =
        m_magnets.FindNearest(EWaveMagnetKindDrop, point.x(), 0, 0, nullptr,
                              std::max(0, ChannelAt(m_layout, point)), snapper->GetMagnetMask(), nullptr);
    snapper->ShowMagnetHint(point, magnet, 0, rect(), 0, true, nullptr);
  }
  frame_t const position = snapper->GetPosition();
  std::pair<frame_t, frame_t> const source = snapper->GetSource();
  bool const inSource = position >= source.first && position <= source.second;
  int64_t mask = ChannelMaskAtPoint(point, inSource);
  if (mask < 0)
    mask = int64_t(m_document->GetChannelMask());
  bool const audio = IsAudioContent(data, m_document);
  if (audio && inSource && (uint64_t(mask) & ~snapper->GetSourceChannels()) == 0)
  {
    // Audio dropped back onto its own selection.
    event->ignore();
    return;
  }
  bool const zeroCrossing = g_waveDocumentOptions.snapToZeroCrossing && !snapper->IsSnapped() &&
                            !(g_wavePref.NoSnapIfHyperZoom && m_zoom.m_factor < 0.5);
  if (audio)
  {
    bool const workspaceDrop = IsWaveMimeData(data, m_document) || HasAudioRangeMimeData(data);
    DropOnWave(data, dropAction, m_document, uint64_t(mask), position, zeroCrossing, nullptr, 0,
               workspaceDrop, TFilePlacement::DefaultValid());
  }
  else if (HasPlainText(data))
    m_document->AddNewMarker(position, EMarkerGeneric, nullptr, data->text().left(c_markerNameLength),
                             QString());
  event->acceptProposedAction();
}

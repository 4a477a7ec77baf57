#include "source/waveeditor/views/WaveMarkerGestures.h"

#include "core/runtime/TException.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerEdits.h"
#include "source/documents/WaveUndo.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QCoreApplication>

namespace
{
QString MarkerText(char const* text)
{
  return QCoreApplication::translate("Markers", text);
}
} // namespace

TMoveWaveMarkerAction::TMoveWaveMarkerAction(TWaveScene* scene, TMarker* marker, QPoint const&,
                                             Qt::KeyboardModifiers)
    : TMouseAction(-1), m_scene(scene), m_document(scene ? scene->GetDocument() : nullptr),
      m_magnets(scene, true), m_markerId(marker ? marker->GetId() : -1)
{
  if (scene)
    scene->DeleteKeptMagnetHint();
  if (marker)
  {
    marker->AddFlags(EMarkerMoving);
    m_magnets.SetPosition(marker->GetPosition());
  }
}

TMoveWaveMarkerAction::~TMoveWaveMarkerAction()
{
  if (TMarker* const marker = Marker())
    marker->ClearFlags(EMarkerMoving);
}

TMarker* TMoveWaveMarkerAction::Marker() const
{
  if (!m_document || m_markerId < 0)
    return nullptr;
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  return markers.At(markers.IndexOfId(m_markerId));
}

bool TMoveWaveMarkerAction::AboveMarkerLine(int y) const
{
  return m_scene && y < MarkerLineRect(m_scene->GetLayout()).top();
}

int TMoveWaveMarkerAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMarker* const marker = Marker();
  if (!marker || !m_document)
    return EEnd;
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  bool const control = (record.modifiers & Qt::ControlModifier) != 0;
  markers.SelectMarker(marker, !control, control);
  emit m_document->SignalMarkerSelection();
  if (clickCount == 1 && !(record.modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier)))
    m_document->SetCursorPosition(m_document->GetEditChannels(), marker->GetPosition(), true, false, true);
  return EKeep;
}

int TMoveWaveMarkerAction::OnMouseMove(TMouseRecord const& record)
{
  TMarker* const marker = Marker();
  if (!IsDragging() || !marker || !m_scene)
    return EKeep;
  if (marker->IsLocked())
  {
    CancelAction();
    TExceptionThrower(false).SetAndThrow(
        QCoreApplication::translate("Audio", "To move this marker, you must first unlock it."));
  }
  TWaveScene& scene = *m_scene;
  QPoint const point = record.point;
  TWaveMagnet const* const magnet =
      AboveMarkerLine(point.y())
          ? nullptr
          : scene.GetMagnets().FindNearest(EWaveMagnetKindMarker, point.x(), 0, 0, marker, -1, -1, nullptr);
  m_magnets.ShowMagnetHint(point, magnet, 0, ChannelRect(scene.GetLayout(), -1), 0, false, nullptr);
  return EKeep;
}

int TMoveWaveMarkerAction::OnButtonUp(TMouseRecord const& record)
{
  TMarker* const marker = Marker();
  if (!HasDragged() || !marker || !m_document)
    return HasDragged() ? EEnd : EKeep;
  TWave& document = *m_document;
  m_magnets.HideIndicator(false);
  if (marker->IsLocked())
    return EEnd;
  if (record.point.y() < 0)
  {
    if (document.CanStartProcessing(true))
      DeleteWaveMarker(document, marker);
    return EEnd;
  }
  frame_t const position = m_magnets.GetPosition();
  if (position < 0 || !m_magnets.HasPosition() || !document.CanStartProcessing(true))
    return EEnd;
  bool const copy = (record.modifiers & Qt::ShiftModifier) != 0;
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText(copy ? "Copy marker" : "Move marker"));
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  marker->ClearFlags(EMarkerMoving);
  if (copy)
    markers.CopyMarkerTo(&document, *marker, position);
  else
    markers.MoveMarker(&document, marker, position);
  markers.SetChanged(true);
  markers.UpdateModified(&document);
  transaction.Commit();
  return EEnd;
}

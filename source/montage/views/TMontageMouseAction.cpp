/*
 * Brackets a gesture: the constructor suspends scrolling on play, the button press opens a
 * navigation step, and release or destruction closes it. m_navigating pairs the two calls, so an
 * open step is not opened again or closed twice, whichever way the gesture ends. Scrolling returns
 * only with the destructor.
 */
#include "source/montage/views/TMontageMouseAction.h"

#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"

namespace
{
TMontageMouseAction::TTransportRecorder& Recorder()
{
  static TMontageMouseAction::TTransportRecorder recorder;
  return recorder;
}

TTransportBar* BarOf(TTrackArea* area)
{
  QWidget* top = area ? area->window() : nullptr;
  // The test of top matters when there is no main workspace either: two null pointers would
  // compare equal.
  return top && top == GetMainWorkspace() ? FindTransportBar(top) : nullptr;
}
} // namespace

TMontageMouseAction::TMontageMouseAction(TTrackArea* area, int startDistance)
    : TMouseAction(startDistance), m_area(area)
{
  SuspendScrollOnPlay(m_savedScrollOnPlay);
}

TMontageMouseAction::~TMontageMouseAction()
{
  // Closes the step of a gesture that ends without a release; after a release it does nothing.
  EndNavigation();
  RestoreScrollOnPlay(m_savedScrollOnPlay);
}

void TMontageMouseAction::SetTransportRecorder(TTransportRecorder recorder)
{
  Recorder() = std::move(recorder);
}

TMontage* TMontageMouseAction::Montage() const
{
  return m_area ? m_area->GetMontage() : nullptr;
}

void TMontageMouseAction::BeginNavigation()
{
  if (m_navigating || !m_area || !m_area->GetWindow())
    return;
  m_navigating = true;
  m_area->GetWindow()->BeginNavigationStep(false, false);
}

void TMontageMouseAction::EndNavigation()
{
  if (!m_navigating)
    return;
  // Cleared even if the area or its window is gone, when there is nothing left to close.
  m_navigating = false;
  if (m_area && m_area->GetWindow())
    m_area->GetWindow()->EndNavigationStep();
}

int TMontageMouseAction::OnButtonDown(TMouseRecord const&, int)
{
  BeginNavigation();
  return EKeep;
}

int TMontageMouseAction::OnButtonUp(TMouseRecord const&)
{
  EndNavigation();
  return EEnd;
}

void TMontageMouseAction::TellMovedClip(TClip* clip)
{
  // The recorder is given the clip, the bar the montage.
  if (Recorder())
    Recorder()("SetMovedClip", clip);
  if (TTransportBar* bar = BarOf(Area()))
    bar->SetMovedClip(Montage());
}

void TMontageMouseAction::TellClickedDocument()
{
  if (Recorder())
    Recorder()("SetClickedDocument", Montage());
  if (TTransportBar* bar = BarOf(Area()))
    bar->SetClickedDocument(Montage());
}

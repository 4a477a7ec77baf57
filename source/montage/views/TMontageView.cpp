#include "source/montage/views/TMontageView.h"

#include "source/montage/ClipColors.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "platform/ambrel/TActionRegistry.h"

TMontageView::TMontageView(TMontage* montage, QWidget* parent) : TAudioObjectWidget(montage, parent) {}

TMontageView::~TMontageView() = default;

bool TMontageView::SetClipColor(TActionRegistry const*, int color)
{
  auto* montage = qobject_cast<TMontage*>(GetAudioObject());
  TClip* clip = montage ? montage->GetFocusedClip(false) : nullptr;
  if (!clip || color < 0 || color > 20)
    return false;
  // Not an undoable step: the colour is the clip's look, kept with the montage when it is saved.
  if (SetUserClipColor(*clip, color))
    montage->RepaintViews(false);
  update();
  return true;
}

void TMontageView::_ActToggleCursorChannel(const TActionRegistry* registry)
{
  if (registry)
    registry->IsExecuteContext(false, false, nullptr, nullptr);
}

void TMontageView::UndoNavigation(TActionRegistry const* registry)
{
  if (registry)
    registry->IsExecuteContext(false, false, nullptr, nullptr);
}

void TMontageView::RedoNavigation(TActionRegistry const* registry)
{
  if (registry)
    registry->IsExecuteContext(false, false, nullptr, nullptr);
}

void TMontageView::NewMontageLike(TActionRegistry const*) {}

void TMontageView::ZoomTimeBy(int, double) {}

void TMontageView::ScrollTimeBy(int, double) {}

void TMontageView::ZoomLevelBy(int, double) {}

void TMontageView::ScrollTracksBy(int, double) {}

void TMontageView::SelectTrackByDelta(int) {}

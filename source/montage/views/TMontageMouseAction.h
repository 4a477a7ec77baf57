// TMontageMouseAction: the base of every gesture in a montage window's track area. It keeps the area
// (a gesture may outlive it and then touches nothing), brackets the gesture in one step of the
// window's navigation history and keeps scrolling on play off while it lives. Main thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"

#include <QPointer>

#include <functional>

class TClip;
class TMontage;
class TTrackArea;

class TMontageMouseAction : public TMouseAction
{
public:
  // startDistance as TMouseAction's: -1 the platform's drag distance, 0 at once.
  TMontageMouseAction(TTrackArea* area, int startDistance);
  ~TMontageMouseAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnButtonUp(TMouseRecord const& record) override;

  // 1 while the gesture runs, 0 once it was cancelled (Escape).
  int ButtonValue() const { return IsCancelled() ? 0 : 1; }

  // What gestures tell the main window's transport bar: recorded for tests while a recorder is set.
  using TTransportRecorder = std::function<void(char const* call, void const* object)>;
  static void SetTransportRecorder(TTransportRecorder recorder);

protected:
  TTrackArea* Area() const { return m_area.data(); }
  TMontage* Montage() const;
  void BeginNavigation();
  void EndNavigation();
  // The bar's calls: a clip moved, the montage's clip edited.
  void TellMovedClip(TClip* clip);
  void TellClickedDocument();

  QPointer<TTrackArea> m_area;

private:
  int m_savedScrollOnPlay = 0;
  bool m_navigating = false;
};

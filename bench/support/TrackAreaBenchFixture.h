// A montage track area of 1920 x 1080 (offscreen) over 16 stereo tracks of 125 clips each (2,000 in
// all), laid out at half height, with the clip rectangles it shows: what the track area benchmarks
// measure. Built once per benchmark program; main thread only.
#pragma once

#include "bench/support/OffscreenApplication.h"
#include "bench/support/QuietTrackAreaWindow.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TMontageStyle.h"

#include <QRect>

#include <memory>
#include <vector>

class TTrackAreaBenchFixture
{
public:
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr int kTracks = 16;
  static constexpr int kClipsPerTrack = 125;
  static constexpr frame_t kClipLength = 4000;
  static constexpr frame_t kClipStep = 5000;
  static constexpr frame_t kLength = kClipsPerTrack * kClipStep + kTracks * 300;

  // mediaLength: how long the clips' media is (room for a resize beyond the clip, or none); markers:
  // how many montage markers stand evenly over the length.
  TTrackAreaBenchFixture(frame_t mediaLength, int markers) : media(mediaLength)
  {
    EnsureOffscreenApplication();
    if (!g_montageStyle)
      g_montageStyle = std::make_unique<TMontageStyle>();
    for (int t = 0; t < kTracks; ++t)
      for (int k = 0; k < kClipsPerTrack; ++k)
      {
        auto clip = std::make_unique<TClip>(&montage);
        clip->m_track = t;
        clip->m_start = k * kClipStep + t * 300;
        clip->m_end = clip->m_start + kClipLength - 1;
        clip->m_sourceEnd = kClipLength - 1;
        clip->m_channelMask = 3;
        clip->m_channelCount = 2;
        clip->m_media = &media;
        clip->m_name = QStringLiteral("Clip %1").arg(t * kClipsPerTrack + k);
        clips.push_back(montage.AddClip(std::move(clip)));
      }
    for (int m = 0; m < markers; ++m)
      montage.GetMontageMarkers().Insert(
          new TMarker(kLength * m / markers, QStringLiteral("m%1").arg(m), QString(), 0, 0, 0));
    // Sixteen stereo rows fit in 1080 pixels at half height, as the track zoom shows them.
    for (int t = 0; t < kTracks; ++t)
      montage.GetTrack(t)->m_heightDivisor = 2;
    layout = std::make_unique<TTrackLayout>(&montage, &window);
    area = std::make_unique<TTrackArea>();
    area->resize(kWidth, kHeight);
    layout->SetTrackArea(area.get());
    area->Init(&window, layout.get(), &montage);
    area->CreateTimeRuler();
    layout->SetAvailableHeight(kHeight);
    layout->Layout(0, -1, kTracks, nullptr, false);
    layout->SetRowsRight(kWidth);
    area->SetRange({0, kLength}, true, false);
    area->UpdateClipViews();
    for (int row = 0; row < layout->GetRowCount(); ++row)
      for (TClipView const* view : area->GetRowClipViews(row))
        rects.push_back(view->GetRect());
  }
  TTrackAreaBenchFixture(TTrackAreaBenchFixture const&) = delete;
  TTrackAreaBenchFixture& operator=(TTrackAreaBenchFixture const&) = delete;

  // The clip views the rows hold.
  size_t ViewCount() const
  {
    size_t views = 0;
    for (int row = 0; row < layout->GetRowCount(); ++row)
      views += area->GetRowClipViews(row).size();
    return views;
  }
  bool Ready() const
  {
    return layout->GetRowCount() == kTracks && ViewCount() == size_t(kTracks * kClipsPerTrack);
  }

  class TBenchMedia : public TAbstractMedia
  {
  public:
    explicit TBenchMedia(frame_t length) : TAbstractMedia(nullptr), m_length(length) {}
    frame_t GetMediaLength(int) const override { return m_length; }

  private:
    frame_t m_length;
  };

  TMontage montage;
  TBenchMedia media;
  TQuietTrackAreaWindow window;
  std::vector<TClip*> clips;
  std::unique_ptr<TTrackLayout> layout;
  std::unique_ptr<TTrackArea> area;
  std::vector<QRect> rects;
};

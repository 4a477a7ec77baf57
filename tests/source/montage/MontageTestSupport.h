// What the montage operation tests share: a media of a fixed length, the fake window, a recorder of
// notifications and a field-wise snapshot of every clip, track and marker of a montage, to compare
// the state after an undo or redo with the one recorded when that state first existed, and the walk
// through a whole history that does so.
#pragma once

#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageContent.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageSnapshot.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/TMontageStyle.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace montage_test
{
class TFakeMedia : public TAbstractMedia
{
public:
  explicit TFakeMedia(TAudioObject* document, frame_t length = 100000)
      : TAbstractMedia(document), m_length(length)
  {
  }
  frame_t GetMediaLength(int) const override { return m_length; }
  // A file name only when a test gives one.
  void GetFileNames(TFileName* name, TFileName* secondName, TFileName const*, QString*) const override
  {
    if (name)
      *name = TFileName(m_fileName);
    if (secondName)
      *secondName = TFileName();
  }
  frame_t m_length;
  QString m_fileName;
};

// A montage whose time selection a test sets as a view would.
class TSelectingMontage : public TMontage
{
public:
  TSelectingMontage(TSamplePattern const& pattern, QString const& title) : TMontage(pattern, 0, title) {}
  void SetSelection(frame_t start, frame_t end)
  {
    m_selectionStart = start;
    m_selectionEnd = end;
  }
};

class TFakeWindow : public IMontageWindow
{
public:
  void Redraw(bool) override { ++redraws; }
  void RedrawTrackRow(int) override { ++redraws; }
  void SetDirty(bool) override {}
  void ShowFocusedClip(TClip const*) override {}
  void OnGrownRange() override { ++grownRanges; }
  void SetVisibleRange(frame_t, frame_t, int, bool) override {}
  bool RefuseLockedTrack(int) override { return false; }
  void GetScrollState(int32_t& first, int32_t& second) const override { first = second = 0; }
  void SetScrollState(int32_t, int32_t) override {}

  // A track area for the magnets, when hasArea is set: visibleStart at pixel 0, framesPerPixel frames
  // a column, areaHeight rows, shownTracks the track of each row; veto (when set) answers the area's
  // magnet veto, which counts its calls.
  bool GetVisibleRange(frame_t& start, frame_t& end) const override
  {
    if (!hasArea)
      return false;
    start = visibleStart;
    end = visibleEnd;
    return true;
  }
  int MagnetPixel(frame_t position) const override
  {
    frame_t const x = (position - visibleStart) / framesPerPixel;
    return static_cast<int>(std::clamp<frame_t>(x, -20000, 20000));
  }
  frame_t MagnetPosition(int x) const override { return hasArea ? visibleStart + x * framesPerPixel : -1; }
  int MagnetAreaHeight() const override { return areaHeight; }
  int ShownTrackAt(int slot) const override
  {
    return slot >= 0 && slot < static_cast<int>(shownTracks.size()) ? shownTracks[static_cast<size_t>(slot)]
                                                                    : -1;
  }
  bool AcceptsMagnet(int edge, TMontageMagnet const& magnet, void const* dragged,
                     int draggedKind) const override
  {
    ++vetoCalls;
    return !veto || veto(edge, magnet, dragged, draggedKind);
  }

  int redraws = 0;
  int grownRanges = 0;
  bool hasArea = false;
  frame_t visibleStart = 0;
  frame_t visibleEnd = -1;
  frame_t framesPerPixel = 1;
  int areaHeight = 0;
  std::vector<int> shownTracks;
  std::function<bool(int, TMontageMagnet const&, void const*, int)> veto;
  mutable int vetoCalls = 0;
};

class TEventCounter : public TEventSubscriber
{
public:
  TEventCounter() : TEventSubscriber("TEventCounter") {}
  void OnNotification(int event, long value, double, void*, TEventPublisher*, int) override
  {
    events.push_back(event);
    values.push_back(value);
  }
  int Count(int event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
  void Clear()
  {
    events.clear();
    values.clear();
  }
  std::vector<int> events;
  std::vector<long> values;
};

// The texts of the boxes shown while it lives (OK boxes, and OK/Cancel ones answered with the
// answer given).
class TMessageRecorder
{
public:
  explicit TMessageRecorder(bool answer = true)
  {
    Texts().clear();
    Answer() = answer;
    SetMessCallbacks([](QString const& text, QString const&) { Texts().append(text); },
                     [](QString const& text, QString const&)
                     {
                       Texts().append(text);
                       return Answer();
                     },
                     nullptr);
  }
  ~TMessageRecorder() { SetMessCallbacks(nullptr, nullptr, nullptr); }
  TMessageRecorder(TMessageRecorder const&) = delete;
  TMessageRecorder& operator=(TMessageRecorder const&) = delete;

  static QStringList& Texts()
  {
    static QStringList texts;
    return texts;
  }
  static bool& Answer()
  {
    static bool answer = true;
    return answer;
  }
};
// An audio clip of the media's source frames sourceStart..sourceEnd at start on the track, without
// fades or envelopes; the track list grows to hold it.
inline TClip* AddAudioClip(TMontage& montage, TAbstractMedia* media, int track, frame_t start,
                           frame_t sourceStart, frame_t sourceEnd, uint64_t channelMask = 3)
{
  auto clip = std::make_unique<TClip>(&montage);
  clip->m_track = track;
  clip->m_start = start;
  clip->m_end = start + sourceEnd - sourceStart;
  clip->m_sourceStart = sourceStart;
  clip->m_sourceEnd = sourceEnd;
  clip->m_channelMask = channelMask;
  clip->m_channelCount = channelMask == 1 ? 1 : 2;
  clip->m_media = media;
  return montage.AddClip(std::move(clip));
}

// The montage has at least count tracks (the clip that grows the list is taken out again).
inline void EnsureTracks(TMontage& montage, int count)
{
  if (montage.GetTrackCount() >= count)
    return;
  TClip* clip = AddAudioClip(montage, nullptr, count - 1, 0, 0, 0);
  montage.RemoveClip(clip, false, false);
}

// Flat colours that tell every colour set, lane and state of the montage style apart (a gradient of
// equal ends is one colour): red the set, green the part and lane, blue the state.
inline TMontageStyle DistinctMontageStyle()
{
  TMontageStyle style;
  for (int set = 0; set < kMontageSchemeCount; ++set)
    for (int k = 0; k < 2; ++k)
    {
      TWaveChannelStyle& lane = style.m_schemes[set].m_channels[k];
      auto fill = [&](TStateColors& colors, int part)
      {
        colors.m_normal = QColor(set * 7, part * 40 + k * 10, 10);
        colors.m_selected = QColor(set * 7, part * 40 + k * 10, 100);
        colors.m_highlighted = QColor(set * 7, part * 40 + k * 10, 200);
      };
      fill(lane.m_backgroundTop, 1);
      fill(lane.m_backgroundBottom, 1);
      fill(lane.m_edge, 3);
    }
  style.m_backgroundTop = {QColor(240, 240, 240), QColor(250, 250, 200), QColor(1, 2, 3)};
  style.m_backgroundBottom = style.m_backgroundTop;
  style.m_editCursor = QColor(255, 0, 0);
  style.m_editCursorNoFocus = QColor(0, 255, 0);
  style.m_playCursor = QColor(0, 0, 255);
  return style;
}

// The montage the track area's painting is judged on, tracks 0 to 3, clips of 10000 frames:
// track 0 two overlapping clips (0 and 8000) and a muted one (30000); track 1 a locked clip (0);
// tracks 2 and 3 a mid/side pair with a clip each (20000); the clip at 8000 is selected.
struct TPaintingFixture
{
  TClip* first = nullptr;
  TClip* overlapping = nullptr;
  TClip* muted = nullptr;
  TClip* locked = nullptr;
  TClip* mid = nullptr;
  TClip* side = nullptr;
};
inline TPaintingFixture BuildPaintingFixture(TMontage& montage, TAbstractMedia* media)
{
  TPaintingFixture f;
  f.first = AddAudioClip(montage, media, 0, 0, 0, 9999);
  f.overlapping = AddAudioClip(montage, media, 0, 8000, 0, 9999);
  f.muted = AddAudioClip(montage, media, 0, 30000, 0, 9999);
  f.locked = AddAudioClip(montage, media, 1, 0, 0, 9999);
  f.mid = AddAudioClip(montage, media, 2, 20000, 0, 9999);
  f.side = AddAudioClip(montage, media, 3, 20000, 0, 9999);
  f.muted->m_flags |= TClip::kMutedFlag;
  f.locked->m_flags |= 0x004;
  f.overlapping->Select();
  montage.GetTrack(2)->m_midSideLink = 4;
  montage.GetTrack(3)->m_midSideLink = 5;
  return f;
}

// Every field of a clip that an operation may change.
struct TClipSnapshot
{
  int32_t uid, track;
  frame_t start, end, sourceStart, sourceEnd, fadeIn, fadeOut, rangeStart, rangeEnd, cuePoint;
  int32_t flags, panMode, mediaUid;
  float gain;
  QString name, comment;
  TEnvelopeList envelopes;

  bool operator==(TClipSnapshot const& o) const
  {
    return std::tie(uid, track, start, end, sourceStart, sourceEnd, fadeIn, fadeOut, rangeStart, rangeEnd,
                    cuePoint, flags, panMode, mediaUid, gain, name,
                    comment) == std::tie(o.uid, o.track, o.start, o.end, o.sourceStart, o.sourceEnd, o.fadeIn,
                                         o.fadeOut, o.rangeStart, o.rangeEnd, o.cuePoint, o.flags, o.panMode,
                                         o.mediaUid, o.gain, o.name, o.comment) &&
           envelopes.IsEqual(o.envelopes);
  }
};

struct TTrackSnapshot
{
  QString name;
  int32_t index, trackType, channelCount;
  bool muted, solo, muteBeforeSolo, locked, folded;
  float gain0, gain1;

  bool operator==(TTrackSnapshot const& o) const
  {
    return std::tie(name, index, trackType, channelCount, muted, solo, muteBeforeSolo, locked, folded, gain0,
                    gain1) == std::tie(o.name, o.index, o.trackType, o.channelCount, o.muted, o.solo,
                                       o.muteBeforeSolo, o.locked, o.folded, o.gain0, o.gain1);
  }
};

struct TMarkerSnapshot
{
  int32_t id, clipId;
  frame_t position, offset;
  QString name;
  bool bound;
  int32_t type, flags;

  bool operator==(TMarkerSnapshot const& o) const
  {
    return std::tie(id, clipId, position, offset, name, bound, type, flags) ==
           std::tie(o.id, o.clipId, o.position, o.offset, o.name, o.bound, o.type, o.flags);
  }
};

struct TMontageState
{
  std::vector<TClipSnapshot> clips;
  std::vector<TTrackSnapshot> tracks;
  std::vector<TMarkerSnapshot> markers;

  bool operator==(TMontageState const& o) const
  {
    return clips == o.clips && tracks == o.tracks && markers == o.markers;
  }
  // The end of the last clip (clips without gap).
  frame_t LastEnd() const
  {
    frame_t end = 0;
    for (TClipSnapshot const& clip : clips)
      end = std::max(end, clip.end);
    return end;
  }
};

// A new montage reads a stored content that holds only what write puts in, as it would its file:
// what no command sets comes this way. Call it before the rest of the set-up.
inline bool ReadStoredContent(TMontage& montage, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const section(out, "am", 0);
    write(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TMontageFileContext context;
  context.media.nonInteractive = false;
  return montage.ReadContent(in, context, "am");
}

inline bool ReadRippleMode(TMontage& montage, int mode)
{
  return ReadStoredContent(montage, [mode](TTaggedOutputStream& out) { out.SetValue(mode, "rippleMode"); }) &&
         montage.GetRippleMode() == mode;
}

// The view snapshots stored with a montage ("sna").
inline bool ReadSnapshots(TMontage& montage, std::vector<TMontageSnapshot> const& snapshots)
{
  return ReadStoredContent(montage,
                           [&](TTaggedOutputStream& out)
                           {
                             std::vector<TObject const*> items;
                             for (TMontageSnapshot const& snapshot : snapshots)
                               items.push_back(&snapshot);
                             CollectionPersistence::Write(out, 0, "sna", 0, items);
                           });
}

// The view snapshots the montage writes into its content.
inline std::vector<std::unique_ptr<TMontageSnapshot>> StoredSnapshots(TMontage& montage)
{
  TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
  montage.WriteContent(out, TMontageFileContext(), "am");
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const section(in, "am", 0);
  std::vector<std::unique_ptr<TMontageSnapshot>> snapshots;
  CollectionPersistence::Restore(
      in, 0, "sna", 0, [](long, int, char const*) -> TObject* { return new TMontageSnapshot(); },
      [](TObject* item, void* user)
      {
        static_cast<std::vector<std::unique_ptr<TMontageSnapshot>>*>(user)->push_back(
            std::unique_ptr<TMontageSnapshot>(static_cast<TMontageSnapshot*>(item)));
      },
      &snapshots);
  return snapshots;
}

// Whether the montage's stored state says it renders with its own format ("uaf" in its file).
inline bool StoresOwnRenderFormat(TMontage const& montage)
{
  TTaggedOutputStream out(EXmlMode, "Root", EAutoDeleteItems);
  montage.WriteRenderFormatState(out);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return in.GetValue(false, "uaf");
}

// Clips in uid order: undoing a deletion puts clips back at the end of the list.
inline TMontageState Snapshot(TMontage const& montage)
{
  TMontageState state;
  for (TClip const* c : montage.GetClips())
  {
    state.clips.push_back({c->m_uid, c->m_track, c->m_start, c->m_end, c->m_sourceStart, c->m_sourceEnd,
                           c->m_manualFadeIn, c->m_manualFadeOut, c->m_manualRangeStart, c->m_manualRangeEnd,
                           c->m_cuePoint, c->m_flags, c->m_panMode, c->m_mediaUid, c->m_gain, c->m_name,
                           c->m_comment, c->m_envelopes});
    // Curves are a cache drawn from the points.
    state.clips.back().envelopes.FreeCurves();
  }
  std::sort(state.clips.begin(), state.clips.end(),
            [](TClipSnapshot const& a, TClipSnapshot const& b) { return a.uid < b.uid; });
  for (int i = 0; i < montage.GetTrackCount(); ++i)
  {
    TAudioTrack const& t = *montage.GetTrack(i);
    state.tracks.push_back({t.m_name, t.m_index, t.m_trackType, t.m_channelCount, t.m_muted, t.m_solo,
                            t.m_muteBeforeSolo, t.m_locked, t.m_folded, t.GetGain(0), t.GetGain(1)});
  }
  for (TMarker const* m : montage.GetMontageMarkers())
    state.markers.push_back({m->GetId(), m->GetClipId(), m->GetPosition(), m->GetClipOffset(), m->GetName(),
                             m->GetClip() != nullptr, m->GetType(), m->GetFlags()});
  return state;
}

// Undoes every step of the montage's history and redoes them all, comparing each state with the
// recorded one (states[0] the state before the first step).
inline ::testing::AssertionResult WalksHistoryThrough(TMontage& montage,
                                                      std::vector<TMontageState> const& states)
{
  TChiefOperator& history = montage.GetHistory();
  if (history.GetNumUndoableOperations() + 1 != int(states.size()))
    return ::testing::AssertionFailure()
           << history.GetNumUndoableOperations() << " steps for " << states.size() << " states";
  for (size_t i = states.size() - 1; i > 0; --i)
    if (!history.UndoOperation(1) || !(Snapshot(montage) == states[i - 1]))
      return ::testing::AssertionFailure() << "after undoing step " << i;
  for (size_t i = 1; i < states.size(); ++i)
    if (!history.RedoOperation(1) || !(Snapshot(montage) == states[i]))
      return ::testing::AssertionFailure() << "after redoing step " << i;
  return ::testing::AssertionSuccess();
}

// The file of the audio document a clip plays; empty without one.
inline QString MediaPath(TAbstractMedia const* media)
{
  TAudioObject const* const document = media ? media->GetMediaDocument() : nullptr;
  return document ? document->GetFileName(0).qString() : QString();
}

inline std::ostream& operator<<(std::ostream& out, TMontageState const& state)
{
  for (TClipSnapshot const& c : state.clips)
    out << "clip " << c.uid << " track " << c.track << " " << c.start << ".." << c.end << " source "
        << c.sourceStart << ".." << c.sourceEnd << " fades " << c.fadeIn << "/" << c.fadeOut << "\n";
  for (TTrackSnapshot const& t : state.tracks)
    out << "track " << t.index << " '" << t.name.toStdString() << "' muted " << t.muted << " solo " << t.solo
        << "\n";
  for (TMarkerSnapshot const& m : state.markers)
    out << "marker " << m.id << " at " << m.position << " clip " << m.clipId << (m.bound ? " bound" : "")
        << "\n";
  return out;
}
} // namespace montage_test

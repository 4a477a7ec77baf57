// The montage's clip lookups by end, the selection helpers (marked clips, from and before a
// position), pickable clips, the clip an edit acts on, and focusing a clip with its events.
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{
// "34B 33 54B/1": the codes received, a clip's name after those that carry one, and the value of 54.
class TRecorder : public TEventSubscriber
{
public:
  // Keeps a reference to the map, not a copy, so the map must outlive the recorder, and clips
  // added after construction are still found by name.
  explicit TRecorder(std::map<long, char> const& names) : TEventSubscriber("TRecorder"), m_names(names) {}
  void OnNotification(int event, long value, double number, void*, TEventPublisher*, int) override
  {
    if (!received.empty())
      received += ' ';
    received += std::to_string(event);
    if (event == 34 || event == 54)
    {
      // For 34 and 54 the value is the clip's address cast to long, the same cast Add uses for its
      // keys. An address not in the map shows as '?'.
      auto const found = m_names.find(value);
      received += found == m_names.end() ? '?' : found->second;
    }
    // The number is cut to an int: 1 when the focus moved to another clip, 0 when the clip already
    // had it.
    if (event == 54)
      received += "/" + std::to_string(static_cast<int>(number));
  }
  std::string received;

private:
  std::map<long, char> const& m_names;
};

// Track 0: A 0-99, B 200-299 (group 5), C 400-499; track 1: D 0-299 (a picture).
class ClipFocusTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Add('A', 0, 0, 99, 0);
    Add('B', 0, 200, 299, 0)->m_group = 5;
    Add('C', 0, 400, 499, 0);
    Add('D', 1, 0, 299, 1);
    // Marks are cleared so that SelectMarkedClips later sees just the marks a case sets itself.
    for (TClip* clip : m_montage.GetClips())
      clip->m_marks = 0;
    // Subscribing last keeps whatever the setup sends out of the recorded text.
    m_montage.SubscribeAll(m_recorder);
  }
  void TearDown() override
  {
    // Members are destroyed in reverse order, so m_recorder goes before m_montage; the
    // subscription has to end while both still exist.
    m_montage.UnsubscribeAll(m_recorder);
    // The preferences are global, so the option one test switches off is put back for the next
    // one.
    MontagePreferences().selectClipWhenItBecomesActive = true;
  }

  // Start and end are both inside the clip: 200 to 299 is 100 frames, with a source end of 99. The
  // clip is entered in both maps after AddClip has taken ownership; the raw pointers there stay
  // valid as long as the montage holds the clip.
  TClip* Add(char name, int track, frame_t start, frame_t end, int mediaType)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_name = QString(QChar(name));
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = end;
    clip->m_sourceEnd = end - start;
    clip->m_mediaType = mediaType;
    TClip* const added = m_montage.AddClip(std::move(clip));
    m_names[reinterpret_cast<long>(added)] = name;
    m_clips[name] = added;
    return added;
  }
  // Names come in clip list order, not in the order of selection, so the expected strings don't
  // depend on how a helper walks the clips.
  std::string Selected()
  {
    std::string names;
    for (TClip* clip : m_montage.GetClips())
      if (clip->IsSelected())
        names += clip->m_name.toStdString();
    return names;
  }

  TMontage m_montage;
  std::map<long, char> m_names;
  std::map<char, TClip*> m_clips;
  // Must stay declared after m_names, which it is bound to.
  TRecorder m_recorder{m_names};
};
} // namespace

TEST_F(ClipFocusTest, FindsTheFirstClipEndingAtAPosition)
{
  // For media type and track, -1 matches anything. B and D both end at 299; B is earlier in the
  // list and wins unless type 1 or track 1 rules it out. Type 0 on track 1 finds nothing, as D has
  // type 1. 300 finds nothing either, because the end is the last frame itself and not the one
  // after it.
  struct
  {
    int mediaType;
    frame_t end;
    int track;
    char expected; // 0: none
  } const cases[] = {{-1, 299, -1, 'B'}, {1, 299, -1, 'D'}, {-1, 299, 1, 'D'}, {0, 299, 1, 0},
                     {-1, 300, -1, 0},   {-1, 99, 0, 'A'},  {2, 99, -1, 0}};
  for (auto const& c : cases)
  {
    TClip* const found = m_montage.FindClipEndingAt(c.mediaType, c.end, c.track);
    EXPECT_EQ(found, c.expected ? m_clips[c.expected] : nullptr)
        << c.mediaType << " " << c.end << " " << c.track;
  }
}

TEST_F(ClipFocusTest, SelectionHelpersSelectAndTellOnlyTheChanges)
{
  // Each clip whose state changes is told with 34, then one 33 closes the batch. In the first row
  // A is told because it loses its selection; in the second A was selected already, so just B and
  // C appear.
  struct
  {
    char const* what;
    char const* before;
    std::function<void(TMontage&)> act;
    char const* after;
    char const* notified;
  } const cases[] = {
      {"marked clips replace the selection", "A",
       [this](TMontage& m)
       {
         // Two different nonzero marks, 8 and 9, both count as marked.
         m_clips['C']->m_marks = 8;
         m_clips['D']->m_marks = 9;
         m.SelectMarkedClips();
       },
       "CD", "34A 34C 34D 33"},
      {"from a position on a track adds to the selection", "A",
       [](TMontage& m) { m.SelectClipsFrom(200, 0); }, "ABC", "34B 34C 33"},
      {"from a position on every track", "", [](TMontage& m) { m.SelectClipsFrom(0, -1); }, "ABCD",
       "34A 34B 34C 34D 33"},
      {"before a position: the end must lie before it", "", [](TMontage& m) { m.SelectClipsBefore(299, -1); },
       "A", "34A 33"},
      {"nothing new selected tells nothing", "C", [](TMontage& m) { m.SelectClipsFrom(400, 0); }, "C", ""},
  };
  for (auto const& c : cases)
  {
    for (TClip* clip : m_montage.GetClips())
    {
      // An empty "before" contains no name, so every clip starts deselected.
      clip->SetSelected(std::string(c.before).find(clip->m_name.toStdString()) != std::string::npos);
      // The first row leaves marks on C and D, which must not leak into the rows after it.
      clip->m_marks = 0;
    }
    // Cleared after the selection is prepared, so just the helper's own events are compared.
    m_recorder.received.clear();
    c.act(m_montage);
    EXPECT_EQ(Selected(), c.after) << c.what;
    EXPECT_EQ(m_recorder.received, c.notified) << c.what;
  }
}

TEST_F(ClipFocusTest, PickableClipsAndTheClipAnEditActsOn)
{
  m_clips['B']->Select();
  // B is selected and so becomes unpickable, while the others become pickable. SetClipsPickable
  // then sets all alike, whatever the selection.
  m_montage.SetUnselectedClipsPickable();
  EXPECT_FALSE(m_clips['B']->m_pickable);
  EXPECT_TRUE(m_clips['A']->m_pickable);
  m_montage.SetClipsPickable(true);
  EXPECT_TRUE(m_clips['B']->m_pickable);

  m_clips['C']->Select();
  EXPECT_EQ(m_montage.GetClipForAction(m_clips['C']), m_clips['C']);
  // An unselected clip gives way to the first selected one in list order.
  EXPECT_EQ(m_montage.GetClipForAction(m_clips['A']), m_clips['B']);
  m_montage.DeselectAllClips();
  EXPECT_EQ(m_montage.GetClipForAction(m_clips['A']), nullptr);
  // With nothing selected, the given clip is returned just because of this switch; a line earlier
  // the same call gave null.
  m_montage.SetActOnUnselectedClip(true);
  EXPECT_EQ(m_montage.GetClipForAction(m_clips['A']), m_clips['A']);
}

TEST_F(ClipFocusTest, FocusingAClipTellsWhetherItChangedAndMaySelectIt)
{
  m_montage.SetFocusedClip(m_clips['A'], false);
  EXPECT_EQ(m_recorder.received, "54A/1");
  // Focusing the same clip again is still told, but with 0 for "no change".
  m_montage.SetFocusedClip(m_clips['A'], false);
  EXPECT_EQ(m_recorder.received, "54A/1 54A/0");
  EXPECT_EQ(Selected(), "");

  // With select the clip becomes the selection, while the option is on.
  m_recorder.received.clear();
  m_montage.SetFocusedClip(m_clips['C'], true);
  EXPECT_EQ(m_recorder.received, "54C/1 34C 33");
  EXPECT_EQ(Selected(), "C");
  EXPECT_EQ(m_montage.GetFocusedClip(false), m_clips['C']);

  MontagePreferences().selectClipWhenItBecomesActive = false;
  m_recorder.received.clear();
  // With the option off, B takes the focus without any 34 or 33, and C stays selected.
  m_montage.SetFocusedClip(m_clips['B'], true);
  EXPECT_EQ(m_recorder.received, "54B/1");
  EXPECT_EQ(Selected(), "C");

  // No clip, or another montage's, takes the focus away.
  TClip stranger;
  // The cast gives both list entries one type; a bare nullptr beside &stranger would not let the
  // list's type be deduced.
  for (TClip* clip : {static_cast<TClip*>(nullptr), &stranger})
  {
    // Each pass takes the focus away, so A is focused again before the next one.
    m_montage.SetFocusedClip(m_clips['A'], false);
    m_recorder.received.clear();
    m_montage.SetFocusedClip(clip, false);
    EXPECT_EQ(m_recorder.received, "55");
    EXPECT_EQ(m_montage.GetFocusedClip(false), nullptr);
  }

  // Every change of the clip list drops the focus, silently.
  m_montage.SetFocusedClip(m_clips['A'], false);
  m_recorder.received.clear();
  TClip* const e = Add('E', 0, 600, 699, 0);
  EXPECT_EQ(m_montage.GetFocusedClip(false), nullptr);
  m_montage.SetFocusedClip(m_clips['A'], false);
  // RemoveClip hands the clip back to the caller; holding it here frees it at the end of the test.
  std::unique_ptr<TClip> const removed = m_montage.RemoveClip(e, false, false);
  EXPECT_EQ(m_montage.GetFocusedClip(false), nullptr);
  // The whole text since the clear: neither adding nor removing E sent 55, and the single 54 says
  // "changed" because adding E had already dropped A's focus.
  EXPECT_EQ(m_recorder.received, "54A/1");
}

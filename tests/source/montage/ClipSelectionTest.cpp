// The montage's clip selection: clicks with reselect, toggle and extend, deselecting, selecting by
// ids and in a box, each with the notifications it sends (34 per changed clip, then 33 once, nothing
// when nothing changed), and the cached counts and queries over the selection.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{
// Writes what it receives as "34B 33": the code and, for a clip, its name.
class TSelectionRecorder : public TEventSubscriber
{
public:
  explicit TSelectionRecorder(std::map<TClip const*, char> const& names)
      : TEventSubscriber("TSelectionRecorder"), m_names(names)
  {
  }
  // For 34 the clip's address arrives in value; other codes add only their number. The codes are
  // joined by single spaces, so a test can compare a whole exchange as one string.
  void OnNotification(int event, long value, double, void*, TEventPublisher* publisher, int) override
  {
    EXPECT_EQ(publisher->GetName(), "AudioMontage");
    if (!received.empty())
      received += ' ';
    received += std::to_string(event);
    if (event == 34)
    {
      // The address serves only as a lookup key and is not dereferenced. A clip missing from the
      // map is written as '?', which is what a recorder built on an empty map shows for every
      // clip.
      auto const found = m_names.find(reinterpret_cast<TClip const*>(value));
      received += found == m_names.end() ? '?' : found->second;
    }
  }
  std::string received;

private:
  // A reference, not a copy: the fixture builds its recorder while the map is still empty and
  // SetUp fills it afterwards. The map must outlive the recorder.
  std::map<TClip const*, char> const& m_names;
};

// Track 0: A 0-99, B 200-299, C 400-499, D 600-699; track 1: E 0-499.
class ClipSelectionTest : public ::testing::Test
{
public:
  void SetUp() override
  {
    // Ends are inclusive, so on track 0 each clip is followed by a gap of 100 frames: A ends at 99
    // and B starts at 200.
    struct TPlace
    {
      char name;
      int track;
      frame_t start, end;
    } const places[] = {
        {'A', 0, 0, 99}, {'B', 0, 200, 299}, {'C', 0, 400, 499}, {'D', 0, 600, 699}, {'E', 1, 0, 499}};
    for (TPlace const& place : places)
    {
      auto clip = std::make_unique<TClip>();
      clip->m_track = place.track;
      clip->m_start = place.start;
      clip->m_end = place.end;
      // The montage takes over the clip; the pointer kept in both maps is only borrowed.
      TClip* const added = m_montage.AddClip(std::move(clip));
      m_clips[place.name] = added;
      m_names[added] = place.name;
    }
    // Subscribed after the clips are in, so nothing sent while adding them is recorded.
    m_montage.SubscribeAll(m_recorder);
  }
  // m_recorder is declared last and is therefore destroyed before m_montage, so it has to be
  // unsubscribed while both still exist.
  void TearDown() override { m_montage.UnsubscribeAll(m_recorder); }

  TClip* Clip(char name) { return m_clips.at(name); }
  // The selected clips' names in list order.
  std::string Selected()
  {
    // Every selected clip must be in m_names, because at() throws for a clip that SetUp did not
    // add.
    std::string names;
    for (TClip const* clip : m_montage.GetClips())
      if (clip->IsSelected())
        names += m_names.at(clip);
    return names;
  }
  // Selects exactly these clips, without notifications.
  void Preselect(std::string const& names)
  {
    // Clips not named are deselected, so an empty string clears the selection. As at() is asked
    // for every clip, this can't be used once a test has added a clip of its own.
    for (TClip* clip : m_montage.GetClips())
      clip->SetSelected(names.find(m_names.at(clip)) != std::string::npos);
  }

  TMontage m_montage;
  std::map<char, TClip*> m_clips;
  // Must stay declared before m_recorder, which binds to it.
  std::map<TClip const*, char> m_names;
  TSelectionRecorder m_recorder{m_names};
};
} // namespace

TEST_F(ClipSelectionTest, EachOperationSelectsAndNotifiesWhatChanged)
{
  struct TCase
  {
    char const* what;
    char const* before;
    std::function<void(ClipSelectionTest&)> act;
    // Names in the montage's list order, not in the order they were selected, as Selected() walks
    // the list.
    char const* after;
    char const* notified;
  };
  // The arguments are captured by value because the returned function runs long after this call
  // has ended. The clip is looked up only then, in the fixture passed in.
  auto const click = [](char name, bool reselect, bool toggle, bool extend)
  { return [=](ClipSelectionTest& t) { t.m_montage.SelectClip(t.Clip(name), reselect, toggle, extend); }; };
  auto const box = [](int first, int last, frame_t start, frame_t end, int mode)
  { return [=](ClipSelectionTest& t) { t.m_montage.SelectClipsInBox(first, last, start, end, mode); }; };
  // Extending with A and E selected and a click on C covers 0 to 499, which adds B and C but not D
  // at 600. With C and D selected, a click on B covers 200 to 699; E overlaps that too but stays
  // out, being on track 1. Box edges are inclusive: 99 to 400 takes A by its last frame and C by
  // its first, while 100 to 199 fits between A and B and takes nothing.
  TCase const cases[] = {
      {"select one", "", click('B', false, false, false), "B", "34B 33"},
      {"a click replaces the selection", "A", click('C', false, false, false), "C", "34A 34C 33"},
      {"a click on a selected clip keeps all", "AC", click('C', false, false, false), "AC", ""},
      {"reselect keeps only the clip", "AC", click('C', true, false, false), "C", "34A 33"},
      {"toggle off", "AC", click('C', false, true, false), "A", "34C 33"},
      {"toggle on", "A", click('C', false, true, false), "AC", "34C 33"},
      {"extend from the earliest selected", "AE", click('C', false, false, true), "ABCE", "34B 34C 33"},
      {"extend from the clip to the latest end", "CD", click('B', false, false, true), "BCD", "34B 33"},
      {"extend on a selected clip changes nothing", "BC", click('C', false, false, true), "BC", ""},
      {"toggle and extend: every clip", "A", click('C', false, true, true), "ABCDE", "34B 34C 34D 34E 33"},
      {"deselect all", "AE", [](ClipSelectionTest& t) { t.m_montage.DeselectAllClips(); }, "", "34A 34E 33"},
      {"deselect all without a selection", "", [](ClipSelectionTest& t) { t.m_montage.DeselectAllClips(); },
       "", ""},
      {"by ids, 0 and unknown skipped", "A",
       [](ClipSelectionTest& t) {
         // A goes and C and E come; the 34s follow the list order, so A is reported first although
         // it is the one leaving.
         t.m_montage.SelectClipsById({0, t.Clip('C')->m_uid, 9999, t.Clip('E')->m_uid});
       },
       "CE", "34A 34C 34E 33"},
      {"by ids, the same selection", "CE",
       [](ClipSelectionTest& t) {
         // The ids are given in reverse order: only the set counts, so nothing changes and not
         // even 33 is sent.
         t.m_montage.SelectClipsById({t.Clip('E')->m_uid, t.Clip('C')->m_uid});
       },
       "CE", ""},
      {"box mode 1, edges touching", "D", box(0, 0, 99, 400, 1), "ABC", "34A 34B 34C 34D 33"},
      {"box mode 0 keeps the selection", "D", box(0, 1, 450, 460, 0), "CDE", "34C 34E 33"},
      {"box mode 0 over the selection", "B", box(0, 0, 250, 250, 0), "B", ""},
      {"box mode 2 starts from the marks", "D",
       [](ClipSelectionTest& t)
       {
         // D is selected but not marked, so it drops out; A comes from its mark and E from the box
         // on track 1.
         t.Clip('A')->m_groupMark = true;
         t.m_montage.SelectClipsInBox(1, 1, 0, 10, 2);
       },
       "AE", "34A 34D 34E 33"},
      {"box between clips", "", box(0, 0, 100, 199, 1), "", ""},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Marks set by an earlier case would otherwise leak into the next one, as all cases share one
    // montage.
    for (TClip* clip : m_montage.GetClips())
      clip->m_groupMark = false;
    Preselect(c.before);
    // Cleared right before the action, so the recorder holds only what the action itself sent.
    m_recorder.received.clear();
    c.act(*this);
    EXPECT_EQ(Selected(), c.after);
    EXPECT_EQ(m_recorder.received, c.notified);
    // Each name is one character, so the length of the string is the number of clips expected; -1
    // counts clips of every type.
    EXPECT_EQ(m_montage.CountSelectedClips(-1), static_cast<int>(std::string(c.after).size()));
  }
}

TEST_F(ClipSelectionTest, AClickListsTheClipFirstAndFocusesIt)
{
  Preselect("AD");
  std::vector<TClip*> out;
  m_montage.SelectClip(Clip('C'), false, true, false, &out);
  // The clicked clip leads and the others follow in list order.
  EXPECT_EQ(out, (std::vector<TClip*>{Clip('C'), Clip('A'), Clip('D')}));
  EXPECT_EQ(m_montage.GetFocusedClip(false), Clip('C'));
  // A click on a selected clip still lists the selection.
  m_montage.SelectClip(Clip('D'), false, false, false, &out);
  // The same vector is passed again and holds three clips, not six: the call replaces what was in
  // it.
  EXPECT_EQ(out, (std::vector<TClip*>{Clip('D'), Clip('A'), Clip('C')}));
  EXPECT_EQ(m_montage.GetSelectedClipIds(Clip('D')),
            (std::vector<int32_t>{Clip('D')->m_uid, Clip('A')->m_uid, Clip('C')->m_uid}));
  EXPECT_EQ(m_montage.GetSelectedClipIds(nullptr),
            (std::vector<int32_t>{Clip('A')->m_uid, Clip('C')->m_uid, Clip('D')->m_uid}));
  // Toggled off, the clip is not focused anew.
  m_montage.SetFocusedClip(nullptr);
  // The focus was cleared first, so a null afterwards shows that toggling A off did not set it.
  m_montage.SelectClip(Clip('A'), false, true, false);
  EXPECT_EQ(m_montage.GetFocusedClip(false), nullptr);
}

TEST_F(ClipSelectionTest, SavedStateAndNotifyingTheChanges)
{
  Preselect("AB");
  // With true the call remembers A and B as selected and then clears the selection. Selecting A
  // and C next leaves A as it was saved, while B has gone and C is new.
  m_montage.SaveSelectionState(true);
  EXPECT_EQ(Selected(), "");
  Clip('A')->Select();
  Clip('C')->Select();
  m_recorder.received.clear();
  // B and C changed; asked without notify, nothing is sent.
  EXPECT_TRUE(m_montage.NotifySelectionChanges(false, nullptr, nullptr));
  EXPECT_EQ(m_recorder.received, "");
  // Skipping C leaves B; the originator is left out of 34 only.
  EXPECT_TRUE(m_montage.NotifySelectionChanges(true, &m_recorder, Clip('C')));
  EXPECT_EQ(m_recorder.received, "33");
  m_recorder.received.clear();
  // Asking does not use up the saved state: after two earlier calls B and C are still reported as
  // changed.
  EXPECT_TRUE(m_montage.NotifySelectionChanges(true, nullptr, nullptr));
  EXPECT_EQ(m_recorder.received, "34B 34C 33");
  // With false the current selection is saved and kept, so there is no difference left to report
  // and A and C stay selected.
  m_montage.SaveSelectionState(false);
  EXPECT_FALSE(m_montage.NotifySelectionChanges(true, nullptr, nullptr));
  EXPECT_EQ(Selected(), "AC");
}

TEST_F(ClipSelectionTest, CountsFollowEveryChangeAndQueriesReadTheSelection)
{
  // B and D get type 3 while the others keep the default, which the counts for type 0 below rely
  // on.
  Clip('B')->m_mediaType = 3;
  Clip('D')->m_mediaType = 3;
  EXPECT_EQ(m_montage.CountSelectedClips(-1), 0);
  EXPECT_FALSE(m_montage.HasSelectedClips(false));
  // Preset to 5 and 6 to show that a failing query still writes the range, as the empty 0 to -1.
  TFrameRange range{5, 6};
  EXPECT_FALSE(m_montage.GetSelectedClipsRange(range, false));
  EXPECT_EQ(range.first, 0);
  EXPECT_EQ(range.last, -1);

  // Stale counts: audio first, then all, both right.
  Preselect("ABD");
  EXPECT_EQ(m_montage.CountSelectedClips(0), 1);
  EXPECT_EQ(m_montage.CountSelectedClips(-1), 3);
  // Other types are counted each time.
  EXPECT_EQ(m_montage.CountSelectedClips(3), 2);
  // Called on the clip itself, not through the montage; the cached counts must notice it all the
  // same. A and B remain.
  Clip('D')->Deselect();
  EXPECT_EQ(m_montage.CountSelectedClips(3), 1);
  EXPECT_EQ(m_montage.CountSelectedClips(-1), 2);
  m_montage.SelectClip(Clip('E'), false, true, false);
  EXPECT_EQ(m_montage.CountSelectedClips(0), 2);
  EXPECT_EQ(m_montage.CountSelectedClips(-1), 3);
  // A clip added selected counts too.
  auto added = std::make_unique<TClip>();
  // Selected before the montage knows it. This clip has no name in m_names, so Selected() and
  // Preselect() would throw from here on.
  added->m_state = TClip::kSelectedState;
  m_montage.AddClip(std::move(added));
  EXPECT_EQ(m_montage.CountSelectedClips(-1), 4);

  std::vector<TClip*> selected;
  m_montage.GetSelectedClips(selected, 3);
  EXPECT_EQ(selected, std::vector<TClip*>{Clip('B')});
  m_montage.GetSelectedClips(selected, -1);
  // A, B, E and the added clip; the B left from the previous query is not kept as a fifth entry.
  EXPECT_EQ(selected.size(), 4u);

  // Muted clips are not audible.
  m_montage.SelectClipsById({Clip('B')->m_uid, Clip('E')->m_uid});
  Clip('E')->m_flags |= TClip::kMutedFlag;
  // Unfiltered, B at 200-299 and the muted E at 0-499 give 0 to 499; asked for audible clips, only
  // B counts and gives 200 to 299.
  EXPECT_TRUE(m_montage.GetSelectedClipsRange(range, false));
  EXPECT_EQ(range.first, 0);
  EXPECT_EQ(range.last, 499);
  EXPECT_TRUE(m_montage.GetSelectedClipsRange(range, true));
  EXPECT_EQ(range.first, 200);
  EXPECT_EQ(range.last, 299);
  EXPECT_TRUE(m_montage.HasSelectedClips(true));
  Clip('B')->m_flags |= TClip::kMutedFlag;
  EXPECT_TRUE(m_montage.HasSelectedClips(false));
  EXPECT_FALSE(m_montage.HasSelectedClips(true));
  EXPECT_FALSE(m_montage.GetSelectedClipsRange(range, true));
}

TEST_F(ClipSelectionTest, FindingByIdNeverFindsZero)
{
  EXPECT_EQ(m_montage.FindClipById(Clip('C')->m_uid), Clip('C'));
  EXPECT_EQ(m_montage.FindClipById(9999), nullptr);
  // A clip now really carries the id 0, so a plain search would find it; 0 has to mean no clip.
  Clip('A')->m_uid = 0;
  EXPECT_EQ(m_montage.FindClipById(0), nullptr);
}

// The main window hears the active montage's notifications only while the montage's actions are
// connected, once however often they connect, and never after it went.
TEST_F(ClipSelectionTest, ConnectedActionsLetTheWorkspaceHearTheMontage)
{
  // Empty on purpose, so clips show as '?'. Declared before the recorder that refers to it.
  std::map<TClip const*, char> const none;
  TSelectionRecorder window(none);
  TMontage other;
  m_montage.ConnectActions(); // no main window yet: nothing to subscribe

  // Static, so one window serves both montages connected below.
  TMontage::SetWorkspaceSubscriber(&window);
  m_montage.ConnectActions();
  m_montage.ConnectActions();
  other.ConnectActions();
  m_montage.SelectClip(Clip('A'), false, false, false);
  // Connected twice, yet each notification arrives once.
  EXPECT_EQ(window.received, "34? 33");
  m_montage.DisconnectActions(nullptr);
  m_montage.DeselectAllClips();
  EXPECT_EQ(window.received, "34? 33");

  // The window goes: the montage still connected lets go of it.
  m_montage.ConnectActions();
  // Must happen before window leaves scope, as the static pointer would outlive it. Neither
  // m_montage nor other was disconnected beforehand, and neither may reach the window after this.
  TMontage::SetWorkspaceSubscriber(nullptr);
  m_montage.SelectClip(Clip('B'), false, false, false);
  other.GetPublisher().SendNotification(33);
  EXPECT_EQ(window.received, "34? 33");
}

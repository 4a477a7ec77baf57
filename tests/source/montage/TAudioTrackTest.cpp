// The montage track record: its defaults, display names, every stored key in order through both
// stream forms, the older 8-bit name, the names given on reading, and the montage's track list that
// the track count and focus read.
#include "source/montage/TAudioTrack.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TEventSubscriber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Hands the open stream to the callback, so a real track and hand-written keys get the same root
// and framing and their bytes can be compared directly.
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// Group "tr" is looked up together with its index: a track stored under 0 is not found under 1,
// and the result is then false. The owner, which may be null, is what the track refers to after
// the read.
bool Read(EStreamMode mode, QByteArray const& bytes, TAudioTrack& track, int index, TMontage* owner)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return track.RestoreState(in, "tr", index, owner);
}

// Writes a track group with just the keys the callback sets. This gives the reader streams that
// WriteState would not produce, such as ones with older keys, few keys or values out of range.
QByteArray HandTrack(EStreamMode mode, int index, std::function<void(TTaggedOutputStream&)> const& keys)
{
  return Write(mode,
               [&](TTaggedOutputStream& out)
               {
                 TTaggedOutputStream::TScopedGroup const group(out, "tr", index);
                 keys(out);
               });
}

// The parameter is the stream mode, so each test on this fixture runs once in the tagged form and
// once in XML.
class TTrackForms : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(TAudioTrack, NewTracksHaveTheirDefaultsAndNames)
{
  TAudioTrack const plain;
  EXPECT_EQ(plain.m_channelCount, 2);
  // Bits 0 and 1, one for each of the two channels.
  EXPECT_EQ(plain.m_channelMask, 3u);
  // The type a stored channel set reads back with: a track written as mono would come back stereo.
  EXPECT_EQ(plain.m_channelType, TChannelSet::ETypeStereo);
  EXPECT_EQ(plain.GetUnitKind(), TAudioTrack::kTrackUnit);
  EXPECT_TRUE(plain.m_name.isEmpty());
  EXPECT_FLOAT_EQ(plain.GetGain(0), 1.0f);
  EXPECT_FLOAT_EQ(plain.GetGain(1), 1.0f);
  // By default channel 0 goes to 0 and channel 1 to 1; the second place of each row is -1, which
  // stands for no destination.
  EXPECT_EQ(plain.m_dispatching[0][0], 0);
  EXPECT_EQ(plain.m_dispatching[0][1], -1);
  EXPECT_EQ(plain.m_dispatching[1][0], 1);
  EXPECT_EQ(plain.m_dispatching[1][1], -1);
  EXPECT_EQ(plain.m_heightDivisor, 1);

  TAudioTrack const output(nullptr, TAudioTrack::kOutputUnit);
  EXPECT_EQ(output.m_name, "Montage Output");
  EXPECT_EQ(output.GetUnitName(2), "Montage Output");

  // The values differ from the defaults, where [0][1] is -1, so the 3 found there below can only
  // come from this array.
  int32_t const dispatching[2][2] = {{2, 3}, {-1, -1}};
  // Types 1 and 3 are shown at half height, with a divisor of 2, and types 0 and 2 at full height.
  struct
  {
    int type;
    int divisor;
  } const types[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}};
  for (auto const& t : types)
  {
    TAudioTrack const track(nullptr, 4, 1, t.type, dispatching);
    EXPECT_EQ(track.m_heightDivisor, t.divisor) << t.type;
    EXPECT_EQ(track.m_channelCount, 1);
    EXPECT_EQ(track.m_channelType, TChannelSet::ETypeMono);
    EXPECT_EQ(track.m_index, 4);
    EXPECT_EQ(track.m_dispatching[0][1], 3);
  }
}

TEST(TAudioTrack, DisplayNamesTrimTheNameOrNumberTheTrack)
{
  TAudioTrack track;
  // Indexes count from 0 and the names from 1, so index 2 is shown as "#3". The argument 0 asks
  // for the bare number and 2 for the form with the word in front.
  track.m_index = 2;
  EXPECT_EQ(track.GetUnitName(0), "#3");
  EXPECT_EQ(track.GetUnitName(2), "Track #3");
  track.m_name = "  Voice  ";
  EXPECT_EQ(track.GetUnitName(2), "Voice");
  // Blanks alone are trimmed to nothing, so the track counts as unnamed and its number is shown
  // again.
  track.m_name = "   ";
  EXPECT_EQ(track.GetUnitName(0), "#3");
}

TEST_P(TTrackForms, EveryFieldSurvivesARoundTripInItsKeyOrder)
{
  TAudioTrack track;
  // Makes the track mono; the channel count of 1 checked after the read comes from here.
  track.Set(1, 0, 0, 0);
  // The two bytes are one character in UTF-8, which has to survive the stored name unchanged.
  track.m_name = QString::fromUtf8("Stimme \xc3\xa9");
  // All four entries differ from a new track's 0, -1, 1 and -1, so an entry that was not stored or
  // not read would show.
  track.m_dispatching[0][0] = 3;
  track.m_dispatching[0][1] = 4;
  track.m_dispatching[1][0] = -1;
  track.m_dispatching[1][1] = 5;
  track.m_mode = 2;
  track.SetGain(0, 0.5f);
  track.SetGain(1, 2.0f);
  track.m_midSideLink = 4;
  track.m_timeSelectionChannels = 3;
  track.m_heightDivisor = 2;
  track.m_folded = true;
  track.m_locked = true;
  track.m_muted = true;
  track.m_muteBeforeSolo = true;
  track.m_color = 7;
  track.m_trackType = 1;
  track.m_bypassAll = 1;
  QByteArray const bytes =
      Write(GetParam(), [&](TTaggedOutputStream& out) { track.WriteState(out, "tr", 3); });
  // Only the XML form has its keys as searchable text; the tagged form is covered by the values
  // read back below.
  if (GetParam() == EXmlMode)
  {
    char const* const keys[] = {"<ch>",  "<na8>", "<o0>",  "<o1>",  "<mod>", "<gai>",
                                "<mst>", "<sch>", "<hre>", "<fol>", "<lok>", "<mut>",
                                "<mbs>", "<col>", "<trt>", "<bpa>"};
    int at = 0;
    for (char const* key : keys)
    {
      // The search starts just behind the previous key. A key that is missing, or written earlier
      // than its place in the list, gives -1 and fails the check.
      int const found = bytes.indexOf(key, at);
      ASSERT_GE(found, at) << key;
      at = found + 1;
    }
  }

  // Declared before the track, so the owner the track points to outlives it.
  TMontage montage;
  TAudioTrack back;
  // Index 3 has to match the one given to WriteState above.
  ASSERT_TRUE(Read(GetParam(), bytes, back, 3, &montage));
  EXPECT_EQ(back.m_owner, &montage);
  EXPECT_EQ(back.GetOwnerDocument(), &montage);
  EXPECT_EQ(back.m_channelCount, 1);
  EXPECT_EQ(back.m_name, track.m_name);
  EXPECT_EQ(back.m_dispatching[0][0], 3);
  EXPECT_EQ(back.m_dispatching[0][1], 4);
  EXPECT_EQ(back.m_dispatching[1][0], -1);
  EXPECT_EQ(back.m_dispatching[1][1], 5);
  EXPECT_EQ(back.m_mode, 2);
  EXPECT_FLOAT_EQ(back.GetGain(0), 0.5f);
  EXPECT_FLOAT_EQ(back.GetGain(1), 2.0f);
  EXPECT_EQ(back.m_midSideLink, 4);
  EXPECT_EQ(back.m_timeSelectionChannels, 3);
  EXPECT_EQ(back.m_heightDivisor, 2);
  EXPECT_TRUE(back.m_folded);
  EXPECT_TRUE(back.m_locked);
  EXPECT_TRUE(back.m_muted);
  EXPECT_TRUE(back.m_muteBeforeSolo);
  EXPECT_EQ(back.m_color, 7);
  EXPECT_EQ(back.m_trackType, 1);
  EXPECT_EQ(back.m_bypassAll, 1);
}

TEST_P(TTrackForms, ReadingNamesTracksAndKeepsOrResetsAbsentKeys)
{
  // What each row proves: the older "nam" is used when it stands alone; "na8" wins over it,
  // although "nam" is written last; without a name, index 5 gives "Track 6"; and the output keeps
  // its fixed name whatever was stored.
  struct
  {
    char const* what;
    std::function<void(TTaggedOutputStream&)> keys;
    int32_t kind;
    char const* name;
  } const cases[] = {
      {"8-bit name", [](TTaggedOutputStream& out) { out.SetValue("Old", "nam"); }, TAudioTrack::kTrackUnit,
       "Old"},
      {"both names",
       [](TTaggedOutputStream& out)
       {
         out.SetValue(u"New", "na8");
         out.SetValue("Old", "nam");
       },
       TAudioTrack::kTrackUnit, "New"},
      {"no name", [](TTaggedOutputStream& out) { out.SetValue(3, "mod"); }, TAudioTrack::kTrackUnit,
       "Track 6"},
      {"output", [](TTaggedOutputStream& out) { out.SetValue(u"Mine", "na8"); }, TAudioTrack::kOutputUnit,
       "Montage Output"},
  };
  for (auto const& c : cases)
  {
    TAudioTrack track(nullptr, c.kind);
    // None of these are the values expected for an absent key, so a field that was reset can be
    // told from one that was kept.
    track.m_color = 9;
    track.m_muteBeforeSolo = true;
    track.m_timeSelectionChannels = 1;
    track.m_mode = 3;
    track.m_heightDivisor = 2;
    ASSERT_TRUE(Read(GetParam(), HandTrack(GetParam(), 5, c.keys), track, 5, nullptr)) << c.what;
    EXPECT_EQ(track.m_name, c.name) << c.what;
    // "col", "mbs" and "sch" have their own defaults, the others keep the value held.
    EXPECT_EQ(track.m_color, 0) << c.what;
    EXPECT_FALSE(track.m_muteBeforeSolo) << c.what;
    EXPECT_EQ(track.m_timeSelectionChannels, 0) << c.what;
    EXPECT_EQ(track.m_mode, 3) << c.what;
    EXPECT_EQ(track.m_heightDivisor, 2) << c.what;
  }

  TAudioTrack track;
  track.m_name = "Kept";
  // The stream holds track 0 and the reader asks for track 1: the read fails and the name stays.
  EXPECT_FALSE(Read(GetParam(), HandTrack(GetParam(), 0, [](TTaggedOutputStream&) {}), track, 1, nullptr));
  EXPECT_EQ(track.m_name, "Kept");
  // A height divisor the track area would divide by zero with keeps the one held.
  ASSERT_TRUE(Read(GetParam(),
                   HandTrack(GetParam(), 0, [](TTaggedOutputStream& out) { out.SetValue(0, "hre"); }), track,
                   0, nullptr));
  EXPECT_EQ(track.m_heightDivisor, 1);
}

TEST_P(TTrackForms, AStoredPluginChainIsWrittenBackAsRead)
{
  // The plug-ins are not installed here: a save must still keep the chain that was read.
  QByteArray const stored = HandTrack(GetParam(), 0,
                                      [](TTaggedOutputStream& out)
                                      {
                                        // The chain lies two groups deep: "laq" holds "eff", which
                                        // holds the count "Siz" and one group "E" per slot. Slot 1
                                        // gets the name "Limiter" and a value of 0.5, both looked
                                        // up again at the end.
                                        TTaggedOutputStream::TScopedGroup const laq(out, "laq");
                                        TTaggedOutputStream::TScopedGroup const eff(out, "eff");
                                        out.SetValue(2, "Siz");
                                        for (int slot = 0; slot < 2; ++slot)
                                        {
                                          TTaggedOutputStream::TScopedGroup const e(out, "E", slot);
                                          out.SetValue(slot == 0 ? "Delay" : "Limiter", "uid");
                                          out.SetValue(0.5f * float(slot), "per");
                                        }
                                      });
  TAudioTrack track;
  ASSERT_TRUE(Read(GetParam(), stored, track, 0, nullptr));
  // The first save is the reference, not the hand-written bytes, because WriteState also writes
  // the track's other keys, which those bytes lack.
  QByteArray const saved =
      Write(GetParam(), [&](TTaggedOutputStream& out) { track.WriteState(out, "tr", 0); });
  TAudioTrack copy(track);
  TAudioTrack again;
  ASSERT_TRUE(Read(GetParam(), saved, again, 0, nullptr));
  // The copy shows that copying a track takes the unresolved chain along; the track read again
  // shows that another load and save changes nothing more.
  for (TAudioTrack const* t : {&copy, &again})
    EXPECT_EQ(saved, Write(GetParam(), [&](TTaggedOutputStream& out) { t->WriteState(out, "tr", 0); }));

  // Equal saves alone would prove little, as all of them could have lost the chain. So the saved
  // bytes are opened once more and searched without going through a track.
  TTaggedInputStream in(GetParam(), saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const tr(in, "tr");
  TTaggedInputStream::TScopedGroup const laq(in, "laq");
  TTaggedInputStream::TScopedGroup const eff(in, "eff");
  EXPECT_EQ(in.GetValue(0, "Siz"), 2);
  // Each scoped group is entered inside the one before it, so the values below are looked up in
  // slot 1 and not in the chain itself.
  TTaggedInputStream::TScopedGroup const second(in, "E", 1);
  ASSERT_TRUE(second.Exists());
  EXPECT_STREQ(in.GetValueA("", "uid").c_str(), "Limiter");
  EXPECT_FLOAT_EQ(in.GetValue(0.0f, "per"), 0.5f);
}

// The TEST_P tests above run only for the modes listed here; another stream form has to be added
// to this list to be covered.
INSTANTIATE_TEST_SUITE_P(BothForms, TTrackForms, ::testing::Values(ETaggedMode, EXmlMode));

TEST(MontageTracks, TheTrackListHoldsTheClipsTracksAndTheFocusStaysInIt)
{
  // Keeps event, value and number of each notification as whole numbers, in the order they arrive,
  // so the entire sequence can be compared at once.
  class TRecorder : public TEventSubscriber
  {
  public:
    TRecorder() : TEventSubscriber("TRecorder") {}
    void OnNotification(int event, long value, double number, void*, TEventPublisher*, int) override
    {
      received.push_back({event, int(value), int(number)});
    }
    std::vector<std::vector<int>> received;
  } recorder;

  TMontage montage;
  EXPECT_EQ(montage.GetTrackCount(), 0);
  EXPECT_EQ(montage.GetTrack(0), nullptr);
  // Clips on tracks 0 and 2 are enough for three tracks: adding a clip fills the list up to its
  // track, including track 1, which has no clip.
  for (int track : {0, 2})
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    montage.AddClip(std::move(clip));
  }
  ASSERT_EQ(montage.GetTrackCount(), 3);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(montage.GetTrack(i)->m_index, i);
    EXPECT_EQ(montage.GetTrack(i)->m_owner, &montage);
  }
  EXPECT_EQ(montage.GetTrack(3), nullptr);
  // Subscribed after the clips were added, so the list below holds only what the focus calls send.
  montage.GetPublisher().Subscribe(nullptr, 56, recorder, false);
  montage.SetFocusedTrack(7, true);
  montage.SetFocusedTrack(2, true);
  montage.SetFocusedTrack(-3, true);
  EXPECT_EQ(montage.GetFocusedTrack(), 0);
  // Value 1 reports a track that gains the focus and 0 one that loses it. Track 7 is limited to 2
  // and gives {56, 1, 2}; setting 2 again sends nothing; -3 is limited to 0, so track 2 loses the
  // focus first and track 0 gains it after that.
  EXPECT_EQ(recorder.received, (std::vector<std::vector<int>>{{56, 1, 2}, {56, 0, 2}, {56, 1, 0}}));
  // Done while montage and recorder both still exist; the montage, declared later, is destroyed
  // first.
  montage.GetPublisher().UnsubscribeAll(recorder);
}

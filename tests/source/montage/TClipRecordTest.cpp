// The clip record: a new clip's defaults and least length, every stored key in order through both
// stream forms, the defaults and older keys a reader meets, and the ids a damaged file may hold.
#include "source/montage/TClip.h"

#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
// Writes a clip group with only the keys the callback sets, for streams that WriteState would not
// produce. The inner scope closes the group before the bytes are taken.
QByteArray HandClip(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& keys)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "ac", 2);
    keys(out);
  }
  return out.GetAsByteArray();
}

// Tag and index are the ones HandClip and the tests' WriteState calls use. The montage may be
// null; the clip is then read without an owner.
bool Read(EStreamMode mode, QByteArray const& bytes, TClip& clip, TMontage* montage)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return clip.RestoreState(in, "ac", 2, montage);
}

// Runs each test on it once per stream mode, as the list at the end of the file gives them.
class TClipForms : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(TClipRecord, NewClipsHaveTheirDefaultsAndLeastLength)
{
  TClip clip;
  EXPECT_EQ(clip.m_flags, 0x013);
  EXPECT_EQ(clip.m_gapMs, 2000);
  EXPECT_EQ(clip.m_panMode, 1);
  EXPECT_FLOAT_EQ(clip.m_gain, 1.0f);
  EXPECT_FLOAT_EQ(clip.m_panValue, 1.0f);
  EXPECT_EQ(clip.m_siblingUid, 0);
  EXPECT_EQ(clip.m_group, 0);
  // Source ends are inclusive: frames 100 to 44200 are 44101 frames, one more than the difference.
  clip.m_sourceStart = 100;
  clip.m_sourceEnd = 100 + 44100;
  EXPECT_EQ(clip.GetMinimumLength(), 44101) << "without a montage the whole source";
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  clip.m_montage = &montage;
  // With a montage the least length is 20 milliseconds at its sample rate: 44100 / 50 = 882
  // frames.
  EXPECT_EQ(clip.GetMinimumLength(), 882);
  // Frames 100 to 199 are only 100 frames, fewer than 882, so the least length is limited to the
  // source itself.
  clip.m_sourceEnd = 100 + 99;
  EXPECT_EQ(clip.GetMinimumLength(), 100);
  // The montage is declared after the clip and destroyed before it, so the clip must not keep the
  // pointer.
  clip.m_montage = nullptr;

  // The counter is shared by all clips and goes up by one per call, also when no clip is created
  // from the id.
  int32_t const first = TClip::NextClipId();
  EXPECT_EQ(TClip::NextClipId(), first + 1);
}

TEST_P(TClipForms, EveryFieldSurvivesARoundTripInItsKeyOrder)
{
  TClip clip;
  clip.m_uid = 41;
  clip.m_siblingUid = 42;
  clip.m_mediaType = 0;
  clip.m_mediaUid = 9;
  clip.m_channelMask = 2;
  clip.m_channelCount = 1;
  clip.m_sourceStart = 1000;
  // Beyond the 32-bit range, which ends at 2147483647, so a position stored or read with 32 bits
  // would come back wrong.
  clip.m_sourceEnd = 5000000000LL;
  clip.m_start = 7;
  // Both ends are inclusive, so adding the source difference to the start gives the clip the same
  // length on the timeline as in its source.
  clip.m_end = 7 + 5000000000LL - 1000;
  clip.m_manualFadeIn = 300;
  clip.m_manualFadeOut = 400;
  clip.m_manualRangeStart = 10;
  clip.m_manualRangeEnd = 20;
  clip.m_track = 3;
  // Holds the characters XML has to escape and one outside ASCII, so both escaping and encoding
  // are tested.
  clip.m_name = QString::fromUtf8("Stimme <1> & \xc3\xa9");
  clip.m_group = 5;
  clip.m_comment = "take two";
  clip.m_flags = 0x400;
  // Negative, so the sign has to survive both forms.
  clip.m_cuePoint = -250;
  clip.m_gapMs = 1500;
  clip.m_panMode = 3;
  clip.m_gain = 0.5f;
  clip.m_panValue = 0.25f;
  clip.m_color = 12;
  clip.m_state = TClip::kSelectedState;
  // A level envelope with fades and a pan envelope.
  TClipEnvelope level;
  level.InitLevelPoints(clip.m_sourceEnd - clip.m_sourceStart, 600, false);
  // 0x20002 marks the level envelope and 1 the pan envelope. The kind, not the position in the
  // list, says what an envelope controls.
  level.m_kind = 0x20002;
  TClipEnvelope pan;
  pan.ResetToNeutral(clip.m_sourceEnd - clip.m_sourceStart, nullptr);
  pan.m_kind = 1;
  clip.m_envelopes.Append(level);
  clip.m_envelopes.Append(pan);
  TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
  clip.WriteState(out, "ac", 2);
  QByteArray const bytes = out.GetAsByteArray();
  if (GetParam() == EXmlMode)
  {
    // "env" and "nmt" are groups and are matched by the start of their tag only, whatever follows
    // the name.
    char const* const keys[] = {"<uid>", "<sid>", "<typ>", "<isi>", "<ch>",  "<RangeInSource>",
                                "<rm>",  "<env",  "<nmt",  "<fi2>", "<fo2>", "<rn2>",
                                "<itr>", "<na8>", "<gi>",  "<co8>", "<sfl>", "<qp1>",
                                "<cec>", "<pan>", "<gai>", "<Pva>", "<tn>",  "<ofl>"};
    int at = 0;
    for (char const* key : keys)
    {
      // Searching on from the previous hit makes this a check of the order too: a key that comes
      // too early is not found again and gives -1.
      int const found = bytes.indexOf(key, at);
      ASSERT_GE(found, at) << key;
      at = found + 1;
    }
  }

  TMontage montage;
  TClip back;
  ASSERT_TRUE(Read(GetParam(), bytes, back, &montage));
  EXPECT_EQ(back.m_montage, &montage);
  EXPECT_EQ(back.m_uid, 41);
  EXPECT_EQ(back.m_siblingUid, 42);
  EXPECT_EQ(back.m_mediaUid, 9);
  EXPECT_EQ(back.m_channelMask, 2u);
  EXPECT_EQ(back.m_channelCount, 1);
  EXPECT_EQ(back.m_sourceStart, 1000);
  EXPECT_EQ(back.m_sourceEnd, 5000000000LL);
  EXPECT_EQ(back.m_start, 7);
  EXPECT_EQ(back.m_end, clip.m_end);
  EXPECT_EQ(back.m_manualFadeIn, 300);
  EXPECT_EQ(back.m_manualFadeOut, 400);
  EXPECT_EQ(back.m_manualRangeStart, 10);
  EXPECT_EQ(back.m_manualRangeEnd, 20);
  EXPECT_EQ(back.m_track, 3);
  EXPECT_EQ(back.m_name, clip.m_name);
  EXPECT_EQ(back.m_group, 5);
  EXPECT_EQ(back.m_comment, "take two");
  EXPECT_EQ(back.m_flags, 0x400);
  EXPECT_EQ(back.m_cuePoint, -250);
  EXPECT_EQ(back.m_gapMs, 1500);
  EXPECT_EQ(back.m_panMode, 3);
  EXPECT_FLOAT_EQ(back.m_gain, 0.5f);
  EXPECT_FLOAT_EQ(back.m_panValue, 0.25f);
  EXPECT_EQ(back.m_color, 12);
  EXPECT_TRUE(back.IsSelected());
  EXPECT_TRUE(back.m_envelopes.IsEqual(clip.m_envelopes));
  // A copied clip must have equal envelopes as well.
  EXPECT_TRUE(TClip(back).m_envelopes.IsEqual(clip.m_envelopes));
  // Read ids raise the shared counter: a new clip never repeats one.
  EXPECT_GT(TClip::NextClipId(), 42);
}

TEST_P(TClipForms, AbsentKeysGiveDefaultsAndOldKeysAreRead)
{
  TClip absent;
  // Renames the group in the finished bytes. Both names have two characters, so the length of the
  // stream stays the same; with no "ac" group to find, the read returns false.
  EXPECT_FALSE(Read(GetParam(), HandClip(GetParam(), [](TTaggedOutputStream&) {}).replace("ac", "xx"), absent,
                    nullptr));

  TClip clip;
  // A single key makes the group exist, and everything checked below is what the reader fills in
  // by itself.
  ASSERT_TRUE(Read(GetParam(), HandClip(GetParam(), [](TTaggedOutputStream& out) { out.SetValue(0, "typ"); }),
                   clip, nullptr));
  // A clip stored without an id gets a usable one during the read.
  EXPECT_GE(clip.m_uid, 1);
  EXPECT_EQ(clip.m_channelMask, 3u);
  EXPECT_EQ(clip.m_channelCount, 2);
  // Not the 0x013 of a new clip: absent flags are read without bit 0x010, so the two defaults must
  // not be merged.
  EXPECT_EQ(clip.m_flags, 0x003);
  EXPECT_EQ(clip.m_gapMs, 2000);
  EXPECT_EQ(clip.m_panMode, 1);
  EXPECT_FLOAT_EQ(clip.m_gain, 1.0f);

  bool const xml = GetParam() == EXmlMode;
  TClip old;
  ASSERT_TRUE(Read(GetParam(),
                   HandClip(GetParam(),
                            [&](TTaggedOutputStream& out)
                            {
                              // The older "rs" holds the source range as a pair of 32-bit numbers:
                              // 8 raw bytes in the tagged form and the text "50,149" in XML.
                              // Today's clips write "RangeInSource" instead.
                              int32_t const range[2] = {50, 149};
                              if (xml)
                                out.SetValue("50,149", "rs");
                              else
                                out.SetBinary(range, sizeof range, "rs");
                              // A picture clip: an audio clip without envelope would take its
                              // manual fades from the flat level envelope it gets.
                              out.SetValue(1, "typ");
                              // "nam", "com" and "qpt" are the older keys for what is now written
                              // as "na8", "co8" and "qp1".
                              out.SetValue("Alt", "nam");
                              out.SetValue("Notiz", "com");
                              out.SetValue(0, "sfl");
                              out.SetValue(77, "qpt");
                              // The group stays open to the end of the callback, so "ran", "fin"
                              // and "fou" land inside it. A key of the clip itself has to be
                              // written before this line.
                              TTaggedOutputStream::TScopedGroup const manual(out, "nmt");
                              int32_t const manualRange[2] = {60, 70};
                              if (xml)
                                out.SetValue("60,70", "ran");
                              else
                                out.SetBinary(manualRange, sizeof manualRange, "ran");
                              out.SetValue(11, "fin");
                              out.SetValue(12, "fou");
                            }),
                   old, nullptr));
  EXPECT_EQ(old.m_sourceStart, 50);
  EXPECT_EQ(old.m_sourceEnd, 149);
  EXPECT_EQ(old.m_name, "Alt");
  EXPECT_EQ(old.m_comment, "Notiz");
  EXPECT_EQ(old.m_cuePoint, 77);
  EXPECT_EQ(old.m_manualRangeStart, 60);
  EXPECT_EQ(old.m_manualRangeEnd, 70);
  EXPECT_EQ(old.m_manualFadeIn, 11);
  EXPECT_EQ(old.m_manualFadeOut, 12);
}

TEST_P(TClipForms, AnEnvelopeListKeepsWhatItCouldRead)
{
  TClipEnvelope level;
  level.InitLevelPoints(1000, 100, false);
  level.m_kind = 0x20002;
  // "Siz" promises more than the file holds, or nothing at all.
  for (int32_t const size : {3, INT32_MAX, 0, -1})
  {
    QByteArray const bytes = HandClip(GetParam(),
                                      [&](TTaggedOutputStream& out)
                                      {
                                        TTaggedOutputStream::TScopedGroup const list(out, "env");
                                        out.SetValue(size, "Siz");
                                        level.WriteState(out, "E", 0);
                                      });
    TMontage montage;
    TClip clip;
    ASSERT_TRUE(Read(GetParam(), bytes, clip, &montage)) << size;
    // Without a readable envelope the audio clip gets a flat level envelope.
    ASSERT_EQ(clip.m_envelopes.Count(), 1) << size;
    // Sizes above 0 bring back the stored envelope with its fades. The others give the flat
    // replacement, which differs in shape but has the same kind.
    EXPECT_EQ(clip.m_envelopes[0].IsEqual(level), size > 0) << size;
    EXPECT_EQ(clip.m_envelopes[0].m_kind, 0x20002) << size;
  }
}

TEST_P(TClipForms, IdsOutsideTheUsableRangeAreRefused)
{
  // The largest id kept is 1 << 30, which is 1073741824; one more is refused, as are 0 and
  // negative numbers. Taking over INT_MAX would leave the shared counter no room for the next id.
  struct
  {
    int32_t stored;
    bool kept;
  } const cases[] = {{57, true},  {1 << 30, true}, {(1 << 30) + 1, false}, {INT_MAX, false}, {-1, false},
                     {-5, false}, {0, false}};
  for (auto const& c : cases)
  {
    TMontage montage;
    // Registers the stored number, usable or not, as an old media uid that now means 7. The clip's
    // "isi" has to be translated through this table in every row.
    montage.AddMediaUidRemap(c.stored, 7);
    TClip clip;
    ASSERT_TRUE(Read(GetParam(),
                     HandClip(GetParam(),
                              [&](TTaggedOutputStream& out)
                              {
                                // The same number goes under five keys, so one read tests the clip
                                // id, the sibling, the group, the media entry and the track.
                                out.SetValue(c.stored, "uid");
                                out.SetValue(c.stored, "sid");
                                out.SetValue(c.stored, "gi");
                                out.SetValue(c.stored, "isi");
                                out.SetValue(c.stored, "itr");
                              }),
                     clip, &montage))
        << c.stored;
    if (c.kept)
    {
      EXPECT_EQ(clip.m_uid, c.stored);
      EXPECT_EQ(clip.m_siblingUid, c.stored);
      EXPECT_EQ(clip.m_group, c.stored);
    }
    else
    {
      // A refused own id is replaced by a new one, since a clip needs one, while a refused sibling
      // or group becomes 0, which means none.
      EXPECT_GE(clip.m_uid, 1) << c.stored;
      EXPECT_LE(clip.m_uid, TClip::kMaxId) << c.stored;
      EXPECT_EQ(clip.m_siblingUid, 0) << c.stored;
      EXPECT_EQ(clip.m_group, 0) << c.stored;
    }
    // The counter never runs past the bound, so new ids stay usable.
    int32_t const next = TClip::NextClipId();
    // In the second row the id read is the bound itself, so simply adding one would give (1 << 30)
    // + 1, a number the reader refuses.
    EXPECT_TRUE(next >= 1 && next <= TClip::kMaxId) << c.stored;
    // A clip follows its media entry's uid when the entry's was refused.
    EXPECT_EQ(clip.m_mediaUid, 7) << c.stored;
    EXPECT_TRUE(clip.m_track >= 0 && clip.m_track <= TClip::kMaxTrack) << c.stored;
  }
}

TEST_P(TClipForms, EffectLevelsOfSlotsBeyondTheStoredChainGo)
{
  // Kinds 3, 4 and 0x50000 are the levels of slots 0, 1 and 2.
  std::vector<int32_t> const stored = {0x20002, 1, 3, 4, 0x50000};
  // Level and pan belong to no slot and remain in each row. One slot keeps kind 3, two keep 3 and
  // 4, and 0x50000 always goes because no row has a third slot.
  struct
  {
    int slotCount;
    std::vector<int32_t> kept;
  } const cases[] = {{0, {0x20002, 1}}, {1, {0x20002, 1, 3}}, {2, {0x20002, 1, 3, 4}}};
  for (auto const& c : cases)
  {
    TClip clip;
    // Ends are inclusive: 0 to 999 are the 1000 frames the envelopes below are made for.
    clip.m_sourceEnd = 999;
    clip.m_end = 999;
    for (int32_t kind : stored)
    {
      TClipEnvelope envelope;
      envelope.ResetToNeutral(1000, nullptr);
      envelope.m_kind = kind;
      clip.m_envelopes.Append(envelope);
    }
    for (int i = 0; i < c.slotCount; ++i)
    {
      TPluginSlot slot;
      // A plug-in this machine does not have: the slot is kept as stored.
      slot.pluginRef = TPluginRef::Create(QStringLiteral("Reverb"), 7, "5");
      clip.m_slots.push_back(std::move(slot));
    }
    TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
    clip.WriteState(out, "ac", 2);
    TMontage montage;
    TClip back;
    ASSERT_TRUE(Read(GetParam(), out.GetAsByteArray(), back, &montage)) << c.slotCount;
    // The slots have to survive although their plug-in is not available; if they were dropped,
    // their levels would go with them.
    EXPECT_EQ(int(back.m_slots.size()), c.slotCount);
    std::vector<int32_t> kinds;
    for (int k = 0; k < back.m_envelopes.Count(); ++k)
      kinds.push_back(back.m_envelopes[k].m_kind);
    EXPECT_EQ(kinds, c.kept) << c.slotCount;
  }
}

TEST_P(TClipForms, EffectLevelsFollowTheirSlotsPastAnEmptyOne)
{
  // A plug-in removed from the middle of a chain leaves an empty slot, written as such; it is not
  // read back, so the slot behind it moves up and its levels must move with it.
  TClip clip;
  clip.m_sourceEnd = 999;
  clip.m_end = 999;
  // The kinds 5 and 0x50000 both belong to slot 2, the one behind the gap; 3 belongs to slot 0 and
  // 4 to slot 1.
  for (int32_t kind : {0x20002, 3, 4, 5, 0x50000})
  {
    TClipEnvelope envelope;
    envelope.ResetToNeutral(1000, nullptr);
    envelope.m_kind = kind;
    clip.m_envelopes.Append(envelope);
  }
  for (char const* id : {"5", "", "6"})
  {
    TPluginSlot slot;
    // The middle slot is added without a plug-in reference, which is the state a removed plug-in
    // leaves.
    if (*id)
      slot.pluginRef = TPluginRef::Create(QStringLiteral("Reverb %1").arg(id), 7, id);
    clip.m_slots.push_back(std::move(slot));
  }
  TTaggedOutputStream out(GetParam(), "Root", EAutoDeleteItems);
  clip.WriteState(out, "ac", 2);
  TMontage montage;
  TClip back;
  ASSERT_TRUE(Read(GetParam(), out.GetAsByteArray(), back, &montage));
  ASSERT_EQ(back.m_slots.size(), 2u);
  // What was slot 2 is now slot 1.
  EXPECT_EQ(back.m_slots[1].pluginRef.GetName(), QStringLiteral("Reverb 6"));
  std::vector<int32_t> kinds;
  for (int k = 0; k < back.m_envelopes.Count(); ++k)
    kinds.push_back(back.m_envelopes[k].m_kind);
  // Slot 0 keeps its 3. The 4 of the empty slot goes with it. Slot 2 has become slot 1, so its 5
  // turns into 4 and its 0x50000 into 0x40000. The 4 in the result is therefore not the one that
  // was written.
  EXPECT_EQ(kinds, (std::vector<int32_t>{0x20002, 3, 4, 0x40000}));
}

TEST(TClipRecord, TheMontageKeepsAReadIdAndGivesNewClipsOne)
{
  TMontage montage;
  auto read = std::make_unique<TClip>();
  // An id set before AddClip is kept, as a clip read from a file needs, since siblings refer to
  // each other by id. The second clip comes without one and is given its own.
  read->m_uid = 1234;
  TClip* const kept = montage.AddClip(std::move(read));
  EXPECT_EQ(kept->m_uid, 1234);
  TClip* const fresh = montage.AddClip(std::make_unique<TClip>());
  EXPECT_GE(fresh->m_uid, 1);
  EXPECT_NE(fresh->m_uid, 1234);
  // AddClip takes ownership and returns a plain pointer to the same clip; the list keeps the order
  // in which clips were added.
  EXPECT_EQ(montage.GetClips(), (std::vector<TClip*>{kept, fresh}));
}

// Both stream forms run through all TEST_P tests above; without this line none of them would run.
INSTANTIATE_TEST_SUITE_P(BothForms, TClipForms, ::testing::Values(ETaggedMode, EXmlMode));

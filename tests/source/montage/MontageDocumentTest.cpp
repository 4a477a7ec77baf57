// The montage document: what each constructor gives (format, tracks, history, identity), the
// starting options, a copy's identity and options, and the render format's stored form.
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Copies the name into a std::string while the history's string is still alive, so the result can
// be kept and compared freely.
std::string HistoryName(TMontage& montage)
{
  return montage.GetHistory().GetName().c_str();
}
} // namespace

// Rate and media mode come from the arguments, but the format flags do not: whatever is passed in,
// the montage ends up with 0x8105 and 16 bits.
TEST(MontageDocument, TheSampleFormatConstructorMakesA16BitMontageWithOneTrack)
{
  struct
  {
    int32_t flags;
    int32_t channels;
    int32_t trackChannels;
  } const cases[] = {{0x8105, 1, 1}, {0x8105, 2, 2}, {0x20, 6, 2}, {0, 2, 2}};
  // A six-channel montage still starts with a two-channel track, while a mono one gets a track
  // with one channel.
  for (auto const& c : cases)
  {
    TMontage montage(TSamplePattern(c.flags, c.channels, true, 48000), 3, "Made");
    SCOPED_TRACE(c.channels);
    EXPECT_EQ(montage.m_formatFlags, 0x8105);
    EXPECT_EQ(montage.GetSignedBitCount(), 16);
    EXPECT_EQ(montage.m_sampleRate, 48000);
    EXPECT_EQ(montage.GetMediaMode(), 3);
    EXPECT_EQ(HistoryName(montage), "AudioMontage");
    ASSERT_EQ(montage.GetTrackCount(), 1);
    EXPECT_EQ(montage.GetTrack(0)->m_channelCount, c.trackChannels);
    EXPECT_EQ(montage.GetTrack(0)->m_owner, &montage);
    EXPECT_EQ(montage.GetTimeRulerFormatRecord().metrics, TTimeMetrics(48000));
    // The margin of an empty montage is 60 s at its own rate.
    EXPECT_EQ(montage.GetLengthWithMargin(), 60 * 48000);
  }
  // The default constructor leaves the montage without a track, and its history name is spelled
  // with a space, unlike the one from the sample format constructor.
  TMontage forFile;
  EXPECT_EQ(HistoryName(forFile), "Audio Montage");
  EXPECT_EQ(forFile.GetTrackCount(), 0);
}

TEST(MontageDocument, ANewMontageStartsWithTheDocumentedOptions)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "A");
  TMontage::TOptions const& o = montage.GetOptions();
  EXPECT_EQ(o.m_newFilesFolder, "Data");
  for (int32_t const ms : {o.m_defaultFadeInTime, o.m_defaultCrossfadeInTime, o.m_defaultFadeOutTime,
                           o.m_defaultCrossfadeOutTime})
    EXPECT_EQ(ms, 20);
  EXPECT_EQ(o.m_dfm, 2000);
  EXPECT_EQ(o.m_magnetMask, -2);
  EXPECT_EQ(o.m_vet, 0x20002);
  EXPECT_EQ(o.m_autoCrossfadeMode, INT32_MIN);
  EXPECT_EQ(o.m_autoCreateFades, 255);
  EXPECT_EQ(o.m_fadeEditMode, 4);
  // The end position is the last frame in use, so an empty montage has -1, and the length is one
  // more than that, 0.
  EXPECT_EQ(montage.GetEndPosition(), -1);
  EXPECT_EQ(montage.GetLength(), 0);
  // Braced uids, one per montage.
  TMontage other;
  EXPECT_TRUE(montage.GetUid().startsWith('{') && montage.GetUid().endsWith('}'))
      << montage.GetUid().toStdString();
  // A textual uid has 36 characters with its hyphens, and the two braces make 38.
  EXPECT_EQ(montage.GetUid().size(), 38);
  EXPECT_NE(montage.GetUid(), other.GetUid());
}

// Settings, notes and track layout are carried over, while clips, uid and history belong to the
// copy alone.
TEST(MontageDocument, ACopyHasItsOwnUidTheSourcesOptionsAndNoContent)
{
  TMontage source(TSamplePattern(0x8105, 1, true, 96000), 2, "Source");
  ASSERT_TRUE(montage_test::ReadRippleMode(source, 2));
  source.SetNotes("notes");
  // The values set here differ from the starting options, 2000 and "Data", so finding them in the
  // copy proves they were copied and not just initialized.
  source.GetOptions().m_dfm = 500;
  source.GetOptions().m_newFilesFolder = "Renders";
  source.SetRenderFormatUsed(true);
  // Differs from the montage's own 96000, which shows that the render format is copied and not
  // derived from the montage rate.
  source.GetRenderFormat().m_sampleRate = 88200;
  auto clip = std::make_unique<TClip>();
  clip->m_start = 0;
  clip->m_end = 99;
  source.AddClip(std::move(clip));

  TMontage copy(source, nullptr);
  EXPECT_NE(copy.GetUid(), source.GetUid());
  // The source was made by the sample format constructor and has the name without the space, so
  // the history name is not taken from it.
  EXPECT_EQ(HistoryName(copy), "Audio Montage");
  EXPECT_TRUE(copy.IsChanged());
  EXPECT_EQ(copy.m_sampleRate, 96000);
  EXPECT_EQ(copy.GetNotes(), "notes");
  EXPECT_EQ(copy.GetOptions().m_dfm, 500);
  EXPECT_EQ(copy.GetOptions().m_newFilesFolder, "Renders");
  EXPECT_EQ(copy.GetRippleMode(), 2);
  EXPECT_EQ(copy.GetMediaMode(), 2);
  EXPECT_TRUE(montage_test::StoresOwnRenderFormat(copy));
  EXPECT_EQ(copy.GetRenderFormat().m_sampleRate, 88200);
  ASSERT_EQ(copy.GetTrackCount(), 1);
  // The copied track must point to its new montage; keeping the source's address would tie it to
  // an object with its own lifetime.
  EXPECT_EQ(copy.GetTrack(0)->m_owner, &copy);
  EXPECT_EQ(copy.GetTrack(0)->m_channelCount, 1);
  EXPECT_TRUE(copy.GetClips().empty());
  EXPECT_EQ(copy.GetEndPosition(), -1);
  // A copy that belongs to another document is not a new unsaved one.
  TMontage owned(source, &source);
  // The second argument names the owning document. With null the copy starts out as changed, with
  // an owner it does not.
  EXPECT_FALSE(owned.IsChanged());
}

// The tagged and the XML form must both give back the same format, together with the mark that the
// montage uses its own.
TEST(MontageDocument, TheRenderFormatGoesThroughBothStoredForms)
{
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    TMontage written;
    written.SetRenderFormatUsed(true);
    written.GetRenderFormat().m_sampleRate = 96000;
    TTaggedOutputStream out(mode, "Montage", EAutoDeleteItems);
    written.WriteRenderFormatState(out);
    QByteArray const bytes = out.GetAsByteArray();

    TMontage read;
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    read.RestoreRenderFormatState(in);
    EXPECT_TRUE(montage_test::StoresOwnRenderFormat(read)) << mode;
    EXPECT_EQ(read.GetRenderFormat().m_sampleRate, 96000) << mode;
    EXPECT_EQ(read.GetRenderFormat().Compare(written.GetRenderFormat()), 0) << mode;

    // A stream without the record keeps what the montage holds.
    TTaggedOutputStream empty(mode, "Montage", EAutoDeleteItems);
    QByteArray const none = empty.GetAsByteArray();
    TTaggedInputStream noRecord(mode, none, EVerifyChecksum, ENoAutoDelete, ENoException);
    // The montage still holds 96000 from the first read. Finding no record must not reset it to a
    // default, nor clear the mark.
    read.RestoreRenderFormatState(noRecord);
    EXPECT_TRUE(montage_test::StoresOwnRenderFormat(read)) << mode;
    EXPECT_EQ(read.GetRenderFormat().m_sampleRate, 96000) << mode;
  }
}

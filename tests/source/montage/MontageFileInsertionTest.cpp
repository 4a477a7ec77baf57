// Audio files added to a montage: sox-made files opened as documents and laid out as clips, the files
// refused and listed to the user, a stereo file split onto a mid/side pair, each call one undo step;
// documents the user opened added as clips, the window's file question and the deferred call; a
// montage made of files takes their markers when asked.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageContent.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"
#include "source/waveeditor/support/EditFixture.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TFileNameList.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/TAudioClipboardSource.h"
#include "support/AudioFactorySettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class MontageFileInsertionTest : public EditFixture
{
protected:
  MontageFileInsertionTest() { SetApplicationDocManager(&m_manager); }
  ~MontageFileInsertionTest() override { SetApplicationDocManager(nullptr); }
  void TearDown() override
  {
    // The montage goes first: its clips use the documents the insertion opened.
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    EditFixture::TearDown();
  }

  // 1.5 s of a tone, 16-bit.
  QString Tone(QString const& name, int channels = 1, int rate = 44100)
  {
    return Synth(name, {"synth", "1.5", "sine", "440"}, channels, rate);
  }
  static TFileNameList Files(QStringList const& paths)
  {
    TFileNameList files;
    StringListToFileNameList(paths, files, false);
    return files;
  }
  TMontage& NewMontage(int channels)
  {
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, channels, true, 44100), 0, "M");
    return *m_montage;
  }
  struct TPlaced
  {
    int track;
    frame_t start, end;
    uint64_t channels;
    bool operator==(TPlaced const& o) const
    {
      return track == o.track && start == o.start && end == o.end && channels == o.channels;
    }
  };
  static std::vector<TPlaced> Placed(TMontage const& montage)
  {
    std::vector<TPlaced> placed;
    for (TClip const* clip : montage.GetClips())
      placed.push_back({clip->m_track, clip->m_start, clip->m_end, clip->m_channelMask});
    return placed;
  }

  // The audio file documents open; the montage is a document of the manager too.
  int OpenWaves() const
  {
    int count = 0;
    for (TDocument* document : m_manager.GetDocuments())
      count += qobject_cast<TWave*>(document) ? 1 : 0;
    return count;
  }

  TDocManager m_manager;
  std::unique_ptr<TMontage> m_montage;
};

} // namespace

TEST_F(MontageFileInsertionTest, FilesFollowEachOtherAfterTheGapOnTheGridAsOneUndoStep)
{
  TMontage& montage = NewMontage(1);
  ASSERT_EQ(montage.GetOptions().m_dfm, 2000);
  QStringList const paths{Tone("a.wav"), Tone("b.wav"), Tone("c.wav")};
  s_messages.clear();

  ASSERT_TRUE(montage.AddFilesAt(Files(paths), 0, -1, montage.GetRippleMode()));
  // 66150 frames each, then the next multiple of 588 at or after the end plus 88200 frames of gap.
  std::vector<TPlaced> const expected{
      {0, 0, 66149, 1}, {0, 154644, 154644 + 66149, 1}, {0, 309288, 309288 + 66149, 1}};
  EXPECT_TRUE(Placed(montage) == expected);
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(clips[size_t(i)]->m_sourceStart, 0);
    EXPECT_EQ(clips[size_t(i)]->m_sourceEnd, 66149);
    EXPECT_EQ(clips[size_t(i)]->m_name, QFileInfo(paths[i]).fileName());
    ASSERT_NE(clips[size_t(i)]->m_media, nullptr);
  }
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);

  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  ASSERT_TRUE(montage.GetHistory().RedoOperation());
  EXPECT_TRUE(Placed(montage) == expected);

  // A negative position appends after the montage end and its gap.
  frame_t const after = montage.GetEndPosition() + montage.GetDfmInSamples() + 1;
  ASSERT_TRUE(montage.AddFilesAt(Files({paths[0]}), -1, 0, 0));
  EXPECT_EQ(montage.GetClips().back()->m_start, after);
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 2);
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_TRUE(montage.GetClips().empty());
}

// Every channel of a new clip follows one level envelope; automatic fades give it the montage's
// default fade lengths.
TEST_F(MontageFileInsertionTest, ANewClipGetsTheLevelEnvelopeOfAllItsChannels)
{
  struct
  {
    int channels;
    bool fades;
    frame_t fadeIn, fadeOut;
  } const cases[] = {{1, false, 0, 0},      {2, false, 0, 0},      {6, false, 0, 0},
                     {1, true, 1323, 2205}, {2, true, 1323, 2205}, {6, true, 1323, 2205}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, fades " << c.fades);
    TMontage& montage = NewMontage(c.channels);
    montage.GetOptions().m_autoCreateFades = c.fades ? 1 : 0;
    montage.GetOptions().m_defaultFadeInTime = 30;
    montage.GetOptions().m_defaultFadeOutTime = 50;
    QString const path = Tone(QString("t%1.wav").arg(c.channels), c.channels);
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    ASSERT_TRUE(montage.InsertNewTrack(1, c.channels, 0, dispatching));
    ASSERT_EQ(montage.GetTrack(1)->m_channelCount, c.channels);
    s_messages.clear();
    ASSERT_TRUE(montage.AddFilesAt(Files({path}), 0, 1, 0)) << s_messages.join('|').toStdString();
    ASSERT_EQ(montage.GetClips().size(), 1u);
    TClip const& clip = *montage.GetClips().front();
    EXPECT_EQ(clip.m_channelCount, c.channels);
    ASSERT_EQ(clip.m_envelopes.Count(), 1);
    TClipEnvelope const& level = clip.m_envelopes[0];
    EXPECT_EQ(level.m_kind, 0x20002);
    EXPECT_EQ(level.m_flags & 1, 1);
    EXPECT_EQ(level.FindFadePointIndex(false), 1);
    EXPECT_EQ(level.Points().back().position, double(clip.m_sourceEnd - clip.m_sourceStart));
    EXPECT_EQ(clip.GetFadeInLength(), c.fadeIn);
    EXPECT_EQ(clip.GetFadeOutLength(), c.fadeOut);
    EXPECT_EQ(clip.m_manualFadeIn, c.fadeIn);
    EXPECT_EQ(clip.m_manualFadeOut, c.fadeOut);
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
  }
}

TEST_F(MontageFileInsertionTest, FilesAddedBeforeAClipPushItByTheRippleAndTheGap)
{
  QStringList const paths{Tone("a.wav"), Tone("b.wav"), Tone("c.wav")};
  QString const later = Tone("later.wav");
  // The three files' block: the last one starts at 309288 and is 66150 frames long; one file is
  // 66150; the gap is 2000 ms.
  struct TCase
  {
    int files;
    int ripple;
    bool addGap;
    frame_t shift;
  } const cases[] = {
      {3, 0, false, 0},     {3, 1, false, 309288 + 66150}, {3, 1, true, 309288 + 66150 + 88200},
      {1, 1, false, 66150}, {1, 1, true, 66150 + 88200},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.files << " files, ripple " << c.ripple << ", gap " << c.addGap);
    TMontage& montage = NewMontage(1);
    ASSERT_TRUE(montage_test::ReadRippleMode(montage, c.ripple));
    montage.GetOptions().m_autoCrossfadeMode = 0;
    ASSERT_TRUE(montage.AddFilesAt(Files({later}), 400000, 0, 0));
    montage.GetHistory().CleanupHistory(false);
    s_messages.clear();

    ASSERT_TRUE(montage.AddFilesAt(Files(paths.mid(0, c.files)), 0, 0, c.ripple, c.addGap));
    ASSERT_EQ(montage.GetClips().size(), std::size_t(c.files + 1));
    TClip const* pushed = nullptr;
    for (TClip const* clip : montage.GetClips())
      if (clip->m_name == "later.wav")
        pushed = clip;
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->m_start, 400000 + c.shift);
    EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
    ASSERT_TRUE(montage.GetHistory().UndoOperation());
    ASSERT_EQ(montage.GetClips().size(), 1u);
    EXPECT_EQ(montage.GetClips().front()->m_start, 400000);
  }
}

TEST_F(MontageFileInsertionTest, RefusedFilesAreListedOnceTenNamesAtMostAndTheirDocumentsGo)
{
  TMontage& montage = NewMontage(1);
  struct TCase
  {
    char const* what;
    int count;
    int channels;
    int rate;
    QString last; // the list's last line
  };
  TCase const cases[] = {
      {"one stereo file on a mono track", 1, 2, 44100, "\"s0.wav\""},
      {"ten at 48000 Hz", 10, 1, 48000, "\"s9.wav\""},
      {"eleven at 48000 Hz", 11, 1, 48000, "..."},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QStringList paths;
    for (int i = 0; i < c.count; ++i)
      paths << Tone(QString("s%1.wav").arg(i), c.channels, c.rate);
    s_messages.clear();
    EXPECT_FALSE(montage.AddFilesAt(Files(paths), 0, 0, 0));
    ASSERT_EQ(s_messages.size(), 1);
    QStringList const lines = s_messages[0].split('\n');
    EXPECT_EQ(lines[0], "The following files were not inserted (check the number of channels and the sample "
                        "rate):");
    EXPECT_EQ(lines[1], "");
    ASSERT_EQ(lines.size(), 2 + std::min(c.count, 10) + (c.count > 10 ? 1 : 0));
    EXPECT_EQ(lines[2], "\"s0.wav\"");
    EXPECT_EQ(lines.last(), c.last);
    EXPECT_TRUE(montage.GetClips().empty());
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
    EXPECT_EQ(OpenWaves(), 0) << "the documents opened for nothing are gone";
  }
}

TEST_F(MontageFileInsertionTest, FilesOfDifferentTypesOrTheMontagesOwnFileAreNotAdded)
{
  TMontage& montage = NewMontage(1);
  QString const wave = Tone("a.wav");
  QString const aiff = Sox(wave, "b.aif", {});
  {
    s_messages.clear();
    EXPECT_FALSE(montage.AddFilesAt(Files({wave, aiff}), 0, 0, 0));
    EXPECT_EQ(
        s_messages,
        QStringList{"You can only add multiple files at the same time if they have the same file type."});
    EXPECT_EQ(OpenWaves(), 0) << "nothing was opened";
  }
  {
    // A montage never becomes its own clip.
    QString const own = Path("M.mon");
    montage.UpdateFileNameList(TFileName(own), 0);
    s_messages.clear();
    EXPECT_FALSE(montage.AddFilesAt(Files({own}), 0, 0, 0));
    ASSERT_EQ(s_messages.size(), 1);
    EXPECT_TRUE(s_messages[0].endsWith("\n\n\"M.mon\"")) << s_messages[0].toStdString();
    EXPECT_TRUE(montage.GetClips().empty());
  }
  // No track: nothing.
  EXPECT_FALSE(montage.AddFilesAt(Files({wave}), 0, 5, 0));
  EXPECT_TRUE(montage.GetClips().empty());
}

TEST_F(MontageFileInsertionTest, AStereoFileOnAMidSidePairBecomesTwoLinkedMonoClips)
{
  TMontage& montage = NewMontage(1);
  QString const stereo = Tone("st.wav", 2);
  QString const second = Tone("st2.wav", 2);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 1, 0, false));
  montage.GetTrack(0)->m_midSideLink = 4;
  montage.GetTrack(1)->m_midSideLink = 5;
  s_messages.clear();

  // Given the pair's second track, the pair starts one track earlier; the next file follows the first.
  ASSERT_TRUE(montage.AddFilesAt(Files({stereo, second}), 1000, 1, 0));
  std::vector<TPlaced> const expected{{0, 1000, 1000 + 66149, 1},
                                      {1, 1000, 1000 + 66149, 2},
                                      {0, 1000 + 66150, 1000 + 2 * 66150 - 1, 1},
                                      {1, 1000 + 66150, 1000 + 2 * 66150 - 1, 2}};
  EXPECT_TRUE(Placed(montage) == expected);
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 4u);
  for (size_t i = 0; i < 4; i += 2)
  {
    EXPECT_EQ(clips[i]->m_siblingUid, clips[i + 1]->m_uid);
    EXPECT_EQ(clips[i + 1]->m_siblingUid, clips[i]->m_uid);
    EXPECT_EQ(clips[i]->m_channelCount, 1);
  }
  EXPECT_EQ(montage.GetTrackCount(), 2) << "the pair's tracks take the clips";
  EXPECT_TRUE(s_messages.isEmpty());
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  ASSERT_TRUE(montage.GetHistory().RedoOperation());
  EXPECT_TRUE(Placed(montage) == expected);
}

TEST_F(MontageFileInsertionTest, OneTrackPerFileMakesTheTracksItNeeds)
{
  TMontage& montage = NewMontage(1);
  QString const mono = Tone("m.wav");
  QString const stereo = Tone("s.wav", 2);
  QList<TWave*> documents;
  ASSERT_EQ(OpenWaveDocuments({TFileName(mono), TFileName(stereo)}, documents, false), 2);
  int const tracks = montage.GetTrackCount();
  s_messages.clear();
  ASSERT_TRUE(montage.InsertAudioDocuments(documents, nullptr, nullptr, 500, 0, 0, false, 2, 0));
  // The mono file fits the mono track; the stereo one gets a new stereo track below it.
  std::vector<TPlaced> const expected{{0, 500, 500 + 66149, 1}, {1, 500, 500 + 66149, 3}};
  EXPECT_TRUE(Placed(montage) == expected);
  ASSERT_EQ(montage.GetTrackCount(), tracks + 1);
  EXPECT_EQ(montage.GetTrack(1)->m_channelCount, 2);
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  EXPECT_EQ(montage.GetTrackCount(), tracks);
}

TEST_F(MontageFileInsertionTest, PickedDocumentsInsertTheirAudioFilesAtThePositionAndLeaveTheRest)
{
  TMontage& montage = NewMontage(1);
  QList<TWave*> waves;
  ASSERT_EQ(OpenWaveDocuments({TFileName(Tone("p.wav"))}, waves, false), 1);
  TMontage other(TSamplePattern(0x8105, 1, true, 44100), 0, "Other");
  s_messages.clear();

  EXPECT_FALSE(montage.InsertDocumentsAt({&other}, 500, 0)) << "a montage is no audio file";
  EXPECT_TRUE(montage.GetClips().empty());
  ASSERT_TRUE(montage.InsertDocumentsAt({&other, waves.front()}, 500, 0));
  EXPECT_TRUE(Placed(montage) == (std::vector<TPlaced>{{0, 500, 500 + 66149, 1}}));
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_TRUE(s_messages.isEmpty());
}

TEST_F(MontageFileInsertionTest, AClosedAudioFileLeavesItsClipsAsTheFileNamedWithoutItsDocument)
{
  // The user closes the audio file while a montage plays it: the clips keep the file's name and
  // type and play nothing; nothing reads the closed document afterwards (a freed one under ASan).
  TMontage& montage = NewMontage(1);
  QString const path = Tone("a.wav");
  ASSERT_TRUE(montage.AddFilesAt(Files({path}), 0, -1, montage.GetRippleMode()));
  ASSERT_EQ(montage.GetClips().size(), 1u);
  TClip const& clip = *montage.GetClips().front();
  TWave* wave = nullptr;
  for (TDocument* document : m_manager.GetDocuments())
    if (auto* const each = qobject_cast<TWave*>(document))
      wave = each;
  ASSERT_NE(wave, nullptr);
  ASSERT_EQ(clip.m_media, static_cast<TAbstractMedia*>(wave));
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  int const type = montage.GetMediaFiles().front()->m_reference.m_mediaType;

  wave->DeleteSelf();

  TMediaFileEntry const& entry = *montage.GetMediaFiles().front();
  EXPECT_FALSE(entry.m_reference.IsMediaOpen());
  EXPECT_NE(clip.m_media, static_cast<TAbstractMedia*>(wave));
  EXPECT_EQ(clip.m_media, entry.m_reference.GetMedia());
  EXPECT_EQ(entry.m_reference.m_mediaType, type);
  EXPECT_TRUE(entry.m_reference.GetFileName().IsEqual(TFileName(path), 0))
      << entry.m_reference.GetFileName().qString().toStdString();
  // Saved, the montage still names the file.
  TTaggedOutputStream out(EXmlMode, "test", EAutoDeleteItems);
  montage.WriteContent(out, TMontageFileContext(), "am");
  out.CloseWriting();
  EXPECT_TRUE(out.GetAsByteArray().contains(QFileInfo(path).fileName().toUtf8()));
}

// The montage's paste of the audio clipboard: the copied range of an audio file becomes a clip that
// plays that range of the file, resolved by its name when the document is no longer open.
class MontageAudioPasteTest : public MontageFileInsertionTest
{
protected:
  void TearDown() override
  {
    ClearMontageClipboard();
    FreeAudioClipboard();
    g_clipboardSource.Reset(-1);
    MontageFileInsertionTest::TearDown();
  }
  // The first channel's frames from start on.
  static std::vector<float> Samples(TAbstractMedia& media, frame_t start, int frames)
  {
    std::vector<float> samples(std::size_t(frames), 0.0f);
    float* buffers[] = {samples.data()};
    samples.resize(std::size_t(std::max(0, media.ReadSamples(buffers, start, frames, 1, 0))));
    return samples;
  }
  TWave& OpenWave(QString const& path)
  {
    QList<TWave*> documents;
    EXPECT_EQ(OpenWaveDocuments({TFileName(path)}, documents, false), 1);
    return *documents.first();
  }
};

TEST_F(MontageAudioPasteTest, ACopiedRangePastesAsOneClipOfThatRangeInOneStep)
{
  for (bool const closeFirst : {false, true})
  {
    SCOPED_TRACE(closeFirst ? "the file closed before the paste" : "the file open");
    QString const path = Tone(closeFirst ? "closed.wav" : "open.wav");
    TWave& wave = OpenWave(path);
    CopyToAudioClipboard(wave, 1000, 9999, wave.m_channelMask, true);
    if (closeFirst)
      wave.DeleteSelf();
    TMontage& montage = NewMontage(1);
    s_messages.clear();

    montage.Paste(0, 500);
    ASSERT_EQ(montage.GetClips().size(), 1u);
    TClip const& clip = *montage.GetClips().front();
    EXPECT_TRUE(Placed(montage) == (std::vector<TPlaced>{{0, 500, 9499, 1}}));
    EXPECT_EQ(clip.m_sourceStart, 1000);
    EXPECT_EQ(clip.m_sourceEnd, 9999);
    auto const* const played = clip.m_media ? qobject_cast<TWave*>(clip.m_media->GetDocument()) : nullptr;
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(played->GetFileName(0).IsEqual(TFileName(path), 0));
    if (!closeFirst)
    {
      EXPECT_EQ(played, &wave) << "the open document, not a second one";
    }
    int ofFile = 0;
    for (TDocument* document : m_manager.GetDocuments())
      ofFile += document->GetFileName(0).IsEqual(TFileName(path), 0) ? 1 : 0;
    EXPECT_EQ(ofFile, 1);
    EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
    ASSERT_TRUE(montage.GetHistory().UndoOperation());
    EXPECT_TRUE(montage.GetClips().empty());
    ASSERT_TRUE(montage.GetHistory().RedoOperation());
    EXPECT_TRUE(Placed(montage) == (std::vector<TPlaced>{{0, 500, 9499, 1}}));
    m_montage.reset();
    FreeAudioClipboard();
  }
}

TEST_F(MontageAudioPasteTest, ACutRangeKeepsItsAudioWhateverTheClipboardDoesLater)
{
  // The cut range is no longer in its file: the clipboard document holds it, and the clip plays an
  // untitled copy of it, untouched by later copies and by the clipboard being freed.
  TWave& wave = OpenWave(Tone("cut.wav"));
  std::vector<float> const cut = Samples(wave, 1000, 9000);
  wave.SelectRange(1000, 9999, 1, false, false);
  CutAudio(wave, true);
  ASSERT_NE(g_audioClipboard, nullptr);
  TMontage& montage = NewMontage(1);
  s_messages.clear();
  montage.Paste(0, 0);
  ASSERT_EQ(montage.GetClips().size(), 1u);
  TClip const& clip = *montage.GetClips().front();
  EXPECT_EQ(clip.m_sourceStart, 0);
  EXPECT_EQ(clip.m_sourceEnd, 8999);
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  auto* const played = clip.m_media ? qobject_cast<TWave*>(clip.m_media->GetDocument()) : nullptr;
  ASSERT_NE(played, nullptr);
  EXPECT_NE(played, g_audioClipboard);
  EXPECT_FALSE(played->IsAudioClipboard());
  EXPECT_TRUE(played->IsUntitled());
  EXPECT_EQ(Samples(*clip.m_media, 0, 9000), cut);

  // The next copy refills the clipboard document in place; freeing it deletes it.
  CopyToAudioClipboard(wave, 0, 499, 1, true);
  EXPECT_EQ(Samples(*clip.m_media, 0, 9000), cut) << "after another copy";
  FreeAudioClipboard();
  ASSERT_EQ(clip.m_media, static_cast<TAbstractMedia*>(played));
  EXPECT_EQ(Samples(*clip.m_media, 0, 9000), cut) << "after the clipboard was freed";

  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  ASSERT_TRUE(montage.GetHistory().RedoOperation());
  ASSERT_EQ(montage.GetClips().size(), 1u);
  TClip const& again = *montage.GetClips().front();
  EXPECT_EQ(again.m_media, static_cast<TAbstractMedia*>(played));
  EXPECT_EQ(Samples(*again.m_media, 0, 9000), cut) << "after undo and redo";

  // Untitled audio: the montage is saved once the audio is, and then names its file.
  EXPECT_FALSE(montage.CanBeSaved(false));
  TFileName saved(Path("pasted.wav"));
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = 24;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 0;
  TSaveMode mode(2);
  ASSERT_TRUE(played->SaveToFile(nullptr, &format, saved, mode, QString()));
  EXPECT_TRUE(montage.CanBeSaved(false));
  TTaggedOutputStream out(EXmlMode, "test", EAutoDeleteItems);
  montage.WriteContent(out, TMontageFileContext(), "am");
  out.CloseWriting();
  EXPECT_TRUE(out.GetAsByteArray().contains("pasted.wav"));
  EXPECT_EQ(Samples(*montage.GetClips().front()->m_media, 0, 9000), cut) << "after the audio was saved";
  // sox reads the cut range from the saved file.
  TPlanar const file = FileSamples(saved.qString());
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file[0].size(), cut.size());
  for (std::size_t i = 0; i < cut.size(); ++i)
    ASSERT_NEAR(file[0][i], cut[i], 1e-6) << i;
}

TEST_F(MontageAudioPasteTest, ACutRangeThatPastesNothingLeavesNoCopyOpen)
{
  TWave& wave = OpenWave(Tone("cut2.wav", 2));
  wave.SelectRange(1000, 9999, 3, false, false);
  CutAudio(wave, true);
  TMontage& montage = NewMontage(1);
  s_messages.clear();
  montage.Paste(0, 0);
  EXPECT_TRUE(montage.GetClips().empty());
  EXPECT_EQ(s_messages,
            QStringList{
                "The current clipboard contains stereo audio data. You cannot paste it into a mono track."});
  EXPECT_EQ(OpenWaves(), 2) << "the cut file and the clipboard document only";
}

TEST_F(MontageAudioPasteTest, AStereoRangeOnAMidSidePairBecomesTwoLinkedClipsInOneStep)
{
  TWave& wave = OpenWave(Tone("st.wav", 2));
  CopyToAudioClipboard(wave, 0, 9999, 3, true);
  TMontage& montage = NewMontage(1);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 1, 0, false));
  montage.GetTrack(0)->m_midSideLink = 4;
  montage.GetTrack(1)->m_midSideLink = 5;
  s_messages.clear();

  // Given the pair's second track, the left channel still goes onto the first.
  montage.Paste(1, 2000);
  std::vector<TPlaced> const expected{{0, 2000, 11999, 1}, {1, 2000, 11999, 2}};
  EXPECT_TRUE(Placed(montage) == expected);
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_siblingUid, clips[1]->m_uid);
  EXPECT_EQ(clips[1]->m_siblingUid, clips[0]->m_uid);
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(montage.GetHistory().GetUndoDescription(0), "Paste Stereo to Mid/Side Tracks");
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());
  ASSERT_TRUE(montage.GetHistory().RedoOperation());
  EXPECT_TRUE(Placed(montage) == expected);
}

TEST_F(MontageAudioPasteTest, ACutStereoRangeOnAMidSidePairPlaysOneCopyOnBothClips)
{
  TWave& wave = OpenWave(Tone("stcut.wav", 2));
  wave.SelectRange(0, 9999, 3, false, false);
  CutAudio(wave, true);
  TMontage& montage = NewMontage(1);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 1, 0, false));
  montage.GetTrack(0)->m_midSideLink = 4;
  montage.GetTrack(1)->m_midSideLink = 5;
  montage.Paste(0, 0);
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_media, clips[1]->m_media);
  ASSERT_NE(clips[0]->m_media, nullptr);
  EXPECT_TRUE(clips[0]->m_media->IsUntitled());
  FreeAudioClipboard();
  for (TClip const* clip : clips)
  {
    EXPECT_EQ(clip->m_media, clips[0]->m_media);
    EXPECT_EQ(clip->m_media->GetMediaLength(44100), 10000);
  }
  EXPECT_EQ(OpenWaves(), 2) << "the cut file and one copy";
}

TEST_F(MontageAudioPasteTest, ChannelsThatDoNotFitTheTrackOrAnEmptyClipboardPasteNothing)
{
  QString const mono = Tone("m.wav");
  QString const stereo = Tone("s.wav", 2);
  struct TCase
  {
    char const* what;
    QString const* file;
    uint64_t copied;
    int trackChannels;
    QStringList messages;
  } const cases[] = {
      {"nothing copied", nullptr, 0, 1, {}},
      {"a stereo range onto a mono track",
       &stereo,
       3,
       1,
       {"The current clipboard contains stereo audio data. You cannot paste it into a mono track."}},
      {"a mono range onto a stereo track",
       &mono,
       1,
       2,
       {"The current clipboard contains mono audio data. You cannot paste it into a stereo track."}},
      {"the left channel of a stereo range onto a stereo track",
       &stereo,
       1,
       2,
       {"The current clipboard contains mono audio data. You cannot paste it into a stereo track."}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    FreeAudioClipboard();
    g_clipboardSource.Reset(-1);
    if (c.file)
    {
      TWave& wave = OpenWave(*c.file);
      CopyToAudioClipboard(wave, 0, 999, c.copied, true);
    }
    TMontage& montage = NewMontage(c.trackChannels);
    s_messages.clear();
    montage.Paste(0, 0);
    EXPECT_TRUE(montage.GetClips().empty());
    EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
    EXPECT_EQ(s_messages, c.messages);
  }
}

// A montage made of files with their markers: each clip takes the markers of its file, bound to it
// where they lie in the montage; without the option none comes, and nothing of it is to undo.
TEST_F(MontageFileInsertionTest, AMontageOfFilesTakesTheirMarkersWhenAsked)
{
  QStringList const paths{Tone("a.wav", 2), Tone("b.wav", 2)};
  // Open documents of the manager, as the user has them; the insertion finds them there.
  TWave& a = *OpenDocument(paths[0]).release();
  TWave& b = *OpenDocument(paths[1]).release();
  a.GetMarkers()->Insert(new TMarker(1000, "a1", "note", EMarkerGeneric, 0, 0));
  b.GetMarkers()->Insert(new TMarker(2000, "b1", QString(), EMarkerGeneric, 0, 0));
  b.GetMarkers()->Insert(new TMarker(3000, "b2", QString(), EMarkerGeneric, 0, 0));
  TFileNameList const files = Files(paths);
  TMontageFromFilesOptions options;
  options.show = false;
  options.automaticFades = 0;
  TSamplePattern const pattern(0x8105, 2, true, 44100);

  options.importMarkers = true;
  std::unique_ptr<TMontage> const marked(
      CreateMontageFromFiles(&files, nullptr, nullptr, &pattern, pattern.GetType(),
                             TFilePlacement::DefaultValid(), QString(), options));
  ASSERT_TRUE(marked);
  std::vector<TClip*> const clips = marked->GetClips();
  ASSERT_EQ(clips.size(), 2u);
  TMontageMarkerSequence const& markers = marked->GetMontageMarkers();
  ASSERT_EQ(markers.GetCount(), 3);
  struct
  {
    TClip const* clip;
    frame_t sourcePosition;
    char const* name;
  } const expected[] = {{clips[0], 1000, "a1"}, {clips[1], 2000, "b1"}, {clips[1], 3000, "b2"}};
  for (auto const& e : expected)
  {
    TMarker const* marker = markers.FindAt(e.clip->m_start + e.sourcePosition - e.clip->m_sourceStart);
    ASSERT_NE(marker, nullptr) << e.name;
    EXPECT_EQ(marker->GetName(), e.name);
    EXPECT_EQ(marker->GetClip(), e.clip) << e.name;
  }
  EXPECT_EQ(markers.FindAt(clips[0]->m_start + 1000)->GetComment(), "note");
  EXPECT_EQ(marked->GetHistory().GetNumUndoableOperations(), 0);

  options.importMarkers = false;
  std::unique_ptr<TMontage> const plain(
      CreateMontageFromFiles(&files, nullptr, nullptr, &pattern, pattern.GetType(),
                             TFilePlacement::DefaultValid(), QString(), options));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetClips().size(), 2u);
  EXPECT_TRUE(plain->GetMontageMarkers().IsEmpty());
}

// Documents the user opened for the montage: those that fit become clips at the position with the
// montage's ripple mode and join the recent files; one that does not fit is listed and goes, as it
// was opened for this alone.
TEST_F(MontageFileInsertionTest, OpenedDocumentsBecomeClipsAndThoseThatDoNotFitGo)
{
  TMontage& montage = NewMontage(1);
  EXPECT_FALSE(montage.AddOpenedFiles(0, 0, {}));
  TWave* const a = OpenDocument(Tone("a.wav")).release();
  TWave* const b = OpenDocument(Tone("b.wav")).release();
  TWave* const stereo = OpenDocument(Tone("s.wav", 2)).release();
  for (TWave* document : {a, b, stereo})
    document->AddToMenuHistory(false);
  s_messages.clear();

  ASSERT_TRUE(montage.AddOpenedFiles(1000, 0, {a, stereo, b}));
  std::vector<TClip*> const clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->m_media, static_cast<TAbstractMedia*>(a));
  EXPECT_EQ(clips[0]->m_start, 1000);
  EXPECT_EQ(clips[1]->m_media, static_cast<TAbstractMedia*>(b));
  EXPECT_GT(clips[1]->m_start, clips[0]->m_end);
  EXPECT_TRUE(a->IsInMenuHistory());
  EXPECT_TRUE(b->IsInMenuHistory());
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].contains("\"s.wav\"")) << s_messages[0].toStdString();
  EXPECT_EQ(OpenWaves(), 2) << "the refused document was opened for this alone";
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
}

namespace
{
// The window's lock question as the track area asks it: only for a locked track, whose lock goes
// unless refuse; it keeps the tracks it was asked for.
class TLockWindow : public montage_test::TFakeWindow
{
public:
  explicit TLockWindow(TMontage& montage) : m_montage(montage) {}
  bool RefuseLockedTrack(int track) override
  {
    TAudioTrack* const record = m_montage.GetTrack(track);
    if (!record || !record->m_locked)
      return false;
    asked.push_back(track);
    if (!refuse)
      record->SetLocked(false);
    return refuse;
  }
  bool refuse = false;
  std::vector<int> asked;

private:
  TMontage& m_montage;
};

// The factories the settings make at start, for a test without settings.
class TInsertionFactories
{
public:
  TInsertionFactories() : m_ownWave(!g_waveFactory), m_previousMontage(g_montageFactory)
  {
    if (m_ownWave)
      LoadAudioFactorySettings();
    g_montageFactory = &m_montage;
  }
  ~TInsertionFactories()
  {
    g_montageFactory = m_previousMontage;
    if (m_ownWave)
      SaveAudioFactorySettings();
    TMontage::SetAddFilesQuestion({});
  }
  TInsertionFactories(TInsertionFactories const&) = delete;
  TInsertionFactories& operator=(TInsertionFactories const&) = delete;

private:
  bool m_ownWave;
  TMontageFactory* m_previousMontage;
  TMontageFactory m_montage;
};
} // namespace

// The window's "insert files" command: the user's choice of audio files becomes clips at the position
// on the track in one step; a cancel, a missing track or a track that takes no audio adds nothing,
// and only the latter two ask nothing. Montage files go by name, never onto a mid/side track.
TEST_F(MontageFileInsertionTest, AskAndAddFilesAddsTheChosenFilesAndCancelAddsNothing)
{
  TInsertionFactories const factories;
  ASSERT_NE(g_waveFactory, nullptr);
  TMontage& montage = NewMontage(1);
  QStringList const paths{Tone("a.wav"), Tone("b.wav")};
  struct TAsked
  {
    QObject* parent;
    TDocFactory* factory;
    QString caption;
    bool open;
  };
  std::vector<TAsked> asked;
  QStringList chosen;
  bool accept = false;
  TMontage::SetAddFilesQuestion(
      [&](QObject* parent, TDocFactory& factory, QString const& caption, bool open, QStringList& names,
          QList<TDocument*>& opened)
      {
        asked.push_back({parent, &factory, caption, open});
        if (!accept)
          return false;
        if (open)
          for (QString const& path : chosen)
            opened << OpenDocument(path).release();
        else
          names = chosen;
        return true;
      });
  QObject view;
  s_messages.clear();

  chosen = paths;
  montage.AskAndAddFiles(&view, 1000, 0, false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].parent, &view);
  EXPECT_EQ(asked[0].factory, static_cast<TDocFactory*>(g_waveFactory));
  EXPECT_EQ(asked[0].caption, "Select file(s)");
  EXPECT_TRUE(asked[0].open);
  EXPECT_TRUE(montage.GetClips().empty()) << "cancelled";
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);

  // A missing track, or one for pictures, is not asked for.
  accept = true;
  montage.AskAndAddFiles(&view, 1000, 3, false);
  montage.GetTrack(0)->m_trackType = 1;
  montage.AskAndAddFiles(&view, 1000, 0, false);
  montage.GetTrack(0)->m_trackType = 0;
  EXPECT_EQ(asked.size(), 1u);

  // A negative track is the focused one.
  montage.AskAndAddFiles(&view, 1000, -1, false);
  ASSERT_EQ(asked.size(), 2u);
  std::vector<TPlaced> const expected{{0, 1000, 1000 + 66149, 1},
                                      {0, 1000 + 154644, 1000 + 154644 + 66149, 1}};
  EXPECT_TRUE(Placed(montage) == expected);
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  ASSERT_TRUE(montage.GetHistory().UndoOperation());
  EXPECT_TRUE(montage.GetClips().empty());

  // Montage files are chosen by name; a mid/side track takes none, another lists what it cannot open.
  chosen = QStringList{QDir(QFileInfo(paths[0]).path()).filePath("other.mon")};
  montage.GetTrack(0)->m_midSideLink = 4;
  montage.AskAndAddFiles(&view, 0, 0, true);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].factory, static_cast<TDocFactory*>(g_montageFactory));
  EXPECT_FALSE(asked[2].open);
  EXPECT_TRUE(s_messages.isEmpty());
  montage.GetTrack(0)->m_midSideLink = 0;
  montage.AskAndAddFiles(&view, 0, 0, true);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].contains("\"other.mon\"")) << s_messages[0].toStdString();
  EXPECT_TRUE(montage.GetClips().empty());
}

// A deferred call waits for the next event, runs once with its own arguments after the lock question
// for its track, and a later deferred call replaces an earlier one.
TEST_F(MontageFileInsertionTest, ADeferredAddFilesAtRunsOnceAfterTheTrackLockQuestion)
{
  TMontage& montage = NewMontage(1);
  TLockWindow window(montage);
  montage.SetWindow(&window);
  QString const a = Tone("a.wav");
  QString const b = Tone("b.wav");

  ASSERT_TRUE(montage.AddFilesAt(Files({a}), 500, -1, 0, false, false, true));
  EXPECT_TRUE(montage.GetClips().empty()) << "not before the next event";
  ASSERT_TRUE(montage.AddFilesAt(Files({b}), 700, 0, 0, false, false, true));
  QCoreApplication::processEvents();
  std::vector<TClip*> clips = montage.GetClips();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->m_start, 700);
  EXPECT_EQ(clips[0]->m_name, "b.wav");
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_TRUE(window.asked.empty());

  // The lock stays: nothing is added, and the refused call is gone.
  montage.GetTrack(0)->SetLocked(true);
  window.refuse = true;
  ASSERT_TRUE(montage.AddFilesAt(Files({a}), 300000, -1, 0, false, false, true));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.asked, std::vector<int>{0});
  EXPECT_EQ(montage.GetClips().size(), 1u);
  window.refuse = false;
  QMetaObject::invokeMethod(&montage, "_AddFilesAt");
  EXPECT_EQ(window.asked.size(), 1u);
  EXPECT_EQ(montage.GetClips().size(), 1u);

  // The lock goes: the call runs.
  ASSERT_TRUE(montage.AddFilesAt(Files({a}), 300000, -1, 0, false, false, true));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.asked, (std::vector<int>{0, 0}));
  ASSERT_EQ(montage.GetClips().size(), 2u);
  EXPECT_EQ(montage.GetClips()[1]->m_start, 300000);
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 2);

  // A montage closed before the event: the call finds no montage.
  ASSERT_TRUE(montage.AddFilesAt(Files({a}), 600000, 0, 0, false, false, true));
  m_montage.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.asked.size(), 2u);
}

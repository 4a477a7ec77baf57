// Finding the files a montage refers to again: placeholder names in the new-files folder, relative
// names after the montage folder moved, the search list's two modes, the located folders, the
// questions with their exact texts, a file with the wrong channel count, and the montage's use marks,
// backup names and titles of its media.
#include "source/montage/MediaFileLinks.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Stands in for an opened audio file without reading one. The channel count decides whether the
// search accepts it, and an empty file name makes it count as untitled.
class TFakeMedia : public TAbstractMedia
{
public:
  TFakeMedia(TAudioObject* document, int channels, QString file = QString())
      : TAbstractMedia(document), m_channels(channels), m_file(std::move(file))
  {
  }
  frame_t GetMediaLength(int) const override { return 100; }
  bool GetSamplePattern(TSamplePattern& pattern) const override
  {
    // Apart from the channel count, these are the values the fixture puts in its expected pattern,
    // so a refusal in these tests can come only from the channels.
    pattern = TSamplePattern(0x8105, m_channels, true, 44100);
    return true;
  }
  // Each output is optional. The second name is cleared rather than skipped, so a caller's earlier
  // value does not survive the call.
  void GetFileNames(TFileName* name, TFileName* second, TFileName const*, QString* compact) const override
  {
    if (name)
      *name = TFileName(m_file);
    if (second)
      *second = TFileName();
    if (compact)
      *compact = m_file;
  }
  // The flags are echoed in the title, so a test can tell that they were passed through: flags 3
  // give "title 3".
  QString GetMediaTitle(int flags) const override { return QString("title %1").arg(flags); }
  bool IsUntitled() const override { return m_file.isEmpty(); }
  bool IsModified() const override { return modified; }
  bool modified = false;

private:
  int m_channels;
  QString m_file;
};

// Makes the folders first, because opening a file for writing does not create them. A failed
// ASSERT_TRUE leaves only this helper; the calling test runs on with the failure recorded.
void Touch(QString const& path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// The questions the search asks through the message callbacks, and the answers given in order.
struct TAsked
{
  QStringList texts;
  QStringList titles;
  // Used up from the front, one for each OK/Cancel question. Plain messages take none.
  std::vector<bool> answers;
};
// The callbacks are plain functions with no context argument, so they reach the running test's
// record through this pointer. It is set from SetUp to TearDown and null otherwise.
TAsked* g_asked = nullptr;
void RecordOk(QString const& text, QString const& title)
{
  g_asked->texts << text;
  g_asked->titles << title;
}
bool AnswerOkCancel(QString const& text, QString const& title)
{
  RecordOk(text, title);
  // The question is already recorded here, so a test sees it even without an answer prepared.
  // Running out of answers means Cancel, which keeps a search that asks repeatedly from going on
  // forever.
  if (g_asked->answers.empty())
    return false;
  bool const answer = g_asked->answers.front();
  g_asked->answers.erase(g_asked->answers.begin());
  return answer;
}

class MissingMediaFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir.isValid());
    g_asked = &asked;
    SetMessCallbacks(RecordOk, AnswerOkCancel, nullptr);
    // The montage file itself is never created; its path serves to give the folder from which
    // relative and placeholder names are resolved.
    request.montageFileName = TFileName(dir.filePath("moved/m.mon"));
    request.newFilesFolder = "Data";
    request.montageUid = "{montage}";
    request.expected = TSamplePattern(0x8105, 2, true, 44100);
    // Replaces real opening: it notes each path in order and hands out one of the fixture's two
    // media. A path containing "mono" gets the one-channel media, which does not fit the two
    // channels expected above.
    request.open = [this](TFileName const& name, TFileName const&, TSamplePattern const&, bool& alreadyOpen)
    {
      opened << name.qString();
      alreadyOpen = false;
      return name.qString().contains("mono") ? static_cast<TAbstractMedia*>(&mono) : &stereo;
    };
    // Only counts, because both media are members of the fixture and must not be deleted by the
    // search.
    request.close = [this](TAbstractMedia*) { ++closed; };
  }
  void TearDown() override
  {
    // The callbacks go before the pointer they use, so none can run with g_asked null.
    SetMessCallbacks(nullptr, nullptr, nullptr);
    g_asked = nullptr;
  }
  QString Path(QString const& relative) const { return dir.filePath(relative); }

  QTemporaryDir dir;
  TAsked asked;
  // Must stay above the two media: members are built in this order and destroyed in reverse, and
  // both media are given this document's address.
  TMontage document;
  TFakeMedia stereo{&document, 2};
  TFakeMedia mono{&document, 1};
  TMediaSearchRequest request;
  QStringList opened;
  int closed = 0;
};

// Builds the full expected question. The application name is read at run time, since the test
// program's name is not fixed here.
QString LocateText(QString const& name)
{
  return name + "\nThe Audio Montage refers to this file but " + QCoreApplication::applicationName() +
         " cannot find it. Please locate this file or choose another one.";
}
} // namespace

// Only a bare name enclosed in braces is resolved: "{1234-ab}" beside /n/song.mon with folder
// "Renders" becomes /n/Renders/{1234-ab}.wav. A name that already has a folder, or lacks the
// closing brace, comes back unchanged, without an added extension.
TEST(PlaceholderNames, ResolveToAWaveInTheNewFilesFolderBesideTheMontage)
{
  struct
  {
    char const* name;
    char const* montage;
    char const* folder;
    char const* expected;
  } const cases[] = {
      {"{1234-ab}", "/m/a/song.mon", "Data", "/m/a/Data/{1234-ab}.wav"},
      {"{1234-ab}", "/n/song.mon", "Renders", "/n/Renders/{1234-ab}.wav"},
      {"/old/place/{1234-ab}", "/n/song.mon", "Data", "/old/place/{1234-ab}"},
      {"/m/a/take.wav", "/n/song.mon", "Data", "/m/a/take.wav"},
      {"{open", "/n/song.mon", "Data", "{open"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(ResolvePlaceholderFileName(TFileName(QString(c.name)), TFileName(QString(c.montage)), c.folder)
                  .qString(),
              QString(c.expected))
        << c.name;
}

// Each case leaves just one way to succeed. "{p1}" resolves to moved/Data, "sub/take.wav" is
// joined to the montage's folder moved/, and lost.wav exists only in the located folder, where it
// is found by its bare file name.
TEST_F(MissingMediaFiles, FilesAreFoundByPlaceholderRelativeNameOrLocatedFolder)
{
  Touch(Path("moved/Data/{p1}.wav"));
  Touch(Path("moved/sub/take.wav"));
  Touch(Path("found/lost.wav"));
  QStringList located{Path("found")};
  struct
  {
    char const* first;
    char const* relative;
    QString expected;
    bool byUser;
  } const cases[] = {
      {"{p1}", "", Path("moved/Data/{p1}.wav"), false},
      {"/gone/take.wav", "sub/take.wav", Path("moved/sub/take.wav"), false},
      {"/gone/lost.wav", "", Path("found/lost.wav"), true},
  };
  for (auto const& c : cases)
  {
    // Emptied for each case, so the comparison below also proves that exactly one path was opened
    // and that the recorded name, which no longer exists, was never tried with the open callback.
    opened.clear();
    request.names = TMediaFileNames{TFileName(QString(c.first)), TFileName(), TFileName(QString(c.relative)),
                                    TFileName()};
    request.locatedFolders = &located;
    TMediaSearchResult const result = FindMediaFile(request);
    EXPECT_EQ(result.media, &stereo) << c.first;
    EXPECT_EQ(opened, QStringList{c.expected}) << c.first;
    // A hit in a located folder counts as located by the user even though no question was asked
    // this time.
    EXPECT_EQ(result.locatedByUser, c.byUser) << c.first;
  }
  EXPECT_TRUE(asked.texts.isEmpty());
}

// In its initial mode the list turns each failed search into a record and returns no media. In the
// second mode the same search is answered from the candidate chosen for that record.
TEST_F(MissingMediaFiles, TheSearchListCollectsThenTakesTheChosenCandidate)
{
  TMediaSearchList list;
  request.list = &list;
  // Questions are allowed here, so their absence below is due to the list and not to a silent
  // request.
  request.nonInteractive = false;
  request.names.first = TFileName(Path("gone/a.wav"));
  EXPECT_EQ(FindMediaFile(request).media, nullptr);
  // A placeholder name is filed under the montage's uid instead of becoming a link, which is why
  // the list still holds one link afterwards.
  request.names.first = TFileName(QString("{p2}"));
  EXPECT_EQ(FindMediaFile(request).media, nullptr);
  ASSERT_EQ(list.m_links.size(), 1u);
  EXPECT_EQ(list.m_links[0]->m_missing.m_fileName.qString(), Path("gone/a.wav"));
  EXPECT_EQ(list.m_links[0]->m_missing.m_pattern.m_channelCount, 2);
  EXPECT_EQ(list.m_placeholders["{montage}"], QStringList{"{p2}"});
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(asked.texts.isEmpty());

  Touch(Path("elsewhere/a.wav"));
  list.m_mode = TMediaSearchList::kUseChosen;
  list.m_links[0]->m_candidates.push_back(
      std::make_unique<TMediaFileInfo>(0, TFileName(Path("elsewhere/a.wav")), TSamplePattern()));
  // The name must be the one recorded while collecting, because the link is found again by its
  // missing file. The request still held "{p2}" from the search before.
  request.names.first = TFileName(Path("gone/a.wav"));
  EXPECT_EQ(FindMediaFile(request).media, nullptr) << "nothing chosen";
  // An index into the link's candidates. Until it is set, a candidate that exists on disk is still
  // not taken.
  list.m_links[0]->m_chosen = 0;
  EXPECT_EQ(FindMediaFile(request).media, &stereo);
  EXPECT_EQ(opened, QStringList{Path("elsewhere/a.wav")});
}

// Takes one missing file through the stages: skipped while starting up, given up when
// non-interactive, located at the second attempt, and finally declined.
TEST_F(MissingMediaFiles, TheUserIsAskedToLocateAMissingFile)
{
  Touch(Path("chosen/b.wav"));
  // This folder does not exist, so the located folders cannot answer and the search has to go on
  // to the user.
  QStringList located{Path("nowhere")};
  request.locatedFolders = &located;
  request.names.first = TFileName(Path("gone/b.wav"));
  // Starting up: nobody is asked, the first name is reported skipped.
  request.nonInteractive = false;
  // Questions are allowed at this point, so the skipped result comes from starting up alone.
  request.startingUp = true;
  EXPECT_TRUE(FindMediaFile(request).skipped);
  request.startingUp = false;
  // Non-interactive: given up without a question.
  request.nonInteractive = true;
  EXPECT_EQ(FindMediaFile(request).media, nullptr);
  EXPECT_TRUE(asked.texts.isEmpty());

  request.nonInteractive = false;
  int selections = 0;
  // The first selection names a file that was never created, the second one that exists. Each
  // selection follows its own question, so two answers are needed.
  request.selectFile = [&](int32_t, TFileName const&)
  { return ++selections == 1 ? TFileName(Path("chosen/missing.wav")) : TFileName(Path("chosen/b.wav")); };
  asked.answers = {true, true};
  TMediaSearchResult const result = FindMediaFile(request);
  EXPECT_EQ(result.media, &stereo);
  EXPECT_TRUE(result.locatedByUser);
  // A chosen file that does not exist asks again.
  EXPECT_EQ(asked.texts, (QStringList{LocateText(Path("gone/b.wav")), LocateText(Path("gone/b.wav"))}));
  EXPECT_EQ(asked.titles, (QStringList{QString(), QString()}));
  // The folder of the accepted file moves to the front of the caller's list, so the list passed in
  // is changed by the search.
  EXPECT_EQ(located.front(), Path("chosen"));

  // Assigning a new value keeps the object's address, so g_asked stays valid while the earlier
  // texts and answers are dropped.
  asked = TAsked();
  asked.answers = {false};
  // No c.wav exists in the folder just learned, so the search still reaches the question; the
  // single Cancel ends it without asking again.
  request.names.first = TFileName(Path("gone/c.wav"));
  EXPECT_EQ(FindMediaFile(request).media, nullptr);
  EXPECT_EQ(asked.texts.size(), 1);
}

// The recorded file exists and opens, but with one channel against the two expected. The search
// closes it, tells the user and then continues as if the file were missing.
TEST_F(MissingMediaFiles, AFileWithOtherChannelsIsRefusedAndLookedForAgain)
{
  Touch(Path("moved/mono.wav"));
  Touch(Path("chosen/stereo.wav"));
  request.nonInteractive = false;
  request.names.first = TFileName(Path("moved/mono.wav"));
  request.selectFile = [&](int32_t, TFileName const&) { return TFileName(Path("chosen/stereo.wav")); };
  // One answer is enough for two messages: the channel notice has only an OK button, so the answer
  // is left for the locate question.
  asked.answers = {true};
  TMediaSearchResult const result = FindMediaFile(request);
  EXPECT_EQ(result.media, &stereo);
  // The refused media was closed; the accepted one stays open for the caller.
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(asked.texts.size(), 2);
  EXPECT_EQ(asked.texts[0],
            "\"" + Path("moved/mono.wav") + "\"\nThis file does not have the expected number of channels!");
  EXPECT_EQ(asked.texts[1], LocateText(Path("moved/mono.wav")));
  EXPECT_EQ(opened, (QStringList{Path("moved/mono.wav"), Path("chosen/stereo.wav")}));
}

// Covers the loop around a failed search while an entry is read. Ignore ends it without the media,
// Cancel leaves by an exception, and Retry searches again.
TEST_F(MissingMediaFiles, ReadingAsksToCancelIgnoreOrRetry)
{
  TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
  {
    // The inner block ends the group before the bytes are taken, so that the group is complete in
    // them.
    TTaggedOutputStream::TScopedGroup const group(out, "ss", 0);
    out.SetValue(0, "typ");
    out.SetValue(7, "uid");
    out.SetValue(u"/gone/d.wav", "P8");
  }
  QByteArray const bytes = out.GetAsByteArray();
  QString const question =
      "Click:\n- <b>Cancel</b> to cancel the opening of the Audio Montage.\n- <b>Try Again</b> to look for "
      "the "
      "missing file again.\n- <b>Ignore</b> to open the Audio Montage anyway (but this will remove all clips "
      "referring to the missing Audio File).";
  EXPECT_EQ(MissingFileQuestion(), question);
  // With two Retry answers, searches 1 and 2 fail and each asks once, then search 3 succeeds:
  // three searches, two questions, no exception.
  struct
  {
    std::vector<EMissingFileAnswer> answers;
    bool throws;
    bool found;
    int searches;
  } const cases[] = {
      {{EMissingFileIgnore}, false, false, 1},
      {{EMissingFileCancel}, true, false, 1},
      {{EMissingFileRetry, EMissingFileRetry}, false, true, 3},
  };
  for (auto const& c : cases)
  {
    int searches = 0;
    size_t answered = 0;
    TMediaReadContext context;
    context.nonInteractive = false;
    // The third search finds the file.
    context.find = [&](int32_t, TMediaFileNames const&, TSamplePattern const&)
    { return ++searches == 3 ? static_cast<TAbstractMedia*>(&stereo) : nullptr; };
    // The answers are read by a running index, so a case must list one for each failed search that
    // leads to a question.
    context.askMissing = [&](QString const& text)
    {
      EXPECT_EQ(text, question);
      return c.answers[answered++];
    };
    TMediaFileEntry entry;
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    bool threw = false;
    try
    {
      entry.ReadState(in, "ss", 0, context);
    }
    catch (TException const&)
    {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    // Compared with the stereo media rather than with null, because the entry of a missing file
    // may hold a placeholder media.
    EXPECT_EQ(entry.m_reference.GetMedia() == &stereo, c.found);
    EXPECT_EQ(searches, c.searches);
  }
}

// The montage is declared after the media it refers to, so it is destroyed first and its
// references never outlive them.
TEST(MontageMediaUse, UseMarksBackupNamesAndTitlesFollowTheClips)
{
  TMontage document;
  TFakeMedia saved(&document, 2, "/music/saved.wav");
  TFakeMedia untitled(&document, 2);
  TFakeMedia unused(&document, 2, "/music/unused.wav");
  TMontage montage;
  int32_t const savedUid = montage.AddMediaFile(TMediaReference(&saved));
  int32_t const untitledUid = montage.AddMediaFile(TMediaReference(&untitled));
  int32_t const unusedUid = montage.AddMediaFile(TMediaReference(&unused));
  // The third media gets no clip. Its entry exists in the montage all the same, which separates
  // being listed from being used.
  for (int32_t const uid : {savedUid, untitledUid})
  {
    auto clip = std::make_unique<TClip>();
    clip->m_mediaUid = uid;
    montage.AddClip(std::move(clip));
  }
  auto const entry = [&](int32_t uid)
  {
    for (TMediaFileEntry* e : montage.GetMediaFiles())
      if (e->m_reference.m_uid == uid)
        return e;
    return static_cast<TMediaFileEntry*>(nullptr);
  };
  // This asks about the clips directly and needs no refresh, while the stored m_inUse marks are
  // checked only after RefreshMediaFileUse.
  EXPECT_TRUE(montage.IsMediaFileUsed(*entry(savedUid)));
  EXPECT_FALSE(montage.IsMediaFileUsed(*entry(unusedUid)));
  montage.RefreshMediaFileUse();
  EXPECT_EQ(entry(savedUid)->m_inUse, 1);
  EXPECT_EQ(entry(untitledUid)->m_inUse, 1);
  EXPECT_EQ(entry(unusedUid)->m_inUse, 0);

  TFileNameList files;
  bool unsaved = false;
  // The unused media's file is left out of the names although it has one, and the used but
  // untitled media can only be reported through the flag.
  montage.CollectBackupMediaFiles(files, &unsaved);
  EXPECT_EQ(files.ToQStringList(), QStringList{"/music/saved.wav"});
  EXPECT_TRUE(unsaved) << "the untitled media has no file";
  EXPECT_EQ(montage.GetMediaTitle(entry(savedUid)->m_reference, 3), "title 3");
  EXPECT_EQ(montage.FindMediaFileOfWave(&document), nullptr) << "a montage is no audio file";
  EXPECT_TRUE(montage.GetReferencedAudioFiles().isEmpty()) << "no media is an audio file document";

  // A placeholder file record names its file in the montage's new-files folder, except for saving.
  TMediaReference placeholder;
  placeholder.SetFileSpec(TFileName(QString("{ph}")), TSamplePattern());
  TFileName name;
  TFileName const montageFile(QString("/songs/s.mon"));
  montage.ResolveMediaFile(placeholder, 0, &name, nullptr, &montageFile, nullptr);
  EXPECT_EQ(name.qString(), "/songs/Data/{ph}.wav");
  QString compact;
  // The second argument makes the difference: 0 above gave the resolved path, 1 keeps the stored
  // name, so a saved montage is not tied to its present folder.
  montage.ResolveMediaFile(placeholder, 1, &name, nullptr, &montageFile, &compact);
  EXPECT_EQ(name.qString(), "{ph}");
}

// An entry needs both a clip and something playable: open media, a placeholder name or a file on
// disk. A missing file fails the second condition, and the unused media fails the first although
// it is open.
TEST(MontageMediaUse, SavingKeepsOnlyTheEntriesClipsCanPlay)
{
  QTemporaryDir dir;
  QString const existing = dir.filePath("here.wav");
  Touch(existing);
  TMontage document;
  TFakeMedia open(&document, 2, "/music/open.wav");
  TFakeMedia unused(&document, 2, "/music/unused.wav");
  TMontage montage;
  // Adds an entry that knows its file by name only, with no open media behind it.
  auto const withRecord = [&](QString const& name)
  {
    TMediaReference reference;
    reference.SetFileSpec(TFileName(name), TSamplePattern());
    return montage.AddMediaFile(reference);
  };
  struct
  {
    char const* what;
    int32_t uid;
    bool kept;
  } const entries[] = {
      {"open media", montage.AddMediaFile(TMediaReference(&open)), true},
      {"placeholder", withRecord("{ph}"), true},
      {"existing file", withRecord(existing), true},
      {"missing file", withRecord(dir.filePath("gone.wav")), false},
  };
  int32_t const unusedUid = montage.AddMediaFile(TMediaReference(&unused));
  std::vector<TClip*> clips;
  // The last uid belongs to no entry, so its clip points at nothing from the start. No clip is
  // made for unusedUid itself.
  for (int32_t const uid : {entries[0].uid, entries[1].uid, entries[2].uid, entries[3].uid, unusedUid + 1000})
  {
    auto clip = std::make_unique<TClip>();
    clip->m_mediaUid = uid;
    // The montage takes ownership of the clip; the raw pointer kept here is for looking at it
    // later.
    clips.push_back(montage.AddClip(std::move(clip)));
  }
  auto const uids = [](std::vector<std::unique_ptr<TMediaFileEntry>> const& list)
  {
    std::vector<int32_t> out;
    for (auto const& e : list)
      out.push_back(e->m_reference.m_uid);
    return out;
  };
  // Built in the order the entries were added, so the comparisons below check the order of the
  // surviving entries as well.
  std::vector<int32_t> kept;
  for (auto const& e : entries)
    if (e.kept)
      kept.push_back(e.uid);

  // Saving works on a copy: the montage's own list stays whole.
  std::vector<std::unique_ptr<TMediaFileEntry>> copy;
  for (TMediaFileEntry* e : montage.GetMediaFiles())
    copy.push_back(std::make_unique<TMediaFileEntry>(*e));
  // Trims the list it is given, yet also works on the montage's own clips: those whose entry was
  // dropped or unknown get media uid 0, as checked below.
  montage.UpdateMediaFileUse(copy);
  EXPECT_EQ(uids(copy), kept);
  // The four entries of the table plus the unused one.
  EXPECT_EQ(montage.GetMediaFiles().size(), 5u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(clips[i]->m_mediaUid, entries[i].kept ? entries[i].uid : 0) << entries[i].what;
  EXPECT_EQ(clips[4]->m_mediaUid, 0) << "an unknown uid";

  // The clip of the missing file still points at the placeholder its entry owns.
  for (TMediaFileEntry* e : montage.GetMediaFiles())
    if (e->m_reference.m_uid == entries[3].uid)
      clips[3]->m_media = e->m_reference.GetMedia();
  // The clip's uid is already 0 by now, so only its m_media pointer still leads to the entry.
  // Purging has to clear that pointer too, or it would dangle once the entry is deleted.
  montage.PurgeUnusedMediaFiles();
  EXPECT_EQ(clips[3]->m_media, nullptr) << "no pointer into the entry that went";
  std::vector<int32_t> own;
  for (TMediaFileEntry* e : montage.GetMediaFiles())
    own.push_back(e->m_reference.m_uid);
  EXPECT_EQ(own, kept);
  EXPECT_EQ(unused.GetMediaPublisher().Find(0, montage), nullptr) << "the dropped entry's media is let go";
}

// Joins reading and searching. The stored e.wav is gone but has a namesake in the located folder;
// f.wav has none, the user declines, and reading still succeeds without the media.
TEST_F(MissingMediaFiles, ReadingSearchesForTheStoredNames)
{
  Touch(Path("found/e.wav"));
  QStringList located{Path("found")};
  request.locatedFolders = &located;
  struct
  {
    char const* stored;
    bool found;
    bool changed;
  } const cases[] = {{"/gone/e.wav", true, true}, {"/gone/f.wav", false, false}};
  for (auto const& c : cases)
  {
    TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const group(out, "ss", 0);
      out.SetValue(0, "typ");
      // Stores the expected format with the entry, so reading can hand it to the search, where it
      // replaces the fixture's value.
      request.expected.Save(out, "spt", 0);
      // The temporary string lives until the end of this statement, so the pointer into it is
      // valid for the call but must not be kept.
      out.SetValue(reinterpret_cast<char16_t const*>(QString(c.stored).utf16()), "P8");
    }
    QByteArray const bytes = out.GetAsByteArray();
    // The entry asks for its file by the stored names; the search answers.
    TMediaReadContext context;
    context.nonInteractive = false;
    context.list = request.list;
    // Hides the folder list of the same name outside the loop; the request still points to that
    // list.
    bool located = false;
    context.find = [&](int32_t mediaType, TMediaFileNames const& names, TSamplePattern const& expected)
    {
      // Works on a copy, so the names and pattern of one case do not stay behind in the fixture's
      // request.
      TMediaSearchRequest asking = request;
      asking.mediaType = mediaType;
      asking.names = names;
      asking.expected = expected;
      asking.nonInteractive = false;
      TMediaSearchResult const result = FindMediaFile(asking);
      located = result.locatedByUser;
      return result.media;
    };
    // Nothing found and the user declines to locate it: the file is ignored.
    asked.answers = {false};
    TMediaFileEntry entry;
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ASSERT_TRUE(entry.ReadState(in, "ss", 0, context)) << c.stored;
    EXPECT_EQ(entry.m_reference.GetMedia() == &stereo, c.found) << c.stored;
    EXPECT_EQ(located, c.changed) << c.stored;
  }
  // The list is not emptied between the cases, so a single path shows that the search for f.wav
  // opened nothing.
  EXPECT_EQ(opened, QStringList{Path("found/e.wav")});
}

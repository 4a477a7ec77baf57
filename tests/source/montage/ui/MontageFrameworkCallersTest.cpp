// The montage's answers to the framework's widget-side callers: the first save of an untitled montage
// proposes the folder of most of the files its clips play (a montage with a file keeps its own
// folder), a save-as does not write while clips play untitled audio, and the framework's open records
// a montage file in the recent files.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageFactory.h"

#include <QFileInfo>

#include "core/text/TString.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TSaveMode.h"
#include "support/RecentFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Runs a montage through saving and opening with null passed for the windows, on files in a
// temporary directory. ProposedFolder calls PrepareSaveAs on a fresh selector and reads back the
// folder left there, which is how the folder test sees a proposal without confirming it. The
// save-as test goes one step further and hands the prepared selector, mode and format to
// DoWhenSaveAsConfirmed. The recent-files test writes with SaveToFile, opens through
// OpenProperDocument and then compares the history list.
QDir ProposedFolder(TMontage& montage)
{
  TFileSelector selector;
  TSaveMode mode(2);
  TString<char> extension;
  BSaveAsCanSaveCopy copy = BCanSaveCopy;
  QSharedPointer<TFileFormat> format;
  bool flag = false;
  montage.PrepareSaveAs(nullptr, selector, mode, nullptr, QString(), extension, copy, format, flag);
  return QDir(selector.GetFolder());
}
} // namespace

TEST(MontageSaveFolder, AFirstSaveProposesTheFolderOfMostMediaFiles)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkpath("A");
  QDir(dir.path()).mkpath("B");
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "show");
  // Two files in A against one in B make A the majority. Only the folders exist on disk, the wav
  // files are never created, so the choice rests on the paths alone.
  for (char const* file : {"A/1.wav", "A/2.wav", "B/1.wav"})
  {
    TMediaReference reference;
    reference.SetFileSpec(TFileName(dir.filePath(file)), TSamplePattern());
    auto clip = std::make_unique<TClip>(&montage);
    clip->m_mediaUid = montage.AddMediaFile(reference);
    clip->m_end = 99;
    clip->m_sourceEnd = 99;
    montage.AddClip(std::move(clip));
  }
  EXPECT_EQ(ProposedFolder(montage), QDir(dir.filePath("A")));
  // With A gone from disk, B wins with one file against two: a folder that no longer exists is
  // passed over.
  ASSERT_TRUE(QDir(dir.filePath("A")).removeRecursively());
  EXPECT_EQ(ProposedFolder(montage), QDir(dir.filePath("B")));
  // The clips still point into A and B, but the montage's own file now decides. The folder "own"
  // is never created, so unlike the media folders it is proposed without existing.
  montage.UpdateFileNameList(TFileName(dir.filePath("own/show.mon")), 0);
  EXPECT_EQ(ProposedFolder(montage), QDir(dir.filePath("own")));
}

TEST(MontageRecentFiles, TheFrameworksOpenRecordsAMontageFile)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const path = dir.filePath("show.mon");
  {
    TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "show");
    TFileName name(path);
    TSaveMode mode(1);
    ASSERT_TRUE(montage.SaveToFile(nullptr, nullptr, name, mode, QString()));
  }
  TDocManager manager;
  TMontageFactory factory;
  int const type = TDocManager::DocTypeOfKind("AudioMontage");
  // Emptied first so that the later comparison can demand exactly one entry, and emptied again at
  // the end so the temporary path does not stay in the list.
  TFileHistorian::UpdateList(EFileHistoryRecent, {}, type);
  // Declared after the manager and the factory, so the opened document is destroyed before them.
  std::unique_ptr<TDocument> const opened(OpenProperDocument(manager, nullptr, TFileName(path),
                                                             TFilePlacement::DefaultValid(), nullptr, nullptr,
                                                             nullptr, EVisibilityHidden));
  ASSERT_TRUE(qobject_cast<TMontage*>(opened.get()));
  EXPECT_EQ(test_support::RecentFileNames(type), QStringList{path});
  TFileHistorian::UpdateList(EFileHistoryRecent, {}, type);
}

TEST(MontageSaveAs, UntitledAudioKeepsTheSaveAsFromWriting)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    TDocManager manager;
    TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "show", &manager);
    TWave untitled(TSamplePattern(0x8105, 2, true, 44100), false, "Untitled", &manager);
    ASSERT_TRUE(untitled.IsUntitled());
    TClip* const clip = montage.CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&untitled)), "U",
                                           3, TFrameRange{0, 99}, 0, false, false);
    auto const saveAs = [&]
    {
      TFileSelector selector;
      TSaveMode mode(2);
      TString<char> extension;
      BSaveAsCanSaveCopy copy = BCanSaveCopy;
      QSharedPointer<TFileFormat> format;
      bool flag = false;
      montage.PrepareSaveAs(nullptr, selector, mode, nullptr, QString(), extension, copy, format, flag);
      // Stands for the user's choice of a file. It follows PrepareSaveAs, so the name set here is
      // the one that gets confirmed.
      selector.SetFileNames({TFileName(dir.filePath("show.mon"))});
      TFileName written;
      return montage.DoWhenSaveAsConfirmed(nullptr, true, selector, false, mode, format, QString(), false,
                                           written);
    };
    EXPECT_EQ(saveAs(), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.mon")));
    // The untitled wave stays open; only the clip playing it goes. The result then turns from 2,
    // nothing written, to 1, file written, so it is the clip's use of the audio that holds the
    // save back.
    montage.DeleteClips({clip});
    EXPECT_EQ(saveAs(), 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("show.mon")));
  }
  // The untitled document's audio file goes with the condemned ones.
  DeleteCondemnedAudioFiles();
}

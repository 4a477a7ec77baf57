// Purging the undo history: the question's numbers in decimal kilo- and megabytes, the temporary files
// that only this history still reads (counted with their sizes on disk), the answer, and the changed
// mark that only lost undo stages set.
#include "source/waveeditor/UndoPurge.h"

#include "core/files/TFile.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QFileInfo>

namespace
{
class UndoPurgeTest : public EditFixture
{
protected:
  // The audio file the whole first channel reads.
  static TAudioFile* ReadFile(TWave& document)
  {
    int channel = 0;
    TScopedWaveLock const lock(document);
    return dynamic_cast<TAudioFile*>(document.GetChannels()[0].GetWholeSourceFile(&channel));
  }
};
} // namespace

TEST_F(UndoPurgeTest, QuestionShowsDecimalKiloAndMegabytes)
{
  struct Row
  {
    TUndoPurgeInfo info;
    char const* memory;
    char const* disk;
  } const rows[] = {
      {{3, 1, 1234567, 2, 3500000}, "1234.567 KB", "3.500 MB"},
      {{1, 0, 5, 0, 0}, "0.005 KB", "0.000 MB"},
      {{0, 2, 1000, 1, 999999}, "1.000 KB", "0.999 MB"},
  };
  for (Row const& row : rows)
  {
    QString const text = UndoPurgeQuestion(row.info);
    EXPECT_EQ(text,
              QString("Number of Undo Stages: %1\nNumber of Redo Stages: %2\nDynamic memory (RAM) that will "
                      "become available: %3\nNumber of Temporary Files: %4\nDisk space that will become "
                      "available: %5\n\nAre you sure you want to make this memory available and lose the "
                      "current Undo/Redo stages?")
                  .arg(row.info.undoCount)
                  .arg(row.info.redoCount)
                  .arg(row.memory)
                  .arg(row.info.files)
                  .arg(row.disk));
  }
}

TEST_F(UndoPurgeTest, CountsTheTemporaryFilesOnlyTheHistoryReads)
{
  TWave& document = Open(StereoSource(20000));
  // Two reversals, the second undone: the document reads the first one's processed copy again and
  // only the redo step reads the second's. The processed copies are temporary audio files of the
  // temporary folder: they go with their last use.
  ReverseAudio(document, nullptr, 3, 0, 19999, true);
  TAudioFile* const first = ReadFile(document);
  ASSERT_TRUE(first && first->GetFile());
  EXPECT_TRUE(first->IsTemporary());
  QString const firstPath = first->GetFileName().qString();
  ReverseAudio(document, nullptr, 3, 0, 19999, true);
  TAudioFile* const second = ReadFile(document);
  ASSERT_TRUE(second && second->GetFile() && second != first);
  EXPECT_TRUE(second->IsTemporary());
  QString const secondPath = second->GetFileName().qString();
  // The writer leaves each copy's peak file beside it.
  QString const firstPeaks = GetPeakFileName(-1, TFileName(firstPath)).qString();
  QString const secondPeaks = GetPeakFileName(-1, TFileName(secondPath)).qString();
  EXPECT_TRUE(QFileInfo::exists(firstPeaks));
  EXPECT_TRUE(QFileInfo::exists(secondPeaks));
  ASSERT_EQ(document.GetUndoList().GetCount(), 2);
  ASSERT_TRUE(document.UndoCurrentState());
  ASSERT_EQ(ReadFile(document), first);

  TUndoPurgeInfo const info = CollectUndoPurgeInfo(document);
  EXPECT_EQ(info.undoCount, 1);
  EXPECT_EQ(info.redoCount, 1);
  EXPECT_EQ(info.memoryBytes, document.GetInvolvedUndoMemory());
  EXPECT_EQ(info.files, 1);
  EXPECT_EQ(info.fileBytes, QFileInfo(secondPath).size());
  EXPECT_GT(info.fileBytes, 20000 * 2 * 4);

  // Cancel keeps everything; OK clears both lists and marks the document changed.
  s_answer = false;
  EXPECT_FALSE(PurgeUndoHistory(document));
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_EQ(s_messages[0], UndoPurgeQuestion(info));
  s_answer = true;
  document._SetChangedStatus(false);
  EXPECT_TRUE(PurgeUndoHistory(document));
  EXPECT_TRUE(document.GetUndoList().IsEmpty());
  EXPECT_TRUE(document.GetRedoList().IsEmpty());
  EXPECT_TRUE(document.IsChanged());
  EXPECT_EQ(CollectUndoPurgeInfo(document).files, 0);
  // The redo step's copy went with the purge; the one the document reads stays.
  DeleteCondemnedAudioFiles();
  EXPECT_FALSE(QFileInfo::exists(secondPath));
  EXPECT_FALSE(QFileInfo::exists(secondPeaks));
  EXPECT_TRUE(QFileInfo::exists(firstPath));
  m_documents.clear();
  DeleteCondemnedAudioFiles();
  EXPECT_FALSE(QFileInfo::exists(firstPath));
  EXPECT_FALSE(QFileInfo::exists(firstPeaks));
}

TEST_F(UndoPurgeTest, OnlyRedoStagesLeaveTheDocumentUnchanged)
{
  TWave& document = Open(StereoSource(5000));
  InvertPhase(document, nullptr, 3, 0, 4999, 0, true);
  ASSERT_TRUE(document.UndoCurrentState());
  document._SetChangedStatus(false);
  EXPECT_TRUE(PurgeUndoHistory(document));
  EXPECT_TRUE(document.GetRedoList().IsEmpty());
  EXPECT_FALSE(document.IsChanged());
}

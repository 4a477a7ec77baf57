/*
 * Works out what clearing a document's undo history would free, asks the user, and clears it.
 * PurgeUndoHistory drives the rest: CollectUndoPurgeInfo gathers the figures, UndoPurgeQuestion
 * formats them, and only an OK leads to the clearing.
 */
#include "source/waveeditor/UndoPurge.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TCriticalSection.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"

#include <QCoreApplication>

namespace
{
int CountHistorySegments(TWave const& document, TAudioFile const* file)
{
  int count = 0;
  for (auto const* list : {&document.GetUndoList(), &document.GetRedoList()})
    for (TUndoMemento const* memento : *list)
      if (auto const* wave = dynamic_cast<TWaveUndoMemento const*>(memento))
        count += wave->CountSegmentsOf(file);
  return count;
}

QString ThreeDigits(int64_t value)
{
  // Keeps leading zeros of the decimals: 1234005 bytes must read 1234.005 KB, not 1234.5.
  return QString::number(value).rightJustified(3, QLatin1Char('0'));
}
} // namespace

TUndoPurgeInfo CollectUndoPurgeInfo(TWave const& document)
{
  TUndoPurgeInfo info;
  info.undoCount = document.GetUndoList().GetCount();
  info.redoCount = document.GetRedoList().GetCount();
  info.memoryBytes = document.GetInvolvedUndoMemory();
  // Held until the return, so that the list stays the same while it is walked.
  TScopedCriticalSection const lock(TAudioFile::GetListMutex());
  for (TAudioFile* file : TAudioFile::GetOpenList())
  {
    // A temporary audio file's disk file is deleted when it closes.
    TFile const* const disk = file->GetFile();
    if (!disk || !(file->IsTemporary() || disk->ShouldBeDeletedOnClose()))
      continue;
    int const held = CountHistorySegments(document, file);
    // With a use count of 3 and 3 segments in the history, nothing else uses the file and it
    // counts as freed. With only 2 in the history, another user keeps it open, so its disk space
    // would not come back.
    if (held > 0 && held == file->GetUseCount())
    {
      ++info.files;
      info.fileBytes += disk->GetSize();
    }
  }
  return info;
}

QString UndoPurgeQuestion(TUndoPurgeInfo const& info)
{
  return QCoreApplication::translate(
             "TWave",
             "Number of Undo Stages: %1\nNumber of Redo Stages: %2\nDynamic memory (RAM) that will "
             "become available: %3.%4 KB\nNumber of Temporary Files: %5\nDisk space that will become "
             "available: %6.%7 MB\n\nAre you sure you want to make this memory available and lose the "
             "current Undo/Redo stages?")
      .arg(info.undoCount)
      .arg(info.redoCount)
      .arg(info.memoryBytes / 1000)
      .arg(ThreeDigits(info.memoryBytes % 1000))
      .arg(info.files)
      .arg(info.fileBytes / 1000000)
      .arg(ThreeDigits((info.fileBytes % 1000000) / 1000));
}

bool PurgeUndoHistory(TWave& document)
{
  if (!document.CanStartProcessing(false))
    return false;
  if (!MessOkCancel(UndoPurgeQuestion(CollectUndoPurgeInfo(document)), QString()))
    return false;
  bool hadUndo = false;
  {
    // Taken only after the answer, so the document is not locked while the question is open, and
    // released before the changed status is set.
    TScopedWaveLock const lock(document);
    document.ClearUndoRedoMementos(false, &hadUndo);
  }
  if (hadUndo)
    document._SetChangedStatus(true);
  return true;
}

// Hands the audio-file log what recovery needs of the user interface: the question about a lost
// recording (OK recovers, Cancel keeps it for the next start, Discard deletes it), the opening of the
// recording as headerless audio and the new document made of it. Installed when the program is
// loaded.
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/TAudioFile.h"
#include "source/waveeditor/views/WaveDocumentInsertion.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUuid>

namespace
{
ERecoveryAnswer AskRecovery(TFileName const& name)
{
  // Nobody to ask (no user interface, a test run): the recording waits for a start that can ask.
  if (!ShowsMessageBoxes())
    return ERecoveryCancel;
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  AudioFileText("A lost recorded file has been found. Do you want to recover it?"),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Discard, QApplication::activeWindow());
  box.setInformativeText(name.qString());
  box.setDefaultButton(QMessageBox::Ok);
  switch (box.exec())
  {
  case QMessageBox::Ok:
    return ERecoveryOk;
  case QMessageBox::Discard:
    return ERecoveryDiscard;
  default:
    return ERecoveryCancel;
  }
}

// Opened here rather than by the document opener: a recording keeps its samples after the header it
// was begun with, and that opener reads a headerless file from its first byte.
TAudioFile* OpenRecovered(TFileName const& name, TSamplePattern const& pattern, int64_t dataOffset,
                          int64_t frames)
{
  try
  {
    auto* file = new TAudioFile(new TFile(name, TFile::kReadOnly), pattern, dataOffset, frames);
    file->SetFileTypeAndKind(EFileTypeRawLittle, EFileTypeRawLittle);
    file->RefreshSizeAndDate();
    return file;
  }
  catch (TException const& error)
  {
    TExceptionThrower(true).SetAndThrow(error);
    return nullptr;
  }
}

bool AdoptRecovered(TAudioFile* file, TSamplePattern const& pattern)
{
  return InsertNewWaveDocument(file, 0, false, nullptr, pattern, QUuid(), TFilePlacement::DefaultValid()) !=
         nullptr;
}

struct TInstall
{
  TInstall()
  {
    TAudioFileLogHooks hooks;
    hooks.askRecovery = &AskRecovery;
    hooks.openRecovered = &OpenRecovered;
    hooks.adoptRecovered = &AdoptRecovered;
    InstallAudioFileLogHooks(hooks);
  }
} const s_install;
} // namespace

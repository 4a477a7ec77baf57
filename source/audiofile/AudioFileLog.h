// The audio-file log ("Cache/AudioFileLog.dat" below the settings root): the files that exist only as
// working files, to be deleted after a crash (state 1), and the recordings being written, offered for
// recovery at the next start when the program ended without closing them (state 0). The list lives
// under one recursive mutex; the file-operation hook keeps it in step with files closed or deleted
// on any thread. Start-up, recovery and quit run on the main thread. A save that replaces a file logs
// its temporary file and the names it keeps aside (state 2): the next start deletes them, and puts
// back a file aside whose own name a crash left empty.
#pragma once

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TObject.h"
#include "source/documents/base/TSamplePattern.h"

#include <QList>

class TAudioFile;

class TAudioFileLogEntry : public TListElement
{
public:
  TAudioFileLogEntry() = default;
  TAudioFileLogEntry(int state, TFileName const& name, TSamplePattern const& pattern, bool deleteWhenClosed);

  // Under the group (tag, index): "con", "fn", "sp", "dcl".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  int state = -1; // 1: to be cleaned up; 0: a recording that may be recovered; 2: a save's file
  TFileName fileName;
  TSamplePattern pattern = g_defaultPcmPattern;
  bool deleteWhenClosed = false;
  // State 2: the name the file is put back under when that name is gone ("rto"; empty: none).
  TFileName restoreTo;
};

// The answer to "A lost recorded file has been found. Do you want to recover it?".
enum ERecoveryAnswer : int
{
  ERecoveryOk = 0,     // open it as a new document
  ERecoveryCancel = 1, // not now: the file and its entry wait for the next start
  ERecoveryDiscard = 2 // delete the file
};

// What the log needs of the layers above it, installed by the application at start-up. Without a
// question nothing is recovered and nothing is lost.
struct TAudioFileLogHooks
{
  // Main thread; may run an event loop.
  ERecoveryAnswer (*askRecovery)(TFileName const& name) = nullptr;
  // Opens the recording as headerless audio of the pattern: frames from the data offset (reports
  // its own failures). Null when it cannot be opened.
  TAudioFile* (*openRecovered)(TFileName const& name, TSamplePattern const& pattern, int64_t dataOffset,
                               int64_t frames) = nullptr;
  // Makes a new audio file document of the opened file; false leaves the file to the caller.
  bool (*adoptRecovered)(TAudioFile* file, TSamplePattern const& pattern) = nullptr;
  // The framework's notices of files opened (0), closed (1) and renamed (3); any thread.
  void (*notifyFile)(TFileName const& name, int operation, int flags) = nullptr;
};

void InstallAudioFileLogHooks(TAudioFileLogHooks const& hooks);
TAudioFileLogHooks const& GetAudioFileLogHooks();

TFileName GetAudioFileLogName();

// Logs a working file to be deleted when closed (or at the next start); a Wave file brings its peak
// files along. A file already logged only gets its delete-when-closed flag.
void LogAudioFile(TFileName const& name, bool save);
// Logs a recording while it is being written, saved at once: after a crash it is offered for
// recovery, read with the pattern. A clean close unlogs it. Nothing outside a running session (before
// LoadAudioFileLog, after EndAudioFileLog).
void LogRecordingFile(TFileName const& name, TSamplePattern const& pattern);
// Logs a file of a save that replaces another, saved at once: its temporary file (no restore name),
// or a name that keeps the old file while it is replaced. After a crash the next start deletes it, or
// renames it back to the restore name when nothing carries that name. Never offered as a recording.
// Nothing outside a running session.
void LogReplacementFile(TFileName const& name, TFileName const& restoreTo);
// Removes the first entry of the name; nothing when it is not logged.
void UnlogAudioFile(TFileName const& name, bool save);

// A file kept under a second name beside it while its own name is replaced.
struct TAside
{
  TFileName name;
  TFileName aside;
  bool linked = false;
};

// Keeps the file under a second name: a hard link, so that the file never leaves its own name and the
// replacement arrives by one rename(2). Where the file system has no links it is renamed; the log,
// written first, puts it back at the next start when a crash leaves its name empty. Throws TException.
TFileName KeepAside(TFileName const& name, QList<TAside>& asides);
// In reverse: a name that still carries its file only loses the second name; a name that was
// replaced or emptied gets its file back.
void PutBack(QList<TAside>& asides);
// Writes the log file; failures are ignored (the old file stays).
void SaveAudioFileLog();
// Start-up: reads the log file, deletes the working files of a crashed session and the temporary
// files that saves of the log killed midway left beside it (those of processes that no longer run),
// keeps the recordings for RecoverLostRecordings (and the log file while there are any), installs the
// file hook.
void LoadAudioFileLog();
void InitAudioFileLog();
// Offers every logged recording for recovery; main thread, once the main window stands.
void RecoverLostRecordings();
// Quit: the log file goes unless recordings wait in it for the next start; the hook stops.
void EndAudioFileLog();
// The core library's file-operation hook.
void OnFileOperation(TFileName const& name, TFile::EOperation operation, int flags);

// A copy of the entries, for looking at the log.
QList<TAudioFileLogEntry> GetAudioFileLogEntries();

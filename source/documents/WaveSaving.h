// Saving an audio file document: in place under its own name, under a new name, as a copy, or one
// channel of it. A file that replaces another is written under a temporary name beside it and flushed
// to disk first; the document's open files are then kept under a second name (a hard link; readers
// keep reading them), the new file is renamed over the old one, so that the name never goes without a
// file, and the document takes it. A failure at any step undoes every rename, so the original file
// and its peak files stay as they were; after a crash the next start tidies up through the audio-file
// log. Main thread, except where noted.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"

#include <QSharedPointer>
#include <QStringList>
#include <QUuid>

class QObject;
class TAudioFileFormatConfig;
class TFileSelector;
class TWave;
struct TSaveMode;
template<typename T> class TString;

// (data, -1, -1, fraction done) → false asks to stop.
using TSaveProgressCallback = bool (*)(void* data, int, int, double fraction);

// Saves the document in the format under the name; name and mode may change (several files written:
// the names joined with "|"; an encoded copy: mode 7, the document keeps its own file). Posts
// TMessAfterFileSaving when it ends.
bool SaveAudioDocument(TWave& document, QObject* parent, QSharedPointer<TAudioFileFormatConfig> const& format,
                       TFileName& name, TSaveMode& mode, TSaveProgressCallback progress, void* progressData,
                       bool unsupportedResolutionSilently);
// Writes the document (channel -1) or one channel of it into the destination; see the header comment.
// The names written are appended to the list.
bool WriteAudioFile(TWave& document, QObject* parent, TAudioFileFormatConfig const& format,
                    TFileName const& destination, int channel, TSaveMode& mode,
                    TSaveProgressCallback progress, void* progressData, QStringList* written);
// The commands that save one channel: the framework asks for a name and a format.
// The save-as dialog of the user interface (TWave::SelectNameAndFormatToSave); null removes it.
using TSaveAsDialogRunner = bool (*)(TWave& document, TFileSelector& selector, TString<char> const& extension,
                                     TSaveMode& mode, bool canSaveCopy);
void InstallSaveAsDialogRunner(TSaveAsDialogRunner runner);
bool SaveLeftChannelAs(TWave& document, QObject* parent);
bool SaveRightChannelAs(TWave& document, QObject* parent);

// How CheckOutputFileNames treats destinations that exist: 0 asks the user, 1 fails silently and never
// asks, 2 collects their names instead of asking.
struct TOutputNameCheck
{
  int32_t mode = 0;
  QStringList existing;
};
// True when writing the names may go on: no name twice, none open as a document (the stop text for
// that, or the default one), existing files overwritten only after the user's OK (mode 0). The naming
// kind (3 region names, 4 group names, 5 clip names, 9 CD track names) adds a detail to the stops.
bool CheckOutputFileNames(TOutputNameCheck& check, QStringList const& names, QString const* openStopText,
                          int namingKind);

// False when the format changes the document's channels (a mono mix of a stereo file, stereo of a
// mono one): such a file does not hold the document's audio, so it can only be a copy.
bool FormatKeepsTheAudio(TWave const& document, TAudioFileFormatConfig const& format);
// Whether a save of the mode may leave the document on its own file rather than write a copy: modes
// 1, 2, 3, 5 and 8; a Dual Mono format only in mode 1 and for a document made of two files.
bool CanKeepDocumentFile(TWave const& document, TSaveMode const& mode, TAudioFileFormatConfig const& format);
// True when the save writes the document's own file (not a copy, not one channel, not several files).
bool SavesDocumentFile(TWave const& document, TSaveMode const& mode, TAudioFileFormatConfig const& format);

// The texts of the save.
QString WriteProtectedText();        // %1 the file
QString UnsupportedResolutionText(); // %1 the module, %2 the resolution
QString WritingFileText();           // %1 the file
QString FileSavedText();             // %1 the time taken
QString EncodingFileText();          // %1 the file's title with extension

// Encodes the whole document into the target through the format's codec module: the generic range
// processor with a file output task, labelled by the caption, with the progress callback (null: a
// progress bar). True when the file was written; a failure is shown to the user and leaves no file.
// The wave editor installs it before main; without it an encoding format cannot be saved.
using TEncodeDocumentHook = bool (*)(TWave& document, QObject* parent, TAudioFileFormatConfig const& format,
                                     TFileName const& target, QString const& caption,
                                     TSaveProgressCallback progress, void* progressData);
void SetEncodeDocumentHook(TEncodeDocumentHook hook);

// The steps of replacing a file, in order; a hook installed for diagnosis runs before each and may
// throw a TException to make that step fail.
enum EReplaceStep : int
{
  EReplaceMoveAside = 1,
  EReplaceBackUpDestination = 2,
  EReplaceRenameIntoPlace = 3,
  EReplaceTakeFile = 4
};
using TReplaceStepHook = void (*)(int step);
void SetReplaceStepHook(TReplaceStepHook hook);

// Posted when a save ends (result 0): the application's handler learns which document was saved.
class TMessAfterFileSaving : public TAbstractMainThreadVitalMessage
{
public:
  TMessAfterFileSaving(QUuid const& document, bool success);
  void OnReception() override;

  using THandler = void (*)(QUuid const& document, bool success);
  static void SetHandler(THandler handler);

  QUuid document;
  bool success;
  int result = 0;
};

// The factories of audio file documents: TWaveFactory (kind "Wave") opens audio files as TWave
// documents, TUnknownWaveDocFactory (kind "UnknownWave") stands for files of unknown kind. Both are
// persistent settings ("FactoryWave", "UnknownWaveDoc"): loading the settings creates them and restores
// their folders, saving writes them and deletes the factories. Also the functions that make new audio
// file documents for the rest of the program. Main thread only.
#pragma once

#include "platform/ambrel/TDocFactory.h"
#include "source/documents/TWaveMemento.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

class QUuid;
class TAudioFile;
class TAudioObject;
class TClipPlacement;
class TFileName;
class TFileNameFilterSet;
class TFilePlacement;
class TSamplePattern;
class TTaggedInputStream;
class TTaggedOutputStream;
class TView;
class QWidget;
class TDocument;
class TWave;
class TWaveMarkerSequence;
class TWaveTemplateFactory;
struct TOpenArguments;
class TSpecialAudioFileConfig;

class TWaveFactory : public TDocFactory
{
public:
  static constexpr char const* kKindName = "Wave";
  static constexpr int kDocumentType = 1;
  static constexpr char const* kId = "100";
  static constexpr char const* kMenuGroup = "Audio";
  static constexpr char const* kOpenAction = "ActOpenSpecifiedWave";
  static constexpr char const* kIconName = "wave";
  static constexpr char const* kRecentListName = "Recent Audio Files";
  static constexpr int kNumericValue = 100;
  static constexpr char const* kDefaultExtension = "wav";
  static constexpr char const* kTemplateExtension = "aft";

  TWaveFactory();

  // The window of a document of this kind (an audio file editor window, with the window memento the
  // document keeps); the user interface defines it.
  static TView* CreateView(TDocument& document, QWidget* parent);

  QString GetPluralTitle() const;
  QString GetAllFilesCaption() const;
  // The audio file open filter (WaveOpenFilterText).
  QString GetOpenFilterText() const override;

  // The open path: the shared audio file object of that name (unless duplicates may be opened) or a
  // newly opened one, and its markers. Null for the file being recorded, a file that cannot be opened
  // and a file of more than two channels (told to the user with warnOnError).
  TDocument* CreateFromFile(QObject* parent, TFileName const& name,
                            QSharedPointer<TDocMemento> const& memento, bool warnOnError, int templateMode,
                            bool canOpenDuplicate, TOpenArguments const* arguments, bool* outFlag,
                            bool canConvert) override;
  // A new empty document made from a template file ("aft"); null when the template cannot be read.
  TWave* CreateFromIndirectTemplateFile(QObject* parent, TFileName const& templateName, int templateMode,
                                        bool warnOnError);
  // A new empty document of the default PCM pattern for the names, marked unmounted by the framework.
  TWave* CreateUnMounted(QStringList const& names);
  // A new empty document of the properties the user accepts (NewAudioFiles.h); null on cancel.
  TWave* CreateEmpty(QWidget* parent);
  using TDocFactory::CreateEmpty;
  QSharedPointer<TDocMemento> CreateDefaultDocMemento() const override;
  // Asks for the layout of a headerless file (the installed dialog) and opens it; null on cancel.
  TDocument* OpenHeaderlessFile(QObject* parent, TFileName const& name, int flags);
  // The headerless-file dialog of the widget side: false when the user cancelled.
  using THeaderlessDialog = bool (*)(QObject* parent, TSpecialAudioFileConfig& config);
  static void SetHeaderlessDialog(THeaderlessDialog dialog);
};

class TUnknownWaveDocFactory : public TDocFactory
{
public:
  static constexpr char const* kKindName = "UnknownWave";
  static constexpr int kDocumentType = 0x4000;
  static constexpr char const* kId = "926";
  static constexpr char const* kFilter = "*.*|*.*";

  TUnknownWaveDocFactory();
  QString GetPluralTitle() const;
};

// The factories while the settings exist (null before loading and after saving).
extern TWaveFactory* g_waveFactory;
extern TUnknownWaveDocFactory* g_unknownWaveDocFactory;
extern TWaveTemplateFactory* g_waveTemplateFactory;

// The file-dialog filters.
void BuildWaveOpenFilter(TFileNameFilterSet& filters);
void BuildWaveSaveFilter(TFileNameFilterSet& filters, int saveMode, QString const& writingOptions);
QString WaveOpenFilterText();

// The file being recorded (the recorder sets it; empty otherwise): never opened as a document.
TFileName GetRecordingFileName();
void SetRecordingFileName(TFileName const& name);

// The factory that every audio file document names as its own (kind "Wave"): one for the whole
// process, so that no document points at a factory that the settings replaced or deleted.
TDocFactory const* GetWaveKindFactory();

// New empty documents: of the pattern (a stereo pattern that is not interleaved gets two mono files),
// or, without a file name, of another document's sample pattern (two mono files when it has them).
TWave* NewWave(TSamplePattern const& pattern, QString const& title);
TWave* NewWaveLike(TWave const& document);
// A range of a document as a new changed document (see the TWave range constructor).
TWave* NewWaveFromRange(TFileName const* name, TWave& source, bool monoToStereo, frame_t start, frame_t end,
                        int flags, uint64_t channelMask);
void SetPreviewOnly(TWave& document, bool previewOnly);

// The document of an audio file: without copyIntoNew the document is the file itself, with it a new
// unsaved document filled from it. The markers (may be null) are consumed in every case. Null when
// the file holds more than two channels; the file then stays the caller's.
TWave* CreateNewWave(TAudioFile* file, TFileName const& name, TWaveMarkerSequence* markers, bool takeFile,
                     TWaveMementoRef const& memento, bool copyIntoNew, TSamplePattern const* pattern);
// Overwrites the target's channels (bit 0 first, bit 1 second) at the position with copies of the
// source's; the source is cut at cutPosition first (when inside it) and gives up its files.
void CopyChannelsInto(TWave& target, frame_t position, uint64_t channels, TWave& source, frame_t cutPosition);

// The render-result operation: puts the written file into its source (without newFile) or into a new
// document (with it). The output file and the markers are consumed in every case. Returns the
// document, or null: render results cannot be adopted yet, so the file is released at once.
TWave* AdoptRenderedAudio(int* writtenFileCode, TFilePlacement const& placement, TAudioObject* source,
                          QUuid const& originator, TFrameRangeList const* regions, frame_t start, frame_t end,
                          frame_t target, TAudioFile* file, TWaveMarkerSequence* markers, bool newFile,
                          bool selectResult, bool undoable, bool untitledCopy, int masterSectionUse,
                          QString const& operationName, int applyMode, TClipPlacement const& montageTarget);

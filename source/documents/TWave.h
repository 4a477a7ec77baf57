// TWave: the audio file document: one audio file (or a pair of mono files) shown and edited. Each
// channel is a virtual audio file (TVirtualWave), a list of segments into audio files, so edits never
// copy audio; readers on other threads hold the document mutex and see whole segment lists. Next to
// the audio: selection, edit cursor and edit channels, markers, the document memento with the view
// snapshots, and the media interface through which playback reads it. The document counts itself as
// a user of its audio files for its whole life. Main thread only, except the readers under the mutex.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TUndoable.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/TSamplerSettings.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TVirtualAudioFile.h"
#include "source/documents/TWaveControlSnapshot.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/TWaveMemento.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QByteArray>
#include <QDateTime>

#include <QSharedPointer>
#include <QVector>

#include <memory>
#include <utility>
#include <vector>

class IAudioEditorPane;
class IMarkerPositionSnap;
class TAudioFile;
class TAudioFileFormatConfig;

class TFileFormat;
class TFilePlacement;
struct TSaveMode;
class TConfig;
class TMarker;

class TWave : public TAudioObject, public TUndoable, public TAbstractMedia
{
  Q_OBJECT

public:
  // Flags.
  static constexpr uint8_t RecordedForMontage = 0x01;
  static constexpr uint8_t kHasLoopMarkers = 0x02;
  static constexpr uint8_t DeleteAfterSaving = 0x04;

  // From an open audio file (may be null): the file's pattern; an empty name stands for the file's
  // own; every channel reads the file.
  TWave(TAudioFile* file, TFileName const& name, bool takeFile, TWaveMementoRef const& memento,
        TDocManager* manager = nullptr);
  explicit TWave(TAudioFile* file, TDocManager* manager = nullptr);
  // With a new blank audio file of frames frames, owned by the document (in memory up to 4000 bytes,
  // else a temporary file in the common temporary folder); 1 or 2 channels (throws TException for
  // more, and for a size that cannot be addressed). The file name the blank file is made for and the
  // file code of the audio file layer (callers pass -1) do not change where it goes.
  TWave(TFileName const& fileName, TFileName const& name, int fileCode, uint64_t frames, int channels,
        int sampleRate, int bits, TDocManager* manager = nullptr);
  // A range of another document as a new, changed document of 1 or 2 channels (throws TException for
  // more). Flags: 1 all source channels, 4 the source's edit channels, 8 start and end as given, 16
  // the source's selection (else the process range); without 8 and 16 the whole source. A channel
  // mask (not 0) chooses the channels; monoToStereo puts one source channel into both.
  TWave(TFileName const* name, TWave& source, bool monoToStereo, frame_t start, frame_t end, int flags,
        uint64_t channelMask, TDocManager* manager = nullptr);
  // Empty, of a pattern of 1 or 2 channels (throws TException for more); with dualMono a stereo
  // pattern gets two mono files.
  TWave(TSamplePattern const& pattern, bool dualMono, QString const& title, TDocManager* manager = nullptr);
  ~TWave() override;

  // ---- the audio ----
  TAudioFile* GetAudioFile(int index = 0) const { return index >= 0 && index < 2 ? m_files[index] : nullptr; }
  bool IsAudioFileClient() const override { return true; }
  TAudioFile const* GetClientFile() const override { return GetAudioFile(); }
  int GetFileCount() const { return m_fileCount; }
  QVector<TVirtualWave>& GetChannels() { return m_channels; }
  QVector<TVirtualWave> const& GetChannels() const { return m_channels; }
  QVector<TVirtualWave> const& GetSavedChannels() const { return m_savedChannels; }
  // Rebuilds the channels (-1 all) from the document's files, under the document mutex; the undo
  // history does not survive. With copyToSaved the saved copy follows.
  void RebuildChannels(bool copyToSaved, int channel = -1);
  // Every channel as long as the longest, under the document mutex; an exception only with rethrow.
  void EqualizeChannelLengths(bool rethrow, bool trimSilentTails);
  // Replaces start..end of channels 0 and 1 (mask bits 0, 1) by the source's audio; the source's
  // channels are emptied. Takes this document's mutex, then the source's.
  void ReplaceRangeWithDocument(frame_t start, frame_t end, uint64_t channels, TWave& source,
                                frame_t sourceLength);
  // The source's audio overwrites the frames from start on of channels 0 and 1 (mask bits 0, 1; a
  // mono source feeds both), lengthening them when it reaches past their end.
  void OverwriteFromWave(frame_t start, uint64_t channels, TWave const& source);
  bool UsesAudioFile(TAudioFile const* file) const;
  // The channel mask of the side (0 left, 1 right) that has audio: 1 for a mono document.
  uint64_t ChannelWithAudio(int side) const;
  // The file replaces the document's files and the channels read it; the undo history goes (it reads
  // the old content) and the document is unchanged against the disk.
  void ReattachFile(TAudioFile* file);
  // Emits the framework's data signal, flushes playback and, with sizeChanged, emits SignalNewSize.
  void NotifyAudioChanged(bool sizeChanged);

  // ---- edit channels, selection and cursor ----
  // The channel mask; while a selection exists, the mask AND the edit channels (stored back).
  uint64_t GetEditChannels();
  // Edit channels cut to the channel mask; returned.
  uint64_t ClampEditChannels();
  uint64_t GetRawEditChannels() const { return m_editChannels; }
  void SelectRange(frame_t start, frame_t end, uint64_t channels, bool repaint, bool userAction);
  // Moves one edge of the selection to position, keeping the other (the file's end or start when
  // there is no selection, or the kept edge lies on the wrong side); a user action.
  void SetSelectionStart(frame_t position);
  void SetSelectionEnd(frame_t position);
  void SelectAll(uint64_t channels, frame_t position, bool repaint);
  using TAudioObject::SetCursorPosition;
  bool SetCursorPosition(uint64_t channels, frame_t position, bool repaintAll, bool reserved,
                         bool userIntent);
  // Stores the selection without telling anyone.
  void SetSelectionRaw(frame_t start, frame_t end);

  // ---- cursor and scroll commands of the editor pane (the pane is the view's main pane) ----
  void SelectFromCursorTillStart(IAudioEditorPane* pane);
  void SelectFromCursorTillEnd(IAudioEditorPane* pane);
  void MoveCursorToStart(IAudioEditorPane* pane);
  void MoveCursorToEnd(IAudioEditorPane* pane);
  void MoveCursorToSelectionStart(IAudioEditorPane* pane);
  void MoveCursorToSelectionEnd(IAudioEditorPane* pane);
  // Stereo only: left → right → both → left.
  void ToggleCursorChannel();
  void NotifyDataChanged();
  void NotifyStyleChanged(bool flag);

  // ---- predicates for editing commands ----
  bool HasSelectionOnChannels(uint64_t mask);
  bool HasSingleChannelSelection();
  // A one-channel selection, or without a selection a mono file processed whole.
  bool CanCopyToStereo();
  bool HasProcessRange(bool flag) const;
  bool HasMonoProcessRange();
  bool HasStereoProcessRange();

  // ---- memento ----
  // A memento of the document (with the first view's memento), also kept as the document's.
  TWaveMementoRef GrabMemento();
  // Takes the memento's selection, edit channels, cursor and snapshots as they are; false for null.
  bool ApplyMemento(TWaveMementoRef const& memento);
  TWaveMementoRef GetDocMemento() const { return m_docMemento; }
  QVector<TWaveControlSnapshot> const& GetViewSnapshots() const { return m_viewSnapshots; }

  // ---- closing ----
  // True while a process runs; with warn after "%1 is being processed. It cannot be closed now.".
  bool CheckBusyBeforeClosing(bool warn);
  // 2 while busy, else the framework's answer.
  int CanCloseDocument(QObject* parent, int mode, bool flag) override;
  void OnUserOpeningAlreadyOpenedDocument();
  // Shows the document in the workspace at the placement with the range (defined with the views,
  // which install it as the drop of a file reference on an empty place).
  void InsertIntoProject(TFilePlacement const& placement, TFrameRange const& range);
  bool IsAttachedTo(TFileName const& name) const override;
  bool UpdateFileNameList(TFileName const& name, int index) override;
  // "Only Markers" when only the markers changed since the audio was saved; else empty.
  QString GetHintAboutChangedState() const;
  bool IsFileLess() const { return !HasUserFileName(); }
  bool IsAudioClipboard() const { return m_isAudioClipboard; }
  void SetIsAudioClipboard(bool clipboard) { m_isAudioClipboard = clipboard; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  void ClearRecordedForMontage() { m_flags &= uint8_t(~RecordedForMontage); }
  float GetPeakProgress() const { return m_peakProgress; }
  // The fraction of the running peak build, 0 to 1, that the views show.
  void SetPeakProgress(float fraction) { m_peakProgress = fraction; }

  // ---- the file's records and what saving chose ----
  // The type record of the document's file; type and kind 3 (Wave) until a file is attached.
  TAudioFileType const& GetFileType() const { return m_fileType; }
  TAudioFileType& GetFileType() { return m_fileType; }
  // The output format chosen for the next save; null when none was chosen.
  QSharedPointer<TAudioFileFormatConfig> GetSaveAsFormat() const { return m_saveAsFormat; }
  void SetSaveAs(QSharedPointer<TAudioFileFormatConfig> const& format);
  // The ISRC code read from the meta-data on first request (null before); dropped when the meta-data
  // is edited.
  QByteArray const* GetIsrcCache() const { return m_isrcCache.get(); }
  void SetIsrcCache(QByteArray const& isrc) { m_isrcCache = std::make_unique<QByteArray>(isrc); }
  void DropIsrcCache() { m_isrcCache.reset(); }
  // Bytes of the first file, refreshed from the disk file on first request; 0 without a file.
  int64_t GetFileSize() const override;
  // The modification time of the first file; invalid without a file.
  QDateTime GetFileDateTime() const;
  // Each given out value: the first and second file names, and both in compact form relative to the
  // base name.
  void GetFileNames(TFileName* name, TFileName* secondName, TFileName const* base,
                    QString* compactName) const override;
  // The "bext" time reference of a Wave document: -1 for other types and without the chunk, 0 for a
  // chunk too short to hold it.
  int64_t GetTimeReference() const override;
  // Writes it into the "bext" chunk of a Wave document; true (and the document changed) when the
  // meta-data changed.
  bool SetTimeReference(int64_t value) override;
  // Undo and redo steps that read the file are dropped (under the document mutex); the count dropped.
  int DropUndoStepsReadingFile(TAudioFile const* file);

  TWaveMarkerSequence& GetWaveMarkers() { return m_markers; }
  TWaveMarkerSequence const& GetWaveMarkers() const { return m_markers; }
  // The markers as the marker file holds them.
  TWaveMarkerSequence& GetSavedWaveMarkers() { return m_savedMarkers; }

  // Writes (or removes) the marker file (extension "mrk") beside the named audio file, or fills the
  // config; false after a failed write was shown.
  static bool SaveMarkerFile(TWaveMarkerSequence* markers, TFileName const& audioFileName, bool writeAlways,
                             bool onlyExistingWhenEmpty, TConfig* config);
  // Takes the markers of the marker file beside the first file (or of the config), of the file's
  // marker chunks and of its loops; nothing without a user file name.
  void LoadMarkerFile(TConfig* config = nullptr);

  // ---- TAudioObject ----
  bool IsChannelSelected(bool secondChannel) const override;
  bool IsSelectionOnBothChannels() const override;
  bool HasView() const override;
  bool GetViewTimeRulerFormat(TTimeRulerFormat& format) const override;
  void RepaintViews(bool twice) override;
  void ShowPlaybackPosition(frame_t start, frame_t end) override;
  void ClearSelection(bool repaint, BUserAction userAction) override;
  void ExtendSelectionFrom(frame_t position) override;
  void ExtendSelectionTo(frame_t position) override;
  void CloseIfPreviewOnly(bool keep) override;
  void DoAfterStopCommand(frame_t start, frame_t stop, bool cancelled, bool scrollToPending,
                          bool goToStopUnlessNearEnd, bool backToStart) override;
  bool MovePlayingPosition(frame_t position) override;
  void RevealPosition(frame_t position, int side) override;
  TMarkerSequence* GetMarkers() override { return &m_markers; }
  TMarkerSequence* GetRegionMarkers() override { return &m_markers; }
  void SetCursor(frame_t position, BUserAction userIntent) override;
  TAbstractMedia* GetMedia() override { return this; }
  QString FormatPosition(frame_t position) const override;
  // The length plus room to scroll: max(40 %, 60 s), at least 10 s in all.
  frame_t GetLengthWithMargin() const override;
  // The length of channel 0.
  frame_t GetLength() const override;
  // The nearest zero crossing (ZeroCrossing.cpp).
  frame_t SnapPosition(frame_t position, uint64_t channels, bool isStart) const override;

  // ---- markers made by hand ----
  // Null without a focused view of the document; else the marker made at the position (a negative
  // one means the edit cursor).
  TMarker* CreateMarker(int type, QString const& name, frame_t position) override;
  // The pair spans the selection: the start on its first frame, the end one frame behind its last;
  // a CD track start makes a CD track. False for an empty selection or a refused CD track.
  bool CreateMarkerPair(int startType, int endType, QString const& startName, QString const& endName,
                        bool showMessages) override;

  // ---- TUndoable: undo of edits comes with the edits ----
  TUndoMemento* RestoreMemento(TUndoMemento* memento, bool redo) override;
  // Reports a finished edit (WaveUndo.cpp).
  void MementoAdded(TUndoMemento* memento, bool keepRedo) override;
  void StateRestored(bool redo) override;
  // The state the undo history stands at: each undo step gives the state after it a new position, and
  // undo and redo bring back the position of the state they restore. Saved, opened or reverted, the
  // document is at its saved position; anywhere else it reads changed (IsChanged).
  int GetUndoPosition() const { return m_undoPosition; }
  // The document matches its file now: the current position becomes the saved one and the changed flag
  // is cleared.
  void SetMatchesFile();
  // Changed: the framework's flag (a change without an undo step of its own, kept until a save), a
  // truncated history, or an undo position other than the saved one.
  bool IsChanged() const override;

private:
  int m_undoPosition = 0;
  int m_savedUndoPosition = 0;

signals:
  void SignalMarkerSelection();
  void SignalMarkerCommentRequest(TMarker* marker);
  void SignalOperationDone(QString const& text, int recommendedReadTimeAsMs, int nElapsedSeconds);

public slots:
  // A changed document without a view gets one (the show-document hook), so that no change stays
  // out of the user's sight; an unchanged or shown one, nothing.
  void _OpenViewIfChanged();

private:
  void Init(TWaveMementoRef const& memento);
  void Release();
  void AttachFile(TAudioFile* file, int index);
  // Gives up the document's hold on its files (and its ownership of them); the slots become null.
  void ReleaseHeldFiles();
  // Whether any of the channels reads the file.
  static bool ChannelsReadFile(QVector<TVirtualWave> const& channels, TAudioFile const* file);
  // The range hint of the edit channels: 1000 left only, 1001 right only, else 1002.
  int RangeHint() const;
  void SetCursorAndCenter(IAudioEditorPane* pane, frame_t position);
  IAudioEditorPane* MainPane(IAudioEditorPane* pane) const;

  TWaveMementoRef m_docMemento;
  uint8_t m_flags = 0;
  uint64_t m_editChannels = 3;
  TWaveMarkerSequence m_markers;
  TWaveMarkerSequence m_savedMarkers;
  TAudioFileType m_fileType{EFileTypeWave, EFileTypeWave};
  QSharedPointer<TAudioFileFormatConfig> m_saveAsFormat;
  std::unique_ptr<QByteArray> m_isrcCache;
  int m_fileCount = 0;
  TAudioFile* m_files[2] = {nullptr, nullptr};
  QVector<TWaveControlSnapshot> m_viewSnapshots;
  float m_peakProgress = 0;
  bool m_isAudioClipboard = false;
  QVector<TVirtualWave> m_channels;
  QVector<TVirtualWave> m_savedChannels;

  // ---- undo of audio edits (WaveUndo.cpp) ----
public:
  // The audio files of an undo step become the document's (each counted as used by it).
  void PutBackFiles(TAudioFile* first, TAudioFile* second);
  void SetRawEditChannels(uint64_t channels) { m_editChannels = channels; }

  // ---- keyed readers (SampleAccess.cpp) ----
public:
  TCachedReaders& GetCachedReaders() { return m_cachedReaders; }

private:
  TCachedReaders m_cachedReaders;

  // ---- saving (WaveSaving.cpp) ----
public:
  using TAudioObject::SaveToFile;
  // The framework's save hook: writes the document in the format (a TAudioFileFormatConfig) under the
  // name; see SaveAudioDocument.
  bool SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                  QString const& writingOptions) override;
  // The file written for the document's file index replaces it (the document owns it from now on);
  // the channels of that file are rebuilt and count as saved. Under the document mutex.
  void TakeSavedFile(int index, TAudioFile* file);
  // Gives up the second file of a pair of mono files (under the caller's playback lock).
  void DropSecondFile();
  // The framework's save-as answers: the foreground answer follows "BackgroundFileSaving"; the name
  // fits an audio file format's accepted extensions and, for a save mode of 1 or more, is refused
  // when it is the other channel's file of a pair of mono files or another open document's; an
  // existing file is overwritten only after the user's OK; the next save's format is the one chosen
  // for the document, else its file's.
  bool IsSavedInForeground() const override { return SavesInForeground(); }
  bool AdaptFileNameToFormat(TFileName& name, TFileFormat const* format, TSaveMode const& mode) override;
  bool ConfirmSaveName(TFileName const& name, TSaveMode const& mode) override;
  QSharedPointer<TFileFormat> GetSaveFormat() const override;

  // ---- media interface (TAbstractMedia; WaveMedia.cpp) ----
public:
  QString GetMediaTitle(int flags) const override;
  bool IsUntitled() const override;
  bool IsModified() const override;
  TAudioObject* GetDocument() const override;
  frame_t GetMediaLength(int sampleRate) const override;
  QDateTime GetFileDate() const override;
  void SetSelection(int64_t start, int64_t end) override;
  bool GetSamplePattern(TSamplePattern& pattern) const override;
  TMarkerSequence* GetMediaMarkers() override;

  // ---- names, titles, saving, renaming, reverting and play requests (WaveDocumentServices.cpp,
  // WavePlayRequests.cpp) ----
public:
  using TAudioObject::GetTitle;
  // Option bits: 1 with extension, 2 decorations (" [Decoded]", " (#originator)"), 4 the modified star.
  QString GetTitle(int options) const override;
  bool HasAtMostTwoChannels() const { return m_channelCount < 3; }
  // Works on a decoded copy: a format record was kept, or the codec module cannot read the
  // document's resolution in place.
  bool IsDecoded() const;
  // channels and savedChannels agree on both sides.
  bool IsAudioUnchanged() const;
  bool IsDualFile() const { return m_fileCount == 2; }
  QString GetSaveQueryMessage(int) const override;
  QString GetInfo(int) const;
  // The file format as the user reads it: the module's description or the type's name, with the
  // bit rate of a compressed file ("MPEG, 128 kbps").
  QString GetFormatText() const;
  // 0 saved, 2 failed, else what the full save or the name selection answers.
  int SaveUnderCurrentNameElseSelect(QObject* parent, QString const& text, bool force, bool select,
                                     int exitContext);
  // The Save command's save: SaveUnderCurrentNameElseSelect.
  int SaveDocument(QObject* parent, int exitContext) override;
  bool CanRename(int warn) const override;
  bool CanRenameNow() override;
  // Renames the file of the index with its marker and peak files; every rename done is undone, in
  // reverse, when a later one fails, and the document keeps its old name.
  bool DoRenameAs(TFileName& newName, QList<TFileName>* renamedFrom, QList<TFileName>* renamedTo,
                  int index) override;
  // Media event 1 with the two names (a QList<TFileName> of old and new) when one of the document's
  // file names is either of them: asked before or after the document took the new name.
  bool NotifyFileRenamed(TFileName const& oldName, TFileName const& newName) override;
  // The document's action maps in the main window's registry (through the window's hooks, nothing
  // without a window): registered when it becomes the active document, removed with the view being
  // torn down when it stops being it.
  void RegisterActionUpdates();
  void UnregisterActionUpdates(QObject* view);
  void ConnectActions() override { RegisterActionUpdates(); }
  void DisconnectActions(QObject* firstView) override { UnregisterActionUpdates(firstView); }
  // The list gets each entry's peak files and marker file after it.
  bool IsDeletable(bool flag, QList<TFileName>* list);
  // Without noQuestion a modified document asks first.
  bool CanRevertToSaved() const override;
  void RevertToSaved(bool noQuestion) override;
  void ReattachFiles(TAudioFile* file, TAudioFile* secondFile);
  void DiscardChanges();
  void ResetAfterFormatChange();
  // channel: 0 none, 1 left, 2 right; the extension follows the format's.
  bool CanSaveWithNameInMode(TFileName& name, QString const& formatExtension, QString const& moduleExtensions,
                             int channel);
  // The name takes the format's extension unless it has one the format accepts ("wave" stays for
  // a Wave format, "aiff" for AIFF, a codec module's own list).
  void AdaptFileNameToFormat(TFileName& name, TAudioFileFormatConfig const& format, TSaveMode const& mode);
  QString GetFileTitleForSaving(int saveMode, QList<QString> const& offeredExtensions,
                                QString const& formatText, int channel) const;
  QString GetFileSelectorCaptionForSaveAs(int channel) const override;
  bool IsNewFileName(TFileName const& name) const;
  static bool AcceptsFileName(TFileName const& name);
  // False while "BackgroundFileSaving" is on: saving then runs in the background.
  static bool SavesInForeground();
  bool IsSaveOfDocument(int saveMode, int channelMode) const;
  void ChangeSamplePattern(TSamplePattern const& pattern);
  // The first file is open and a cached decoded copy of the document's file.
  bool HasCachedDecodedFile() const;
  // The first file is a shadow copy of a partner sequencer's project file.
  bool HasShadowCopy() const;
  // False for a headerless file (file types 1 and 2).
  bool HasFileHeader() const;
  // A document is never locked while it is saved.
  bool IsLockedWhileSaving() const { return false; }
  // The name and format of a save under a new name, chosen in the dialog the user interface installs
  // (InstallSaveAsDialogRunner, WaveSaving.h): the selector takes both. False without a dialog or
  // when the user cancelled.
  bool SelectNameAndFormatToSave(class TFileSelector& selector, TString<char> const& extension,
                                 TSaveMode& mode, BSaveAsCanSaveCopy canSaveCopy);
  // Every file saving would write must be writable (the user asked once at most); the format's
  // channel mode may make two files.
  bool CanSaveWithName(TFileName const& name, class TAudioFileFormatConfig const* format,
                       struct TOverwritePolicy policy, bool checkInUse);
  // After a save: the saved file's meta-data block becomes the document's; saving under a new name
  // (modes 2 and 3) tells the media subscribers (event 1: previous and new name).
  void UpdateAfterSuccesfulSaving(int saveMode, class TAudioFileFormatConfig const* format,
                                  TFileName const& newName, TFileName const& previousName,
                                  TFileName const& sourceName);
  // The extensions of the document's type for the direction (1 open, 2 save); false without a file name.
  bool GetPossibleFileExtensions(QList<QByteArray>& list, int direction) const override;
  bool IsSameKindAs(TDocument const& other) const;
  bool IsOfKind(QByteArray const& kindName) const;
  // The media interface's users: documents (montages) that play this one, one entry per call (a
  // montage holding the media twice counts twice).
  void AddUser(TDocument* user) override;
  void RemoveUser(TDocument* user) override;
  // Deletes the document when nobody uses it; true when it went.
  bool ReleaseIfUnused();
  // Tab colour 1 for a document working on a cached decoded copy that is no partner-sequencer asset;
  // otherwise the colour given.
  int GetTabColor(int colour);
  // The 12-character ISRC of the file's meta-data block, read once; empty when it holds none.
  QString GetIsrc();
  // Stores the ISRC of the meta-data block.
  void FillVariableContext(TDocumentVariableContext& context) const override;

  // allowMasterSection, mode (0..12), start (-1 none), length, calling widget, extra pointer, region.
  bool PlayDocument(bool allowMasterSection, int mode, frame_t start, frame_t length, QObject* caller,
                    void* extra, TPlayRegion const* region);
  // Through the Master Section when the document uses it, the view as the caller.
  int PlayDocument(int mode, frame_t start = -1, frame_t length = 0, QObject* view = nullptr) override;
  int PlayRegion(TPlayRegion* region) override;
  // Range (or the whole file), cursor (-1 none), select, zoom (<0 or with no cursor: the range fills
  // the pane with a tenth of margin).
  void ShowRange(TFrameRange const* range, frame_t cursor, bool select, double zoom);
  // Throws away the peak data of the document's audio files and has it built again on the worker
  // thread (channel 2: the Mid/Side peaks too); the views follow its progress. Nothing without a file.
  void RebuildPeakFiles(QWidget* parent, int channel, bool flag1, bool flag2, bool flag3);
  void UpdatePlayRangeWhilePlaying(TFrameRange const& range);
  bool IsIdle() const { return !IsBeingProcessed(); }
  bool CanProcess(int warn) const;
  QUuid GetUniqueId() const { return GetId(); }

  // ---- media operations (WaveMedia.cpp) ----
public:
  // A user that still exists other than except plays this document.
  bool IsReferenced(TDocument const* except) const override;
  void ReleaseMedia() override;
  void EndStream(int readerId) override;
  int GetPeakState(QWidget* widget, int first, int second, bool flag, TFileName const* name) const override;
  void ShowInEditor(frame_t start, frame_t end, frame_t position, bool flag, int placement,
                    double zoom) override;
  int ReadSamples(float** buffers, frame_t start, int frames, uint64_t channelMask, int format) override;
  int ReadSamplesAt(frame_t start, int frames, uint64_t channelMask, float** buffers, int offset) override;
  void ClearFlag() override;
  void GetMediaUniqueId(uint8_t id[16]) const override;

private:
  // ---- markers made by hand (TWave.cpp) ----
public:
  // One marker in the undo step "New Marker", selected; its type's family becomes visible. A negative
  // position is GetNewMarkerPosition; the view, when given, adjusts it, else it is kept within 0 ..
  // length. Null while the document is busy (after the warning), when a marker of the type, of its
  // partner type or (both CD-track types) of a CD-track type sits at that position, or when the list
  // refused it.
  TMarker* AddNewMarker(frame_t position, int type, IMarkerPositionSnap const* view, QString const& name,
                        QString const& comment);
};

// Holds the document's (recursive) mutex for the scope.
class TScopedWaveLock
{
public:
  explicit TScopedWaveLock(TWave const& document) : m_document(document) { m_document.Lock(); }
  ~TScopedWaveLock() { m_document.Unlock(); }
  TScopedWaveLock(TScopedWaveLock const&) = delete;
  TScopedWaveLock& operator=(TScopedWaveLock const&) = delete;

private:
  TWave const& m_document;
};

// The selection when one exists (whole false); without one, with "ProcessAllIfNoSelection" on, the
// whole document (whole true); otherwise the empty range 1..0.
std::pair<frame_t, frame_t> GetProcessRange(TAudioObject const& document, bool* whole);

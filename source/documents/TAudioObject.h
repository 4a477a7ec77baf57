// TAudioObject: the document base shared by audio file documents and montages, on the framework's
// TDocument: its sample format, edit cursor and selection, the Master Section switch, the processing
// counter, the document mutex (a recursive lock that readers on other threads hold for one block at a
// time) and the operations through which playback, views, editing and remote commands talk to any
// audio document. Every live document is in one process-wide list. Main thread only, except the
// document mutex, the processing counter and IsExistingAudioObject.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TDocument.h"
#include "source/audiofile/IAudioFileClient.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TPlayRegion.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <atomic>
#include <utility>
#include <vector>

class TAbstractMedia;
class TAudioFileFormatConfig;
class TAudioObjectWidget;
struct TDocumentVariableContext;
class TClipPlacement;
class TDocFactory;
class TMarker;
class TMarkerSequence;
class TRenderingOpcodes;
class TSampleCollector;
class TTaggedInputStream;
class TTaggedOutputStream;
struct TTimeRulerFormat;

// Whether a change came from the user (true) or from the program (false).
enum BUserAction : bool
{
  BProgramAction = false,
  BUserIntent = true
};

class TAudioObject : public TDocument,
                     public TSamplePattern,
                     public TMultithreadedObjectIndirect,
                     public TEventSubscriber,
                     public IAudioFileClient
{
  Q_OBJECT

public:
  // The document of the pattern, made by the factory (may be null), named (may be null) and titled.
  TAudioObject(TSamplePattern const& pattern, TDocFactory const* factory, TFileName const* name,
               QString const& title, TDocManager* manager = nullptr);
  explicit TAudioObject(TDocManager* manager = nullptr);
  // The framework document copied (with its file names when copyFileNames is set) and the sample
  // pattern; cursor, selection and every other field start as in a new document.
  TAudioObject(TAudioObject const& other, bool copyFileNames);
  ~TAudioObject() override;

  // ---- framework document hooks ----
  // Stops playback; when the document was not playing, plays it from the cursor. True.
  virtual bool TogglePlayback();
  virtual void StopPlaying();
  virtual bool IsBeingPlayed() const;
  virtual bool IsPlayable() const { return true; }
  virtual bool IsBeingProcessed() const { return m_processingCount.load() != 0; }
  using TDocument::SaveToFile;
  virtual bool SaveToFile() { return true; }

  // ---- audio document operations ----
  // For an audio file: the edit channels hold the first (false) or second (true) channel and a
  // selection exists.
  virtual bool IsChannelSelected(bool secondChannel) const;
  virtual bool IsSelectionOnBothChannels() const;
  virtual bool HasView() const;
  // The pattern's rate, signed bit count and channel count, each announced when it changed.
  virtual void ApplySamplePattern(TSamplePattern const& pattern);
  virtual bool GetViewTimeRulerFormat(TTimeRulerFormat& format) const;
  // 0 audio file, 1 montage.
  virtual int IsMontageDocument() const { return 0; }
  // The collector a render job reads a montage through for the frames first..last (queue thread);
  // frameTotal receives its range setting's result. Null for documents that build none.
  virtual TSampleCollector* CreateRenderCollector(TRenderingOpcodes& job, frame_t first, frame_t last,
                                                  int64_t* frameTotal)
  {
    (void)job, (void)first, (void)last, (void)frameTotal;
    return nullptr;
  }
  // The output format the document keeps for its renders (a montage's own), else null; and the
  // resolution its renders take when nothing else decides (a montage's are 32-bit float).
  TAudioFileFormatConfig const* GetOwnOutputFormat() const override { return nullptr; }
  int32_t GetDefaultRenderResolution() const override { return GetSignedBitCount(); }
  TSamplePattern const& GetClientPattern() const override { return *this; }
  QObject* GetClientObject() override { return this; }
  virtual frame_t SnapPosition(frame_t position, uint64_t channels, bool isStart) const;
  // "MoveCursor": the first view moves the cursor (direction by the value's sign, the value's size).
  virtual void OnRemoteCommand(QByteArray const& command, int mode, double value);
  // "GotoPrevAnchor", "GotoNextAnchor", "CursorForwards", "CursorBackwards".
  virtual void OnRemoteTrigger(QByteArray const& command, double value);
  // The value fed back to a remote device for the parameter (name, index); -1 for none.
  virtual double GetRemoteValue(QByteArray const& command, int index = 0) const;
  // The document as the proxy of the remote-control parameters of handler kind 3: steps go to
  // OnRemoteCommand, values to OnRemoteTrigger, feedback comes from GetRemoteValue.
  void OnParameterStep(TControllableParameter* parameter, int modifier, double step) override;
  void OnParameterValue(TControllableParameter* parameter, double value) override;
  double GetParameterValue(TControllableParameter* parameter) override;
  virtual uint64_t GetChannelMask() const { return m_channelMask; }
  // Redraw hints of the views: 1004 with twice, else 1003 (audio files).
  virtual void RepaintViews(bool twice);
  // The playback range mark of the views: 1005 with the positions, 1006 when start is negative.
  virtual void ShowPlaybackPosition(frame_t start, frame_t end);
  // True when no process runs; otherwise false, with warn after "This file is already being
  // processed.".
  virtual bool CanStartProcessing(bool warn);
  // 0 becomes 1: true; any other value stays: false.
  virtual bool TryLockProcessing();
  // Stores 0; the previous value.
  virtual int UnlockProcessing();
  virtual void ClearSelection(bool repaint, BUserAction userAction);
  virtual void ExtendSelectionFrom(frame_t position);
  virtual void ExtendSelectionTo(frame_t position);
  virtual void OnAudioChanged() {}
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;
  virtual void CloseIfPreviewOnly(bool keep);
  // The play operation: play type (0 from the cursor, 4 from start, 6 the range of the length from
  // start, 12 a hidden pass...), start (-1 none), length, the view that asks. 0: nothing played.
  virtual int PlayDocument(int type, frame_t start = -1, frame_t length = 0, QObject* view = nullptr);
  virtual int PlayRegion(TPlayRegion* region);
  // Where the cursor goes when playback of the document stops (cursorAfterStop, lastPlayStart).
  virtual void DoAfterStopCommand(frame_t start, frame_t stop, bool cancelled, bool scrollToPending,
                                  bool goToStopUnlessNearEnd, bool backToStart);
  virtual bool MovePlayingPosition(frame_t position);
  virtual void RevealPosition(frame_t position, int side);
  virtual TMarkerSequence* GetMarkers() { return nullptr; }
  virtual TMarkerSequence* GetRegionMarkers() { return nullptr; }
  virtual TFileName GetSourceFileName() const { return GetFileName(0); }
  // What the document adds to a text-variable context; the base adds nothing.
  virtual void FillVariableContext(TDocumentVariableContext& /*context*/) const {}
  virtual void SetCursor(frame_t position, BUserAction userIntent);
  virtual TAbstractMedia* GetMedia() { return nullptr; }
  virtual QString FormatPosition(frame_t position) const;
  virtual frame_t GetLengthWithMargin() const { return GetLength(); }
  virtual frame_t GetLength() const { return 0; }
  // Where the transport's anchors end: the length; for a montage at least its last marker.
  virtual frame_t GetEnd() const;
  // A marker made by hand (the document's own rules decide where it goes); null when none was made.
  virtual TMarker* CreateMarker(int type, QString const& name, frame_t position)
  {
    (void)type, (void)name, (void)position;
    return nullptr;
  }
  // A start and an end marker around the selection in one undo step; false when none was made.
  virtual bool CreateMarkerPair(int startType, int endType, QString const& startName, QString const& endName,
                                bool showMessages)
  {
    (void)startType, (void)endType, (void)startName, (void)endName, (void)showMessages;
    return false;
  }
  // The given region (else the document's), overridden by the transport's play settings when the
  // document's first view is an editor view and the transport has settings.
  virtual void GetPlayRegion(TPlayRegion& out, TPlayRegion const* given) const;
  // The play region of the play types every document plays alike: 4 from start, 5 the selection, 6
  // and 9 (looped) length frames from start, 8 the selection or from the cursor with the transport's
  // loop; any other type plays the region from the given start, else resumes where the last play
  // started unless the user moved the cursor.
  void SetPlayTypeRegion(int type, frame_t givenStart, frame_t start, frame_t length, frame_t documentLength,
                         TPlayRegion& r);

  // ---- processing counter (atomic) ----
  void BeginProcessing() override { m_processingCount.fetch_add(1); }
  // Never below 0.
  void EndProcessing() override;
  void SetProcessingCount(int count) { m_processingCount.store(count); }
  int GetProcessingCount() const { return m_processingCount.load(); }

  // ---- cursor and selection ----
  std::pair<frame_t, frame_t> GetSelection() const { return {m_selectionStart, m_selectionEnd}; }
  frame_t GetSelectionStart() const { return m_selectionStart; }
  frame_t GetSelectionEnd() const { return m_selectionEnd; }
  bool HasSelection() const { return m_selectionEnd >= m_selectionStart; }
  frame_t GetSelectionLength() const;
  bool IsCursorAtSelectionStart() const { return HasSelection() && m_editCursor == m_selectionStart; }
  bool IsCursorAtSelectionEnd() const { return HasSelection() && m_editCursor == m_selectionEnd + 1; }
  bool IsCursorAtSelectionEdge() const { return IsCursorAtSelectionStart() || IsCursorAtSelectionEnd(); }
  bool IsWholeDocumentSelected() const;
  // The edit cursor (frames).
  frame_t GetCursorPosition() const { return m_editCursor; }
  void SetCursorPosition(frame_t position) { m_editCursor = position; }
  // Where a marker chosen from the insert menu of the marker line lands while that menu is open; -1
  // otherwise (markers then go to the cursor).
  void SetPendingMarkerPosition(frame_t position) { m_pendingMarkerPosition = position; }
  // Where a new marker goes: the pending position when one is set, else the playback position while
  // the document plays (unless the user moved the cursor meanwhile), else the edit cursor.
  frame_t GetNewMarkerPosition() const;
  // The playback position while the document plays (unless the user moved the cursor and
  // respectUserCursor is set), else the edit cursor.
  virtual frame_t GetCurrentPosition(bool* playing = nullptr, bool respectUserCursor = false) const;
  // An object that plays other documents as media follows their new content (a montage fits the
  // clips that play a whole file to its new length) and tells whether it changed; others do nothing.
  virtual bool RefreshMediaFilesOf(std::vector<TDocument*> const&) { return false; }
  // Inserts the placement's document as a clip of this document at the placement's position and
  // track; false when nothing was inserted (every document but a montage).
  virtual bool InsertClipAtPlacement(TClipPlacement const&) { return false; }
  frame_t GetShownPosition() const;
  bool IsCursorMovedByUser() const { return (m_flags & CursorMovedByUser) != 0; }
  void SetCursorMovedByUser(bool moved);
  void SetPlayStartCursor(frame_t position) { m_playStartCursor = position; }
  std::pair<frame_t, frame_t> GetPreviousSelection() const
  {
    return {m_previousSelectionStart, m_previousSelectionEnd};
  }
  int GetPreviewOnly() const { return m_previewOnly; }
  void SetPreviewOnly(int previewOnly) { m_previewOnly = previewOnly; }
  // Where the main workspace resumes playback (-1: none).
  frame_t GetResumePosition() const { return m_resumePosition; }
  void SetResumePosition(frame_t position) { m_resumePosition = position; }
  void ClearResumePosition() { m_resumePosition = -1; }
  void SetRestartPosition(frame_t position) { m_resumePosition = position; }
  void SetPlayRegion(TPlayRegion const& region) { m_playRegion = region; }
  // Under the section: "sr" the selection as one pair, "ca" the cursor. A missing section changes
  // nothing; a missing "ca" gives 0.
  void SaveCursorAndSelection(TTaggedOutputStream& stream, char const* section, int index) const;
  void LoadCursorAndSelection(TTaggedInputStream& stream, char const* section, int index);

  // ---- navigation ----
  TMarker* GotoPreviousMarker(uint32_t typeMask);
  TMarker* GotoNextMarker(uint32_t typeMask);
  // The selection, else the marker range around the cursor; (0, -1) for none (the whole document
  // counts as none). Option bits 2 pre-roll, 4 post-roll.
  static std::pair<frame_t, frame_t> GetPlayRangeAroundCursor(TAudioObject const& document, int options);
  static void ApplyPreAndPostRoll(TAudioObject const& document, std::pair<frame_t, frame_t>& range,
                                  int options);
  bool UpdatePlayingRegion();
  // "This operation is not possible because "%1" is already being edited."
  // "... is already being edited." with the title (options 5).
  void ShowAlreadyBeingEdited() const;
  // The title with options (1 with extension, 2 decorations, 4 the modified star); the framework's
  // plain title unless the kind has its own.
  using TDocument::GetTitle;
  virtual QString GetTitle(int options) const
  {
    Q_UNUSED(options);
    return TDocument::GetTitle();
  }

  // ---- Master Section ----
  bool GetUseMasterSection() const { return m_useMasterSection; }
  // When the value changes: stores it, emits SignalUseMasterSection and, while the document plays,
  // asks the application to stop and play again ("_StopThenPlayAgain"). True when it changed.
  bool SetUseMasterSection(bool use);

  // A temporary copy of a document that a render job works on; deleted when the job ends.
  bool IsRenderCopy() const { return m_isRenderCopy; }
  void SetRenderCopy(bool renderCopy) { m_isRenderCopy = renderCopy; }

  TEventPublisher& GetPublisher() { return m_publisher; }

  // The first view as a TAudioObjectWidget, or null; the view layer installs the cast.
  TAudioObjectWidget* GetMainWidget() const;
  using TMainWidgetCast = TAudioObjectWidget* (*)(QObject* view);
  static void SetMainWidgetCast(TMainWidgetCast cast);

  // The framework's hint to every view (TDocument::NotifyViews), also as SignalViewNotification.
  void NotifyViews(int hint, frame_t value = 0, frame_t secondValue = 0, QObject* skipView = nullptr);
  // The hints of RepaintViews: 1003 shown, 1004 not shown.
  void NotifyPlayingState(bool shown) { RepaintViews(!shown); }
  void NotifyPlaybackPosition(frame_t position, frame_t secondValue)
  {
    ShowPlaybackPosition(position, secondValue);
  }

signals:
  void SignalUseMasterSection();
  void SignalNewSize();
  void SignalUpdatedSelectedRange(TAudioObject const* document, BUserAction userAction);
  void SignalNewCursorPosition(TAudioObject const* document, BUserAction userIntent);
  void SignalPossibleStyleSwitch();
  void SignalUpdatedSampleRate();
  void SignalUpdatedBitFormat();
  void SignalUpdatedChannels();
  void SignalMarkerUpdate();
  // Every view hint, as NotifyViews sent it.
  void SignalViewNotification(int hint, frame_t value, frame_t secondValue);

public slots:
  void _ToggleUseMasterSection();

protected:
  static constexpr uint8_t CursorMovedByUser = 0x02;

  frame_t m_editCursor = 0;
  frame_t m_playStartCursor = 0;
  frame_t m_displayPosition = -1;
  frame_t m_selectionStart = -1;
  frame_t m_selectionEnd = -2;
  frame_t m_pendingMarkerPosition = -1;
  bool m_useMasterSection = true;
  TEventPublisher m_publisher;
  frame_t m_lastPlayStart = -1;
  uint8_t m_flags = 0;
  int m_previewOnly = 0;
  std::atomic<int> m_processingCount{0};
  frame_t m_previousSelectionStart = -1;
  frame_t m_previousSelectionEnd = -2;
  frame_t m_resumePosition = -1;
  frame_t m_cursorAfterStop = 0;
  TPlayRegion m_playRegion;

private:
  bool m_isRenderCopy = false;
};

// Under the list's mutex: the document is alive; any thread.
bool IsExistingAudioObject(TAudioObject const* document);

// The audio file document whose views the application follows during playback (kept by the
// application); null when there is none.
extern QPointer<TAudioObject> g_followedDocument;

// The document whose meta-data is being edited (the encoder dialogs' text variables read it), set for
// a scope; the previous one comes back at its end.
extern QPointer<TAudioObject> g_metaDataDocument;
class TScopedMetaDataDocument
{
public:
  explicit TScopedMetaDataDocument(TAudioObject* document);
  ~TScopedMetaDataDocument();
  TScopedMetaDataDocument(TScopedMetaDataDocument const&) = delete;
  TScopedMetaDataDocument& operator=(TScopedMetaDataDocument const&) = delete;

private:
  QPointer<TAudioObject> m_previous;
};

// The memorized position (0 at 44100 Hz) and range (0..-1 at rate 0) that the time entries offer,
// converted to the rate; the range only when it exists.
std::pair<frame_t, frame_t> GetMemorizedPosition(int rate);
bool HasMemorizedRange();
std::pair<frame_t, frame_t> GetMemorizedRange(int rate);

// Holds the processing counter up for the scope; puts 0 back when the counter went below 0.
class TProcessingGuard
{
public:
  explicit TProcessingGuard(TAudioObject* document);
  ~TProcessingGuard();
  TProcessingGuard(TProcessingGuard const&) = delete;
  TProcessingGuard& operator=(TProcessingGuard const&) = delete;

private:
  TAudioObject* m_document;
};

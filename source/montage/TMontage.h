// TMontage: the audio montage document: tracks and clips cut from audio files, on TAudioObject. Main
// thread only. The clips are a least list the montage owns, with a focused one and a selection; the
// tracks a list by value whose positions are their indexes. Its notifications go out under the publisher name
// "AudioMontage".
#pragma once

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TEventPublisher.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/base/FrameTypes.h"
#include "source/markers/TMontageMarkerSequence.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/MontageModels.h"
#include "source/montage/MontageWindowMemento.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontageSnapshot.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IMontageWindow;
class IMontageRenderMeasuring;
class QWidget;
class TAbstractMedia;
class TAudioFile;
class TClip;
class TClipPlacement;
class TClipResizeEntry;
class TDocFactory;
class TDocument;
struct TBlockReorder;
struct TClipGain;
struct TClipPosition;
struct TManualFades;
struct TRemoteParameter;
struct TNudgeStep;
class TFileNameList;
class TFilePlacement;
class TMediaFileEntry;
class TMediaReference;
class TWave;
class TMontageStreamer;
class TRenderSettings;
struct TMontageFileContext;
class TTaggedInputStream;
class TTaggedOutputStream;

class TMontage : public TAudioObject, public TEventPublisher
{
  Q_OBJECT

public:
  // A montage for a file to be read: the default sample format, no track, the history "Audio Montage".
  explicit TMontage(TDocManager* manager = nullptr);
  // A new montage of the sample format: 16-bit PCM, the mode as "mmo", the history "AudioMontage"
  // and one track, mono for a one-channel pattern, else stereo.
  TMontage(TSamplePattern const& pattern, int mode, QString const& title, TDocManager* manager = nullptr);
  // A copy of the source's format, tracks, notes and options in the source's document manager, with
  // a new uid and the source's uid as its source uid; no clips and no media files (the caller copies
  // the content). Without an owning document (null) it starts changed.
  TMontage(TMontage const& source, TDocument* owner);
  TMontage(TMontage const&) = delete;
  TMontage& operator=(TMontage const&) = delete;
  ~TMontage() override;

  // ---- identity and options ----
  // The per-montage options, with their starting values; the stored keys are noted.
  struct TOptions
  {
    int32_t m_magnetMask = -2;       // "Umg"
    float m_verticalZoom = 1.0f;     // "vzo"
    int32_t m_dfm = 2000;            // "dfm": the gap before a clip appended at the end, in ms
    int32_t m_cag = 0;               // "cag"
    bool m_ssc = false;              // "ssc"
    bool m_sov = false;              // "sov"
    bool m_lre = true;               // "lre"
    bool m_ctr = true;               // "ctr"
    bool m_mwe = true;               // "mwe"
    uint8_t m_autoCreateFades = 255; // 0 off, 1 on, 255 the global option
    bool m_avz = true;               // "avz"
    bool m_gel = false;              // "gel"
    bool m_snapToMagnets = true;     // "gsn"
    bool m_ant = true;               // "ant"
    bool m_allPluginsBypassed = false;
    int32_t m_editMode = 1; // "ntg"
    int32_t m_remoteEditTarget = 0;
    bool m_ecd = false; // "ecd"
    // A cue-sheet render that starts at the first clip counts its CD frames from the grid step
    // before it (the job's CD offset) rather than from the clip (its CD start).
    bool m_cdOffset = true;
    bool m_renderCheck = true;
    bool m_prr = false;   // "prr"
    int32_t m_prt = 2000; // "prt"
    int32_t m_lht = 0;    // "lht"
    bool m_prs = true;    // "prs"
    bool m_drm = true;    // "drm"
    bool m_asm = false;   // "asm"
    bool m_ir = false;    // "ir"
    bool m_atm = false;   // "atm"
    bool m_fma = true;    // "fma"
    bool m_imt = false;   // "imt"
    int32_t m_tpl = 3000; // "tpl"
    bool m_rop = false;   // "rop"
    bool m_rod = true;    // "rod"
    bool m_phm = true;    // "phm"
    // The smallest int32: the global option "autoCrossfadeMode".
    int32_t m_autoCrossfadeMode = -2147483647 - 1;
    // "psr" is the waveform-snap search range; "taa", "upa", "lpa" and "baa" are the tools of a
    // clip's upper band, upper body, lower body and lower band (the track area's tool numbers).
    int32_t m_psr = 20, m_ilm = 0, m_taa = 2, m_upa = 1, m_lpa = 1, m_baa = 1, m_uea = 5, m_lea = 5;
    // Per band in that order: within 4 pixels of the edit cursor the band splits the clip. Not stored.
    bool m_splitNearCursor[4] = {false, false, false, false};
    int32_t m_czo = 1;       // "czo"
    bool m_stg = false;      // "stg"
    int32_t m_vet = 0x20002; // "vet"
    int32_t m_ves = -1;      // "ves"
    // Fade lengths in ms ("dfd", "xfd", "dfu", "xfu"), frames at ms x rate / 1000.
    int32_t m_defaultFadeInTime = 20, m_defaultCrossfadeInTime = 20, m_defaultFadeOutTime = 20,
            m_defaultCrossfadeOutTime = 20;
    int32_t m_fadeEditMode = 4;
    QString m_newFilesFolder = "Data";                                        // "ip3"
    bool m_sez = false;                                                       // "sez"
    bool m_lockFadeIn = false, m_lockFadeOut = false, m_lockEnvelope = false; // "Fil", "Fol", "Elk"
    int32_t m_gpm = 0;                                                        // "gpm"
  };
  TOptions const& GetOptions() const { return m_options; }
  TOptions& GetOptions() { return m_options; }
  // Under the document mutex: every option to its starting value, the time ruler format the default
  // montage one at the montage rate.
  void ResetOptions();
  // The options, the time ruler format and the render format of the source; the source's uid
  // becomes the source uid.
  void CopyOptions(TMontage const& source);
  // A braced uid, new for each montage.
  QString const& GetUid() const { return m_uid; }
  QString const& GetNotes() const { return m_notes; }
  void SetNotes(QString const& notes) { m_notes = notes; }
  TTimeRulerFormat const& GetTimeRulerFormatRecord() const { return m_timeRulerFormat; }
  TTimeRulerFormat& GetTimeRulerFormatRecord() { return m_timeRulerFormat; }
  // "uaf" and the render format's sub-section "paf"; reading without "paf" keeps the format held.
  void WriteRenderFormatState(TTaggedOutputStream& stream) const;
  void RestoreRenderFormatState(TTaggedInputStream& stream);

  // The audio files of the open audio documents that clips play, in uid order (marks the entries in use).
  QList<TAudioFile*> GetReferencedAudioFiles();

  int IsMontageDocument() const override { return 1; }
  TAudioFileFormatConfig const* GetOwnOutputFormat() const override;
  int32_t GetDefaultRenderResolution() const override { return -32; }
  // The montage's own render format ("paf"), with the meta-data its renders take; "uaf" tells
  // whether renders use it.
  TAudioFileFormatConfig& GetRenderFormat() { return m_renderFormat; }
  TAudioFileFormatConfig const& GetRenderFormat() const { return m_renderFormat; }
  void SetRenderFormatUsed(bool used) { m_useRenderFormat = used; }

  // Takes the clip, appends it and gives it this montage and, when it has none, the next clip id; until
  // tracks are inserted by their own operations, the track list grows to hold the clip's track.
  TClip* AddClip(std::unique_ptr<TClip> clip);
  // In the order added, every track and media type.
  std::vector<TClip*> GetClips() const;
  // Takes the clip out of the list and hands it to the caller (an operation keeps it for undo);
  // null when the montage does not hold it.
  std::unique_ptr<TClip> RemoveClip(TClip* clip, bool withMarkers, bool notify);

  // ---- lengths and cursor ----
  // The end position + 1.
  frame_t GetLength() const override { return m_endPosition + 1; }
  // What views scroll over and what bounds the cursor: the largest end ever reached plus a tenth,
  // the margin kept between 60 s and 240 s, and never less than 60 s.
  frame_t GetLengthWithMargin() const override;
  // 0 .. length with margin + 300 s; event 13 with the by-user flag when the cursor moved.
  void SetCursor(frame_t position, BUserAction userIntent) override;
  // The last frame of any clip plus its gap (0 without clips); the largest one reached is kept.
  // Refreshes the clip spans too: whoever moves, resizes or re-tracks a listed clip calls this
  // (or RefreshClipSpans) before the next range query.
  void UpdateEndPosition();
  // Takes every listed clip's start, end, track and media type into the compact copy the range
  // queries scan, so that they need not touch each clip. Under the document mutex.
  void RefreshClipSpans();
  frame_t GetEndPosition() const { return m_endPosition; }

  // ---- time selection ----
  // The time selection is not empty and the track holds it (its selected channels are not 0).
  bool HasTimeSelectionOnTrack(int track) const;
  // The time selection is not empty and the focused track is a stereo one (mask 3).
  bool IsStereoTimeSelection() const;
  // A non-empty selection is remembered as the previous one, every track's mark cleared, the
  // selection set to 1 .. 0; event 26 with the old start and end, then the playback engine hears of it.
  void ClearTimeSelection();
  using TAudioObject::GetSelectionEnd;
  // The selection end when the selection is not empty and ends at or after the position, else the length.
  frame_t GetSelectionEnd(frame_t position) const;
  using TAudioObject::SetCursorPosition;
  // SetCursor for the views; with movePlayback, playback that runs continues from the new cursor.
  // Whether the cursor moved.
  bool SetCursorPosition(frame_t position, bool movePlayback, BUserAction userIntent);
  // ---- undo history ----
  // The montage's own history "Audio Montage"; its hooks reach the montage.
  TChiefOperator& GetHistory() { return m_history; }
  // Record the live change of a slide, a move or a resize as one undoable step; false when nothing
  // changed (no step is recorded). mergeAtOnce merges with the previous step of the same clips.
  bool SlideClipSource(TClip& clip, frame_t oldSourceStart, frame_t newSourceStart,
                       TManualFades const& fadesBefore);
  bool MoveClips(std::vector<TClipPosition> positions, TClip* slidClip, frame_t slidSourceStart,
                 bool mergeAtOnce);
  // The end of a live move: mode 1 merges with the previous step of the same clips.
  bool SubmitClipMove(std::vector<TClipPosition> records, TClip* sourceFixedClip, frame_t savedSourceStart,
                      int mode);
  // Without ripple positions (null) the resize shifted no other clip.
  bool ResizeClips(std::vector<TClipResizeEntry> const& entries,
                   std::vector<TClipPosition> const* ripplePositions, bool resetManualRanges,
                   bool mergeAtOnce, char const* context);
  // The end of a live edge edit: flag 1 merges with the previous step of the same context.
  bool SubmitResizeClip(std::vector<TClipResizeEntry> const& states, std::vector<TClipPosition> const* ripple,
                        bool commitFlag, int flag, char const* context);
  // Around the deletion of operations: the process-wide montage deletion count.
  void BeginOperationDeletion();
  void EndOperationDeletion();
  // After an operation was done, undone or redone: event 3, the titles and the changed status (but
  // inside a multi-step undo or redo), the modification time, then the focused clip check.
  void OnOperationDone(TOperationId const& id);
  // Event 3, the titles and the changed status, then the focused clip check (after a multi-step undo
  // or redo).
  void OnHistoryChanged();
  // A focused clip that left the list gives way to the last clicked clip (with refocus) or to none,
  // and then event 55 goes out.
  void ValidateFocusedClip(bool refocus);
  void SetLastClickedClipUid(int32_t uid) { m_lastClickedClipUid = uid; }
  // The focused clip, null when none. With refresh, a focused clip that does not hold the current
  // position gives way, without a notification, to the first audio clip holding it on the focused
  // track (any track when none is focused).
  TClip* GetFocusedClip(bool refresh) const;
  // The clips in list order that reach into start..end (ending at or after start, starting at or
  // before end and the montage end); track and media type -1 take all. Filter 4 keeps audible clips,
  // 1 those of the current streaming pass, 8 selected ones. startInside takes pictures and texts only
  // when they start in the range; withExtras counts each clip's gap and a negative cue point.
  void GetClipsInRange(std::vector<TClip*>& out, frame_t start, frame_t end, int track, int filter,
                       int mediaType, bool startInside, bool withExtras) const;
  // The first selected clip in list order, cached until the selection or the list changes.
  TClip* GetFirstSelectedClip();
  // ---- the content stream "am" (MontageContent.cpp) ----
  // Every key of the section in its fixed order; the media entries that no clip plays are left out.
  void WriteContent(TTaggedOutputStream& stream, TMontageFileContext const& context, char const* tag);
  // False, with nothing changed, when the section is absent. Under the document mutex; a track or
  // clip index out of range is repaired.
  bool ReadContent(TTaggedInputStream& stream, TMontageFileContext& context, char const* tag);
  // The plug-in load context of the content read in progress, for the readers of the clips and
  // tracks; none outside ReadContent.
  TMontageLoadContext* GetPluginLoadContext() const { return m_pluginLoadContext; }

  // ---- adding audio files as clips (MontageFileInsertion.cpp) ----
  // Opens the files (all of one extension) as audio file documents and makes them clips on the track
  // (negative: the focused one) at the position (negative: after the montage end and its gap); files
  // that do not fit, cannot be opened or are this montage's own file are listed to the user as not
  // inserted. noAutoFades makes the clips without automatic fades. Whether clips were inserted.
  // Deferred, the call waits in the one pending record (replacing an earlier one) for _AddFilesAt,
  // called after the current event; it answers true at once.
  bool AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode,
                  bool addGap = false, bool noAutoFades = false, bool deferred = false);
  // The window's "insert files" command: the user chooses audio files (montage files with
  // montageFiles) for the track (negative: the focused one) and they are added at the position. Nothing
  // is asked for a missing track or one that takes no audio.
  void AskAndAddFiles(QObject* view, frame_t position, int track, bool montageFiles);
  // The file question of AskAndAddFiles, installed by the user interface; without one nothing is
  // asked. With open the chosen files are opened as hidden documents and go to opened, else only their
  // names go to names; several files may be chosen. False when the user cancelled.
  using TAddFilesQuestion = std::function<bool(QObject* parent, TDocFactory& factory, QString const& caption,
                                               bool open, QStringList& names, QList<TDocument*>& opened)>;
  static void SetAddFilesQuestion(TAddFilesQuestion question);
  // Audio documents the user opened for the montage (a file dialog's choice) become clips at the
  // position on the track (negative: the focused one) with the montage's ripple mode; those that do
  // not fit are listed to the user. A document nothing else uses (no view, no other montage) joins the
  // recent files, and goes again when it gave no clip. Whether clips were inserted.
  bool AddOpenedFiles(frame_t position, int track, QList<TWave*> const& documents);
  // One clip per document (per channel onto a mid/side pair), one after another on the track, or one
  // track per document for a track kind of 2 or more (tracks made as needed, one undo step); the name
  // map (may be null) names clips by file, the positions (may be null) start each group of documents.
  // Channel part 1 takes the left channel alone, 2 the right one. The documents that do not fit are
  // listed to the user and left to the caller. Whether clips were inserted.
  bool InsertAudioDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
                            std::vector<frame_t> const* positions, frame_t position, int track,
                            int rippleMode, bool addGap, int trackKind, int channelPart);
  // The same, adding the names of the documents that do not fit to the refused list instead.
  bool InsertAudioDocuments(QList<TWave*> const& documents, QHash<QString, QString> const* nameMap,
                            std::vector<frame_t> const* positions, frame_t position, int track,
                            int rippleMode, bool addGap, int trackKind, int channelPart,
                            QStringList& refused);
  // The audio file documents among the picked ones, one clip each from the position on the track with
  // the montage's ripple mode (one undo step); other documents are left out. Whether clips were
  // inserted.
  bool InsertDocumentsAt(QList<TDocument*> const& documents, frame_t position, int track);
  // Every clip of the montage, to tell the clips a call added.
  std::vector<TClip*> CollectClipSet() const { return GetClips(); }
  // The first track of the mid/side pair (roles 4 and 5 in a row) the track belongs to; -1 when none.
  int FindMidSidePair(int track) const;
  // The audio file documents of the files, in order: those that cannot be opened and this montage's
  // own file go to the refused names. The documents open before count as already open
  // (TDocManager::MarkDocumentsAsAlreadyOpen).
  QList<TWave*> OpenAudioDocuments(QStringList const& names, QStringList& refused) const;
  // The documents that were not already open and that no clip plays are deleted.
  static void CloseUnusedFiles(QList<TWave*> const& documents);
  // The list of the files not inserted, when there is one.
  static void WarnNotInserted(QStringList const& refused);

  int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
  // The name is one the montage gives new tracks ("Track %1" for 1 to the number of tracks).
  bool HasGeneratedTrackName(QString const& name) const;
  // Null outside 0 .. track count - 1.
  TAudioTrack* GetTrack(int index);
  TAudioTrack const* GetTrack(int index) const;
  int GetFocusedTrack() const { return m_focusedTrack; }
  // Focuses the track, limited to 0 .. track count - 1 (0 without tracks); with notify, event 56
  // goes out with the value 1 when the focus changed (else 0) and the index as its number.
  void SetFocusedTrack(int track, bool notify);
  // The ripple mode of edits: 0 nothing moves, 1 the clips behind an edit on its tracks, 2 on every
  // track.
  int GetRippleMode() const { return m_rippleMode; }

  // Set by the first run of _InstantiateEffects, never cleared.
  bool AreEffectsInstantiated() const { return m_effectsInstantiated; }

  // Events of the clips' media ("AbstractMedia"): 0 goes on as event 24, 1 (a new file name)
  // renames the clips named after the old title; then the audio object's handling.
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // Not while the montage is being processed (its files are in use).
  bool IsRenamable() const override;
  // A new rate: the pattern takes it, the montage is marked changed and its subscribers get event
  // 72. Not undoable; nothing for the current rate.
  void SetSampleRate(int rate);
  // The mode value "mmo" (0 the default).
  int GetMediaMode() const { return m_mediaMode; }
  void SetMediaMode(int mode) { m_mediaMode = mode; }

  // The main window hears every notification of the montage that is the active document: the
  // montage subscribes it when its actions connect and lets it go when they disconnect. A new
  // subscriber (null when the main window goes) first lets go of every montage still connected.
  // With the subscriber comes what the main window does when the actions connect (attach) and
  // disconnect (detach, with the view that was active or null).
  struct TWorkspaceAttachment
  {
    std::function<void(TMontage& montage)> attach;
    std::function<void(TMontage& montage, QObject* view)> detach;
  };
  static void SetWorkspaceSubscriber(TEventSubscriber* subscriber, TWorkspaceAttachment attachment = {});
  void ConnectActions() override;
  void DisconnectActions(QObject* firstView) override;

  // ---- clip selection ----
  // The montage's own publisher ("AudioMontage"), not the audio object's.
  TEventPublisher& GetPublisher() { return *this; }
  // 0 finds none, even when a clip has the uid 0.
  TClip* FindClipById(int32_t uid) const;
  // Selects, toggles or extends the selection to the clip (null: deselects every clip); without a
  // flag, a click on a selected clip changes nothing. The out list (may be null) receives the clip
  // first, then the other selected clips in list order. Events 34 per changed clip, then 33 once.
  void SelectClip(TClip* clip, bool reselect, bool toggle, bool extend, std::vector<TClip*>* out = nullptr);
  void DeselectAllClips();
  // The clips on the track (none when negative) and those playing the media (none for 0) drop their
  // own colour and follow the track's and the conditions' again; whether any clip changed.
  bool RefreshClipColors(int track, int32_t mediaUid);
  // Keeps each clip's selection to compare with later; with deselect, then deselects every clip.
  void SaveSelectionState(bool deselect);
  // Whether any clip but the one to skip differs from its kept selection; with notify, event 34 for
  // each (leaving out the originator) and then event 33 once.
  bool NotifySelectionChanges(bool notify, TEventSubscriber* originator, TClip const* skip);
  // The selected clips of the media type (-1 all, 0 audio); the counts of -1 and 0 are kept up to date
  // by each clip's selection change once counted.
  int CountSelectedClips(int mediaType);
  // With audibleOnly, only a selected clip that is not muted counts.
  bool HasSelectedClips(bool audibleOnly);
  // Replaces the list with the selected clips of the media type (-1 all), in list order.
  void GetSelectedClips(std::vector<TClip*>& out, int mediaType) const;
  // The given clip first (when given), then the other selected clips in list order.
  std::vector<int32_t> GetSelectedClipIds(TClip const* first) const;
  std::vector<TClip*> GetSelectedClipList(TClip* first) const;
  // The smallest start and largest end of the selected (audible) clips; none: 0 .. -1 and false.
  bool GetSelectedClipsRange(TFrameRange& range, bool audibleOnly) const;
  // Exactly the clips of these uids become selected (0 entries are skipped).
  void SelectClipsById(std::vector<int32_t> const& uids);
  // Selects the clips of the tracks first..last that overlap start..end. Mode 1 deselects every clip
  // first, mode 2 starts from the selection kept in each clip's m_groupMark, others keep it.
  void SelectClipsInBox(int firstTrack, int lastTrack, frame_t start, frame_t end, int mode);

  // ---- media file list ----
  // For each audio file document of the list, the entry playing it follows its new length; the
  // montage is marked changed when clips were fitted. Whether clips were fitted.
  bool AdaptClipsToOpenAudioFiles(std::vector<TDocument*> const& documents);
  // An audio file document the montage opened itself (it was not open before): when the montage
  // goes, the document closes too unless something else uses or shows it.
  void NoteOpenedAudioDocument(TDocument* document) const;
  bool RefreshMediaFilesOf(std::vector<TDocument*> const& documents) override
  {
    return AdaptClipsToOpenAudioFiles(documents);
  }
  // Under the document mutex: with adapt, the audio clips of the entry that play their whole source
  // get the media's new length (the entry's recorded length, else a clip's m_wholeMedia, tells them);
  // with notify, event 24, 77 for each clip of the entry, then 23. Whether clips were fitted.
  bool OnMediaFileChanged(TMediaFileEntry& entry, bool adapt, bool notify);
  // One counted entry per distinct file, sorted by uid; the streamer reads it under the document mutex.
  std::vector<TMediaFileEntry*> GetMediaFiles() const;
  // The uid of the entry of the same file, one user more; else a new entry with one user. A
  // reference without source gets 0 and adds nothing.
  int32_t AddMediaFile(TMediaReference const& reference);
  // Gives a reference with a source the uid of its entry.
  void RegisterMediaReference(TMediaReference& reference);
  // One user more of the entry of the uid (0 and -1 find none); the media is told.
  TMediaFileEntry* FindMediaFileByUid(int32_t uid);
  // One user less; the last user's release removes the entry. An unknown uid does nothing.
  void ReleaseMediaFile(int32_t uid, bool keepFile);
  TMediaFileEntry* FindMediaFile(TMediaReference const& reference) const;
  // Later entries of a file an earlier entry has are removed; with record, (removed uid, kept uid)
  // goes to the uid remap that clips read with.
  void MergeDuplicateMediaFiles(bool record);
  // The kept uid of a removed or refused one, else the uid itself.
  int32_t RemapMediaUid(int32_t uid) const;
  void AddMediaUidRemap(int32_t from, int32_t to) { m_mediaUidRemap.emplace_back(from, to); }
  void ClearMediaUidRemap() { m_mediaUidRemap.clear(); }
  // The entry whose media is the audio file document; none for another object.
  TMediaFileEntry* FindMediaFileOfWave(TDocument* document) const;
  // Whether a clip plays the entry.
  bool IsMediaFileUsed(TMediaFileEntry const& entry) const;
  // Marks (m_inUse) the open audio entries that clips play; clears the others.
  void RefreshMediaFileUse();
  // After RefreshMediaFileUse, every marked entry whose media has a file: its names (and second
  // names) for the backup; unsaved (may be null) is set when such a media has no file or unsaved changes.
  void CollectBackupMediaFiles(TFileNameList& files, bool* unsaved);
  // The names of the reference's file for this montage (a placeholder in its new-files folder).
  void ResolveMediaFile(TMediaReference const& reference, int mode, TFileName* name, TFileName* secondName,
                        TFileName const* montageFileName, QString* compact) const;
  QString GetMediaTitle(TMediaReference const& reference, int flags) const;
  // On a list sorted by uid (saving runs it on a copy): the entries that clips play with an open
  // media, or with a file record that is a placeholder or an existing file, are marked in use; a clip
  // whose entry is missing or unusable loses its media uid; the entries not in use are removed.
  void UpdateMediaFileUse(std::vector<std::unique_ptr<TMediaFileEntry>>& list);
  // UpdateMediaFileUse under the document mutex, for a list the streamer may read (the montage's own).
  void UpdateMediaFileUseLocked(std::vector<std::unique_ptr<TMediaFileEntry>>& list);
  // The same on the montage's own list, under the document mutex: the clips of a missing file lose
  // their media, then the entries no clip plays go.
  void PurgeUnusedMediaFiles();

  // ---- clip lookups, selection and focus (TMontageClips.cpp) ----
  // The first clip in list order of the media type (-1 any) and track (negative any) whose last frame
  // is end.
  TClip* FindClipEndingAt(int mediaType, frame_t end, int track) const;
  // Exactly the clips with mark bit 3 (new or copied clips) become selected; events 34 and 33.
  void SelectMarkedClips();
  // On the track (negative: every track) also selects the clips starting at or after the position,
  // or ending before it; events 34 and 33.
  void SelectClipsFrom(frame_t position, int track);
  void SelectClipsBefore(frame_t position, int track);
  // Hit tests pass over clips that are not pickable (those being dragged).
  void SetClipsPickable(bool pickable);
  void SetUnselectedClipsPickable();
  // The clip an edit acts on: without a selection the given clip only while acting on an unselected
  // clip is allowed; else the given clip when selected, else the first selected clip.
  TClip* GetClipForAction(TClip* clip);
  void SetActOnUnselectedClip(bool act) { m_actOnUnselectedClip = act; }
  // Focuses a clip of this montage: event 54 with the clip and 1 when the focus changed, else 0. No
  // clip (or another montage's) takes the focus away with event 55. With select, the clip is selected
  // too while "selectClipWhenItBecomesActive" is on (reselecting unless it is in a group).
  void SetFocusedClip(TClip* clip, bool select);
  // Moves the focus without telling anyone (a clip of another montage: none), as the focus checks
  // after history steps and clicks do.
  void SetFocusedClip(TClip* clip);

  // The window that shows the montage (null: none); it outlives the attachment.
  void SetWindow(IMontageWindow* window) { m_window = window; }
  IMontageWindow* GetWindow() const { return m_window; }

  // ---- the montage window (TMontageView) attaching and leaving (MontageViewStates.cpp) ----
  // With a window: it becomes the montage's window and, unless ignoreStored (Control held while it
  // opens), the stored memento is copied into the window's one; the stored memento is dropped either
  // way. With none: the window leaves and the montage keeps a copy of its memento (may be null).
  void AttachView(IMontageWindow* window, TMontageViewDelayedMemento* memento, bool ignoreStored);

  // ---- notifications (TMontageClips.cpp) ----
  // Every subscriber first, then the Qt signal of the event (5, 13, 23, 25, 26, 33, 37 for the
  // focused clip, 44, 54 when the focus moved, 55, 72, 79).
  void SendNotification(int event, long value = 0, double number = 0, void* data = nullptr,
                        TEventSubscriber* excluded = nullptr, int extra = 0) override;
  using TEventPublisher::SendNotification;
  // The main window's signal of a focus change (empty: none): after SignalActiveClip on event 54,
  // before it on event 55.
  static void SetActiveClipChangeRelay(std::function<void()> relay);

  // ---- clip lookups, ripple selection and clip-bound markers (TMontageClipLookups.cpp) ----
  // Media type -1 and track -1 take any; every search walks the clips in list order.
  TClip* FindClipAt(int mediaType, frame_t position, int track, TClip const* except) const;
  // The clip of the preferred uid among those overlapping the range, else the one overlapping most;
  // count (may be null) receives how many overlap.
  TClip* FindClipInRange(int mediaType, TFrameRange const& range, int track, int32_t preferredUid,
                         int* count) const;
  TClip* FindFirstClipStartingAtOrAfter(int mediaType, frame_t position, int track) const;
  TClip* FindLastClipEndingBefore(int mediaType, frame_t position, int track) const;
  // The nearest clip start or end + 1 before (after) the position; -1 when none.
  frame_t FindPreviousClipBoundary(int mediaType, frame_t position) const;
  frame_t FindNextClipBoundary(int mediaType, frame_t position) const;
  // The earlier clip the clip crossfades with: it starts before the clip and ends at or after the
  // clip's start - 1; of several, the one ending first.
  TClip* FindCrossfadePartner(TClip const& clip) const;
  TClip* FindLastClipOnTrack(int track) const;
  // The largest end + 1 of the audible clips, with their plug-in tails when asked; 0 when none.
  frame_t GetEndOfLastClip(bool withTail) const;
  frame_t GetEndWithTails() const { return GetEndOfLastClip(true); }
  // The larger of the length and the last montage marker's position.
  frame_t GetLengthWithMarkers() const;
  bool IsAutoCreateFades() const;
  frame_t GetDfmInSamples() const;
  int32_t GetAutoCrossfadeMode() const;
  // The stored mode as it is, the smallest int32 following the global option; a live edit that
  // needs another mode for its time puts this value back afterwards.
  int32_t GetStoredAutoCrossfadeMode() const { return m_options.m_autoCrossfadeMode; }
  void SetAutoCrossfadeMode(int32_t mode) { m_options.m_autoCrossfadeMode = mode; }
  frame_t GetFadeInFrames(bool crossfade) const;
  frame_t GetFadeOutFrames(bool crossfade) const;
  // Milliseconds of the frames as quotient and remainder.
  frame_t FramesToMs(frame_t frames, frame_t* remainder) const;
  frame_t GetFramesOf20Ms() const { return m_sampleRate / 50; }
  // The source frames an edge edit leaves a clip at least (a fiftieth of a second).
  frame_t GetMinimumClipLength() const { return GetFramesOf20Ms(); }
  // Each clip's m_gapBefore: the silence before it, or minus its smallest overlap with a clip that
  // holds its start; only the clips of its own track count unless allTracks.
  void ComputeClipGaps(bool allTracks);
  // Every clip moved by delta tracks lands on a track of its channel count and media type.
  bool CanMoveClipsByTracks(std::vector<TClip*> const& clips, int delta) const;
  // Groups of touching clips (grouping 0 none, 1 on one track, 2 on any); groups with a fixed clip,
  // a clip off the track (track >= 0) or, with selectedOnly, an unselected clip are dropped.
  std::vector<std::vector<TClip*>> GroupTouchingClips(int grouping, int track, bool selectedOnly) const;
  // The clips reached from the clip through their sibling uids (its link chain).
  std::vector<TClip*> GetLinkedClips(TClip const& clip) const;
  // Adds to the selection what moves along with it (touching groups, ripple, linked clips); how many
  // clips were added. singleTrack (may be null) tells whether the selection lies on one track.
  int ExtendSelectionForMove(int ripple, bool notify, bool* singleTrack);
  // Selects the clip and, with ripple and flag 2, the clips behind it; how many besides the clip, -1
  // for a clip whose media has no length.
  int SelectForRipple(int ripple, TClip& clip, int flags, bool notify, bool* singleTrack,
                      std::vector<TClip*> const* except);
  // Ends a live clip edit: with restore, the clips whose selection it changed get it back; the
  // changed rows are repainted (all of them with notifyAlways).
  void EndLiveClipEdit(bool restore, bool notifyAlways);
  // The positions of the movable (and, when asked, selected) clips in clip list order, with room for
  // at least capacity (and 20); empty when none qualifies. With withFixed, locked and time-locked
  // clips count too (a move that only changes their track).
  std::vector<TClipPosition> MakeMoveRecords(bool selectedOnly, size_t capacity,
                                             bool withFixed = false) const;
  void ClearCrossfadePartners();
  // Every clip's position and source range into the copy a live edit recomputes its steps from.
  void SaveClipPositions();
  void CollectSelectedMarkerIds(std::vector<int32_t>& ids) const;
  // Copies of the source clip's bound markers, with new ids, bound to the new clip.
  static void CopyClipBoundMarkers(TMarkerSequence const& source, TMarkerSequence& destination,
                                   TClip const& sourceClip, TClip& newClip);

  // ---- more clip lookups, the clip list's block reorder and marker transcription (TMontageClipLookups.cpp)
  // ---- Whether a selected clip is a picture or a text.
  bool HasSelectedPictureOrTextClip() const;
  // The first track with a time selection ("sch"), -1 when none.
  int GetTimeSelectionTrack() const;
  // Whether a clip plays the file of the reference.
  bool IsMediaLinkUsed(TMediaReference const& link) const;
  // The position in the montage's time format (with the origin unless told).
  QString FormatTime(frame_t position) const;
  QString FormatTime(frame_t position, bool addOrigin) const;
  // Classifies the clips for dragging the selected block (grown by grouping) next to the target in
  // the clip list, selects every classified clip and keeps their positions and the three distances
  // in the reorder; how many clips it selected (0 when the target lies inside the block).
  int PrepareClipReorder(TClip const& target, frame_t gap, TBlockReorder& reorder);
  // Every clip's move class back to untouched, so that a new move starts from none.
  void ResetClipMoveState();
  // Moves the clips of the reorder by the distance of their class (live; the caller records the move).
  void ApplyBlockReorder(TBlockReorder const& reorder);
  // Binds the markers to the clip an action takes (the focused one); without one the user is told.
  bool AttachMarkersToClip(std::vector<int32_t> const& markerIds, int kind);
  // The markers of the clip's media inside its source range become montage markers bound to its
  // content, as one undo step; interactive tells the user when none was found. Whether any was made.
  bool TranscribeSourceMarkers(TClip& clip, bool interactive, bool keepComments = false);

  // ---- markers (MontageMarkerOperations.cpp) ----
  TMarkerSequence* GetMarkers() override;
  TMontageMarkerSequence& GetMontageMarkers() { return m_markers; }
  TMontageMarkerSequence const& GetMontageMarkers() const { return m_markers; }
  // Undoable: adds the new markers (either may be null; the montage takes them).
  bool AddMarker(TMarker* first, TMarker* second);
  bool MoveMarker(int32_t markerId, frame_t position, bool mergeAtOnce);
  // Binds the markers to the clip with the kind (1 start, 2 end, 3 content); no clip unbinds them.
  bool ChangeMarkerClipReference(std::vector<int32_t> const& markerIds, TClip const* clip, int kind);
  // Puts every bound marker where its clip says (the clip given shifted for content markers);
  // event 14 when one moved and notify. Whether one moved.
  bool UpdateClipBoundMarkers(bool notify, TClip const* clip, frame_t shift);
  // Undoable steps on markers found by id; false when nothing changed (no step is recorded then).
  bool DeleteMarkers(std::vector<int32_t> const& markerIds);
  bool RenameMarker(int32_t markerId, QString const& name);
  void ChangeMarkerType(int32_t markerId, int type);
  // One selected marker, the others deselected, bound by "atm"; a negative position takes the
  // position for new markers. Null when no step was recorded.
  TMarker* CreateMarker(int type, QString const& name, frame_t position) override;
  // Markers at the selection's start and one past its end (CD tracks joining their neighbours as one
  // step "Add CD Track"); false without a selection or when the CD-track rules refuse the range.
  bool CreateMarkerPair(int startType, int endType, QString const& startName, QString const& endName,
                        bool showMessages) override;
  // An unselected marker at the position (a text dropped on the track area), bound by "atm".
  bool InsertMarkerAt(frame_t position, int type, QString const& name);
  // Binds a marker not yet in the list to the clip the automatic rule picks (the preferred clip,
  // else the focused one, is tried first), or leaves it unbound.
  void AutoBindMarker(TMarker& marker, TClip* preferred);
  // Deletes the markers bound to the clip; event 17 with notify. Whether any went.
  bool DeleteClipMarkers(TClip const& clip, bool notify);
  // The frames of one rendering grid step for the grid mode ("mmo"): mode 1 a fixed short grain by
  // rate (40, 80 at 88.2/96 kHz, 160 at 176.4/192 kHz), else one CD frame (588 at 44.1 kHz).
  frame_t GetFrameGrain(int mode) const;
  // A new clip of a montage made from audio files takes the file's markers of its source range,
  // comments kept (TranscribeSourceMarkers; warn tells the user when none was found).
  bool ImportClipMediaMarkers(TClip& clip, bool warn) { return TranscribeSourceMarkers(clip, warn, true); }
  // A playing montage follows a moved loop of that range.
  void UpdatePlaybackRange(frame_t start, frame_t end);
  // The marker of the Markers window's current row (found again by id; null when it left).
  // The marker becomes the nudge target too (SetNudgeTarget (10, false)).
  void SetFocusedMarker(TMarker const* marker);
  TMarker* GetFocusedMarker() const { return m_markers.FindById(m_focusedMarkerId); }

private:
  int32_t m_focusedMarkerId = 0;

public:
  // ---- nudging and remote control (MontageNudge.cpp, MontageRemoteParameters.cpp) ----
  // Nudge targets (the option "ntg"): 1 the clip, 2 and 3 its left and right edge, 4 and 5 its fade-in
  // and fade-out length, 6 the crossfade, 7 the edit cursor, 8 and 9 the time selection start and end,
  // 10 the focused marker, 11 to 14, 16 and 17 envelope points, 15 the playback offset.
  // Moves the target by one step: kind -4..4 (the sign the direction, 0 the target's default), value
  // the multiplier (at least 0). An interactive call tells the user why nothing was done; whether
  // anything changed. Clip, edge and fade nudges merge into the previous nudge of the same thing.
  bool Nudge(int target, int kind, bool interactive, double value);
  // A controller's nudge: step 0, 1, 2 is kind 1, 2, 3, backwards unless x is above 0, by |x|; silent.
  bool NudgeFromRemote(int step, int target, double x);
  // Unless explicit, only when mouse actions may change it ("ant") and it differs: the target is
  // taken, event 98 goes out and the controllers of "AudioMontage" are refreshed.
  void SetNudgeTarget(int target, bool isExplicit);
  int GetNudgeTarget() const { return m_options.m_editMode; }
  // 0 none, 4 fade-in, 5 fade-out, 13 volume envelope, -1 the nudge target; never stored.
  int GetRemoteEditTarget() const { return m_options.m_remoteEditTarget; }
  // What a remote device drives: a relative step ("TrackGain", "TrackGainBoth"), an absolute value
  // 0..1 or a button ("TrackGain", "MonEditFadeIn", "MonEditFadeOut", "MonEditVol",
  // "NudgetDefValue"), and the value fed back to the device (0..1, -1 for none). Other names go to
  // the audio document. Track gains stay within the fader range; NaN is ignored.
  void OnRemoteStep(TRemoteParameter const& parameter, int speed, double delta);
  void OnRemoteValue(TRemoteParameter const& parameter, double value);
  double GetRemoteValue(QByteArray const& command, int index = 0) const override;
  void OnParameterStep(TControllableParameter* parameter, int modifier, double step) override;
  void OnParameterValue(TControllableParameter* parameter, double value) override;
  // Refreshes the remote devices of "AudioMontage"; remote control installs it when it starts.
  static void SetRemoteRefreshHook(std::function<void()> hook);

private:
  bool NudgeFade(TClip& clip, bool fadeOut, frame_t frames);
  bool NudgeEnvelopePoints(TClip& clip, int target, TNudgeStep const& step);
  bool NudgeSelectionEdge(bool end, frame_t frames, bool interactive);
  bool ChangeTrackGains(int index, float const (&gains)[2]);

public:
  // ---- envelope, fade, cue point and pan operations (ClipEnvelopeOperations.cpp) ----
  // Record an envelope change already made (the states before are given); false when nothing
  // changed. mergeAtOnce joins the previous step of the same clip; a context (may be null) lets only
  // edits of the same context merge.
  bool ModifyEnvelope(int notify, TClip& clip, int envelopeIndex, TClipEnvelope const& before,
                      TManualFades const& fadesBefore, frame_t cuePointBefore, int extraEvent,
                      bool mergeAtOnce, char const* context);
  bool ModifyMultiLevels(int notify, int32_t kind, TEnvelopeList const& before,
                         std::vector<TClip*> const& clips, bool mergeAtOnce);
  // The cue point before is the clip's present one unless given.
  bool ChangeClipEnvelopeSet(int notify, TClip& clip, TEnvelopeList const& before,
                             TManualFades const& fadesBefore, QString const& description, bool mergeAtOnce,
                             frame_t const* cuePointBefore = nullptr);
  bool ToggleAutoFade(TClip& clip, bool fadeIn);
  bool SetCuePoint(TClip& clip, frame_t value, int mode);
  bool ChangePanMode(TClip& clip, int32_t panMode);

  // ---- clip envelope and fade commands (ClipEnvelopeCommands.cpp) ----
  // The montage window's envelope and fade commands by key on the focused clip's active envelope:
  // false without a focused clip or for a key not in the command table, else true, also when nothing
  // changed. Each change is one undo step; "ActPasteFadeInMulti" and "ActPasteFadeOutMulti" paste to
  // every selected audio clip as one step.
  static bool ExecuteClipEnvelopeCommand(QString const& key, TMontage* montage);
  static bool ExecuteEnvelopeCommand(QString const& key, TMontage* montage, TClip* clip, int envelopeIndex);
  static bool ApplyEnvelopeCommand(QString const& key, TMontage* montage, TClip* clip, int envelopeIndex,
                                   TClipEnvelope const& previousEnvelope);
  // The length of a fade a shape command creates: the time selection's overlap with the clip, else
  // the fade editor's time, for which notice (may be null) receives the text to show once the
  // document mutex is free.
  frame_t GetNewFadeLength(TClip const& clip, bool fadeIn, QString* notice) const;
  // One curve for both channels becomes one per channel and back, one undo step; the pan envelope
  // stays. The index of the envelope afterwards.
  int ToggleEnvelopeChannelMode(TClip& clip, int envelopeIndex);
  // The text of an envelope drag (mode 14 a point, 15 a segment) and of the hover hint.
  QString GetEnvelopeHintText(int mode, TClip const& clip, int envelopeIndex, int pointIndex) const;

  // ---- clip toggles, crossfades, gains, mute and source substitution (ClipToggleOperations.cpp) ----
  // Not undoable: flip the lock (event 45) or the time lock (event 46) of the clip.
  void ToggleClipLock(TClip& clip);
  void ToggleClipTimeLock(TClip& clip);
  bool ToggleEnvelopeAfterEffects(TClip& clip);
  // Mutes the clip and the selected clips when one of them is unmuted, else unmutes them all.
  bool ToggleClipsMute(TClip* clip);
  bool AdjustClipGains(std::vector<TClipGain> gains);
  // Records a crossfade change already made; the states are those of the earlier and the later clip
  // before it.
  bool XFadeClips(TClipResizeEntry const& earlier, TClipResizeEntry const& later, bool mergeAtOnce);
  // The focused clip and the clip it crossfades with; both null when either is missing.
  void GetFocusedCrossfade(TClip*& earlier, TClip*& later) const;
  // The clip plays the media from the source start (0 when the rest of the media is shorter than
  // length), keeping its length; with rename a clip named like its old file takes the new name.
  bool SubstituteClipMedia(TClip& clip, TMediaReference const& media, uint64_t channelMask,
                           frame_t sourceStart, frame_t length, bool rename);

  // ---- automatic crossfades (AutoCrossfades.cpp) ----
  // The clips whose end overlaps the clip's start (left) and whose start overlaps its end (right) in
  // the mode; the extended clip (may be null) counts as reaching the end of its media.
  bool FindCrossfadeNeighbours(int mode, TClip const& clip, int selectionFilter, bool trackFilter,
                               TClip** left, TClip** right, TClip const* extended) const;
  // Links the clip with the neighbours that have no partner on that side yet; whether a link made
  // joins clips of different tracks.
  bool LinkCrossfadePartners(TClip& clip, int selectionFilter, TClip const* extended, bool linkLeft,
                             bool linkRight);
  // Saves, restores and (unless skipApply) applies the crossfades of every linked clip.
  void ApplyAutoCrossfades(bool skipApply, int edgeMode, TClip* edited, bool reachMediaEnd);
  // As a live edit starts: every clip's position and source range into its crossfade copy, and the
  // clip takes the effective mode (partners cleared).
  void SaveCrossfadeCopies();
  // Every clip's position and source range back from its crossfade copy.
  void RestoreCrossfadeCopies();
  // A live edit's crossfade of one clip: links it with its neighbours (kind is the selection filter,
  // the partner counts as reaching its media end, the flags choose the sides); nothing with the mode
  // off. Whether a partner lies on another track.
  bool ApplyAutoCrossfade(TClip& clip, int kind, TClip const* partner, bool startEdge, bool endEdge);
  // Ends a live edit's crossfade step: the mementos of the linked clips are kept or restored and,
  // unless it begins the edit, the crossfades applied (a crossfade pair lets the earlier clip reach
  // its media end).
  void UpdateCrossfadeMementos(bool begin, int edgeMode, TClip* clip, bool crossfadePair);

  // ---- clip fades (TClipEnvelopes.cpp) ----
  // The shapes new fades and crossfades take: the montage's default envelopes ("dfi", "xfi", "dfo",
  // "xfo"), straight fades until the user sets others; a template without points leaves a fade as it is.
  TFadeTemplates const& GetFadeTemplates() const { return m_fadeTemplates; }

  // ---- tracks, clip placement and montage copies (TMontageTracks.cpp) ----
  // None of these records an undo step: the operations that call them do. Those that change the
  // track array or the clip list take the document mutex themselves (it is recursive).
  // What a clone takes of its source.
  struct TCloning
  {
    bool takeRenderFormat = false;
    bool keepTrackPlugins = false;
    bool takeAllClips = false;
    bool keepMarkers = false;
  };
  using TClipOwnerList = std::vector<std::unique_ptr<TClip>>;
  // Inserts a copy of the record at the index (appends past the end) and gives it the index;
  // later clips move one track down (event 8 each); the clips of the list (may be null) join the
  // montage, on the new track with setTrack; the new track is focused. Event 94 with notify.
  bool InsertTrack(int index, TAudioTrack const& track, TClipOwnerList* clips, bool setTrack, bool notify);
  // A new empty track of the channel count and track type, dispatched to the first outputs.
  bool InsertTrackOfKind(int index, int channelCount, int trackType, bool notify);
  // Whether the track's name is the default name of one of the positions 1 .. track count.
  bool IsDefaultTrackName(int index) const;
  // Tracks with a default name take the one of their position; every track its index.
  void RenumberDefaultTrackNames();
  // Places the clip at the position on the track and takes it; the markers of the list (may be null)
  // bound to it are copied and bound to it where they lie. With notify, event 4 (a lone clip with
  // show brings its range into the window's sight).
  TClip* AddClip(std::unique_ptr<TClip> clip, TMarkerSequence const* markers, frame_t position, int track,
                 bool notify, bool show);
  // A new clip of the media, source range and channels, named after the media when the name is
  // empty, with a flat level envelope for all its channels (the montage's default fades when
  // automatic fades is set), placed with AddClip (show on).
  TClip* CreateClip(frame_t position, TMediaReference const& reference, QString const& name,
                    uint64_t channels, TFrameRange source, int track, bool automaticFades, bool notify);
  // CreateClip for a clip of the media that tells its views (notify on); the clip or null.
  TClip* InsertClipForMedia(frame_t position, TMediaReference const& reference, QString const& name,
                            uint64_t channels, TFrameRange source, int track, bool automaticFades);
  // Copies of the clips (of any montage, in their order), the first on firstTrack and the others
  // as far from it as they were from the first; names mapped through the mapping. The copies.
  std::vector<TClip*> InsertClipsFrom(std::vector<TClip const*> const& clips, int firstTrack,
                                      QHash<QString, QString> const* mapping);
  // Everything at or after the position goes: clips starting there, the part of clips reaching
  // it, markers there.
  void CutFrom(frame_t position);
  // Mode 4 moves a range ending past the last frame with margin left to end there; other modes move
  // a range starting before 0 right and cut its end. Whether the range changed.
  bool ClampRange(TFrameRange& range, int mode) const;
  // After a montage file was opened: no clip plays its whole media any more as far as it knows.
  void ClearClipMarks();
  // Event 59: the document closes.
  void NotifyClosing();
  // Markers carrying the id of a clip of the list are bound to it (their offset taken where they
  // lie), those whose clip left lose the pointer but keep the id and kind, or, with dropMissing, lose
  // the binding whole; event 20 with notify when any changed. Whether any changed.
  bool CheckMarkerClipReferences(bool notify, bool dropMissing = false);
  // Moves the markers bound to the clip into the list (event 17 with notify); how many moved.
  int DetachClipMarkers(TClip const& clip, TMarkerSequence& into, bool notify = false);
  // Copies clips of the source into the target list for the target montage: the single clip, else
  // by mode (4 all, 3 the focused one, 2 the selected ones). With normalise the copies start at track
  // 0 and frame 0. An exception removes the copies made by this call and goes on to the caller.
  void CopyClipsInto(TMontage const& source, TClipOwnerList& target, TMontage* targetMontage,
                     TMarkerSequence* targetMarkers, bool normalise, int mode, TClip const* single,
                     bool rebindMarkers, bool keepGroup, QHash<QString, QString> const* nameMap) const;
  // The content of the source by mode: 0 nothing (the target is emptied), 1 the single clip,
  // 2 the selected clips, 3 the focused clip, 4 all clips.
  void CopyContentFrom(TMontage const& source, int mode, TClip const* single, bool keepMarkers,
                       bool rememberSource, TCloning const* options, bool keepPlugins);

  // ---- templates (MontageTemplates.cpp) ----
  // What a template keeps of the montage it is made from.
  struct TMontageTemplateOptions
  {
    bool attachFormat = false;
    TAudioFileFormatConfig renderFormat;
    bool keepTrackPlugins = false;
    bool includeClips = false;
    bool includeMarkers = false;
  };
  // Asks for the template's options and name (the user interface installs the dialog); answers
  // false when the user cancelled.
  using TTemplateDialogRunner = std::function<bool(QWidget* parent, TMontage const& montage, QString& name,
                                                   TMontageTemplateOptions& options)>;
  static void SetTemplateDialogRunner(TTemplateDialogRunner runner);
  // The template the user asks for, with its name and made set; null when cancelled or when there is
  // no dialog to ask with.
  TMontage* CreateTemplate(QWidget* parent, QString* name, bool* made) const override;
  // The template of the options: the settings and tracks (their plug-ins dropped, every track
  // unmuted), the clips and markers when asked for, no notes; the format attached when asked for.
  TMontage* BuildTemplate(TMontageTemplateOptions const& options) const;
  // A montage just read from a template file becomes a new document: untitled, of a new identity,
  // unchanged, with nothing to undo.
  void BecomeNewFromTemplate();

  // ---- track rules and track operations (TMontageTracks.cpp, TrackOperations.cpp) ----
  // The starters submit one undoable step each.
  bool InsertNewTrack(int position, int channelCount, int trackType, int32_t const (&dispatching)[2][2]);
  bool DeleteTrack(int index);
  bool MoveTrack(int from, int to);
  // For a change the caller makes itself (before or after): the gains before it. Changes of one
  // track in a row are one step.
  bool ChangeTrackGain(int index, float const (&gainsBefore)[2]);
  std::vector<bool> GetTrackMuteStates() const;
  std::vector<bool> GetTrackSoloStates() const;
  // For mutes the caller has applied: the states (and solo flags, null: as they are) before them.
  bool MuteTracks(std::vector<bool> const& statesBefore, std::vector<bool> const* solosBefore = nullptr);
  // Solos the track (null: ends the solo); one undo step when any mute changed.
  void SoloTrack(TAudioTrack* track);
  // Takes the track (and the second index, -1 none) out: its clips go to the list (null: stay and
  // move with the others), the record to the copy (may be null).
  void RemoveTrack(int index, int secondIndex, TClipOwnerList* clips, bool checkMarkers, bool notify,
                   TAudioTrack* copy);
  bool ApplyTrackMove(int from, int to, bool notify);
  // How many tracks follow each track directly with a non-zero mode; the streamer renders level by level.
  void UpdateTrackLevels();
  int GetMaxTrackLevel() const { return m_maxTrackLevel; }
  // A track shows as solo when it was the one soloed or is the only unmuted audio track of several.
  void UpdateSoloFlags();
  // A negative index counts the focused track.
  int CountClipsOnTrack(int index) const;
  int CountTracksOfType(int type) const;

  // ---- renaming, commenting and deleting clips (ClipEditOperations.cpp) ----
  // One undoable step each; renaming to the current name records nothing.
  bool RenameClip(TClip& clip, QString const& name);
  bool SetClipComment(TClip& clip, QString const& comment);
  // Locked clips stay; a list of only locked clips records nothing.
  bool DeleteClips(std::vector<TClip*> const& clips);

  // ---- splitting clips (ClipSplitOperations.cpp) ----
  // Splits every clip under the current position (only selected ones with the flag; with "imt" none
  // of a muted track) in one undo step; nothing is recorded when no clip lies there.
  void SplitClipsAtCursor(bool onlySelected);

  // ---- inserting and copying clips (MontageInsertion.cpp) ----
  // Paste modes 1 .. 13: 1 to 3 insert and split the clip to split (ripple 0, 1, 2); 4 overwrites;
  // 5 to 8 mix (ripple 0, 1, 1 with the gap, 2); 9 to 12 overwrite the time selection (9 the split
  // remainder follows, 10 fitted to the selection, 11 and 12 the clips behind follow on the track or
  // every track); 13 mixes with the ripple given (-1 counts as 0). Exactly one of media (with its
  // source range and channel mask, 0 skips the channel check) and clips is given. One undo step;
  // the first inserted clip, null when nothing was inserted.
  TClip* PasteAt(QStringList const& names, QString const& clipName, frame_t position, TAbstractMedia* media,
                 uint64_t channelMask, TFrameRange source, int track, int pasteMode, TClip* clipToSplit,
                 int ripple, std::vector<TClip*> const* clips, TMarkerSequence const* markers);
  // The clips of another montage (the clipboard, a drop) at the position: one through PasteAt in
  // mode 7 with the gap, else 6 or 5 by the montage's ripple mode, several copied as one block.
  void PasteClips(std::vector<TClip*> const& clips, QStringList const& names, TMarkerSequence const* markers,
                  frame_t position, int baseTrack, int track, bool addGap);
  // Clips built from files: one as PasteClips does, several as one TOp_InsertFiles.
  bool InsertNewClips(std::vector<TClip*> const& clips, frame_t position, int track, int ripple, bool addGap);
  bool InsertClipList(std::vector<TClip*> const& clips, QStringList const& names, frame_t position, int track,
                      int ripple, bool addGap);
  // The lowest track and start of the list become 0.
  static void MakeClipsRelative(std::vector<TClip*> const& clips);
  // Erases the range (inside the clip) from the clip: 0 deleted it, 1 cut its head, 2 its tail,
  // 3 split-erased its inside, 4 split-cut it; remainder (may be null) receives what follows the range.
  int EraseRangeOfClip(TClip& clip, TFrameRange range, bool allowSplitErase, TClip** remainder);
  void EraseInsideClip(TClip& clip, TFrameRange range, TClip** remainder, bool crossfade);
  // The placement's document as a clip (InsertRecordedFile); false when nothing was inserted.
  bool InsertClipAtPlacement(TClipPlacement const& placement) override;
  // A finished recording or render: on the first track from the placement's (the focused one when
  // negative, plus the offset) whose channels match and where no clip starts at the position, else
  // on a new track at the end; a negative position appends after the track's last clip. The third
  // flag of the placement brings the new range into sight. One undo step.
  bool InsertRecordedFile(TClipPlacement const& placement);

  // ---- clipboard and deletion commands (MontageClipboardObjects.cpp) ----
  // The clipboard takes copies of the clips by mode: 2 the selected ones, 3 the focused one, 4 all.
  void CopyToMontageClipboard(int mode);
  void CopyFocusedClip() { CopyToMontageClipboard(3); }
  // False when no clip is focused.
  bool CutFocusedClip();
  void CutSelectedClips();
  bool DeleteClip(TClip& clip);
  // With ask, two clips or more go only when the user agrees; one undo step.
  bool DeleteSelectedClips(bool ask);
  // Erases the range on the track and, by the ripple, pulls what follows into the gap; the time
  // selection is cleared. One undo step.
  void DeleteSelectionRange(TFrameRange range, int track, int ripple);
  // Erases the range on the track; nothing moves. One undo step.
  void DeleteTimeRange(TFrameRange range, int track);
  // The range on every track (but the muted ones with "imt"). One undo step.
  void EraseRangeAcrossTracks(TFrameRange range);
  // The audio clipboard's range at the position on the track (a stereo range onto a mid/side pair
  // as two linked clips, one undo step), else the montage clipboard's clips; with neither, the audio
  // files the system clipboard names at the cursor on the focused track.
  void Paste(int track, frame_t position);
  // The audio clipboard's range (its source file resolved, else the clipboard document) as a clip.
  void PasteAudioClipboard(int track, frame_t position);
  // The source of the clip under the range (limited to the clip, written back) to the audio
  // clipboard; false when nothing was copied (an empty range, no open audio document).
  bool CopyClipRange(TClip& clip, TFrameRange& range);
  // Copies, then deletes the range where the time selection is.
  void CutClipRange(TClip& clip, TFrameRange range);

  // ---- render jobs (MontageRenderJobs.cpp) ----
  // The streamer a render job's reader pulls for the frames first..last (queue thread), built and
  // prepared under the document mutex; frameTotal receives its range setting's result. Null when the
  // job's clip is no longer in the montage.
  TSampleCollector* CreateRenderCollector(TRenderingOpcodes& job, frame_t first, frame_t last,
                                          int64_t* frameTotal) override;
  // A copy to render from while the user goes on editing: mode 4 every clip and the markers, mode 5
  // the clip alone without markers. The copy names this montage as its source; the caller owns it.
  // Null for another mode or a clip the montage does not hold.
  TMontage* Clone(int mode, TClip const* clip) const;
  // The render copy made of this montage while it lives (weak).
  TMontage* GetActiveRenderCopy() const { return m_renderCopy.data(); }
  void SetActiveRenderCopy(TMontage* copy) { m_renderCopy = copy; }

  // ---- rendering selected clips (ClipRendering.cpp) ----
  // Renders each selected clip alone to its own files as the settings say (the range of selected
  // clips), one job after the other, each watched by a progress window. With the replace option each
  // rendered clip is replaced by its file, all in one undo step, and the new clips end selected.
  void RenderSelectedClips(TRenderSettings const& settings);
  // Replaces the clip by its rendered file in one undo step. When the render bypassed the clip's
  // plug-ins or envelopes the clip keeps them and plays the file; else the file becomes a new clip in
  // its place, on its track, without automatic fades. False when the replacement failed.
  bool ReplaceClipByRenderedFile(TClip& clip, TFileName const& file, bool pluginsBypassed,
                                 bool envelopesBypassed);

  // ---- document hooks (TMontageDocumentHooks.cpp) ----
  // No entry whose first file is a clip file ("clip", "cli"; an empty entry neither).
  bool CanAddToFileHistory(QString const& entry) const override;
  // False while a clip plays an untitled audio document; with warn the user is told and every such
  // document comes forward at the clip position under the montage cursor.
  bool CanBeSaved(bool warn) override;
  bool HasUntitledMedia() const;
  bool HasNoClips() const { return m_clips.empty(); }
  // Whether the document, seen through its media interface, is the media some clip plays.
  bool UsesDocument(TDocument* document) const override;
  // An audio document a clip plays changed: the montage is changed, and event 96 carries the media of
  // its entry when it has one.
  void OnUsedDocumentChanged(TDocument* document) override;
  // CreateCopy, joining the project visibly (through the framework's view opener); null when no copy
  // was made or it could not be shown (the copy is deleted then).
  TMontage* OpenCopy(int mode);
  // An exact duplicate, a new unsaved document playing the same audio files (every clip, marker and
  // plug-in), shown in the project at the placement; null, nothing made, when it could not join the
  // project.
  TMontage* DuplicateAsNewDocument(TFilePlacement const& placement) const;
  // Every clip's media keeps its file when the montage is discarded.
  void KeepClipMediaFiles();
  // Appends the folders of every media entry's files, placeholders left out, without duplicates.
  void CollectMediaFolders(TFileNameList& folders) const;
  // Event 13 (the cursor moved) when moved; value 1 when the user moved it.
  void NotifyCursorMoved(bool moved, bool byUser = false);
  // The clip list changed: the focus goes and the selection counts are counted again.
  void OnClipsChanged();
  // Every untitled audio document that a clip plays comes forward once, at the clip's source
  // position under the cursor (ShowClipMedia with no range, flag on, the default placement).
  void ShowUntitledMedia();
  // The clip's media in its editor: the source range selected when it is not empty, the cursor at
  // the clip's source position under the montage cursor (the source start before the clip).
  void ShowClipMedia(TClip const& clip, TFrameRange range, bool flag, int placement, double zoom = 0);
  // The existing folder of the most real files (placeholders left out) that clips play; ties go to
  // the first in path order regardless of case. Empty when there is none.
  QString GetPreferredFolder() const override;
  // Being processed: the montage cannot close (with warn the user is told, by the title of the
  // montage it was copied from while that one lives).
  bool IsBusy(bool warn) const;
  // A new document of the montage's settings and tracks: mode 2 a full duplicate (clips, markers,
  // track plug-ins); any other mode empty (no clips, media, markers, notes, snapshots or track
  // plug-ins, every track unmuted). Initialised; the caller owns it.
  TMontage* CreateCopy(int mode) const;
  // The focused track, the first one when the index lies outside; null without tracks.
  TAudioTrack* GetFocusedTrackRecord();
  // The union of the selected clips, else the focused clip's range; 0 .. -1 when neither exists.
  TFrameRange GetSelectionOrFocusedClipRange() const;
  // A mono or stereo montage streams two channels; others their own count.
  int GetStreamChannelCount() const;
  // The audio clips that play the reference's media file entry.
  std::vector<TClip*> GetClipsOfMediaFile(TMediaReference const& reference) const;
  // The montage file asks; every channel type maps to 0.
  int GetTypeForChannels(int channelType) const;
  bool GetViewTimeRulerFormat(TTimeRulerFormat& format) const override;

  // ---- view snapshots and the stored view state (MontageViewStates.cpp) ----
  // The window state read from the file or left by the last window ("vm"); null when none.
  TMontageViewDelayedMemento const* GetViewMemento() const { return m_viewMemento.get(); }
  // The undo history's view states: with "UndoRedoWithSnapshot2" on and a window attached, a
  // snapshot puts every part back; the state is made when a window is attached and either the
  // option is on or always is set (null otherwise; the caller owns it).
  void ApplyViewSnapshot(TObject* state);
  TObject* CreateViewSnapshot(bool always);
  // While a snapshot is applied the window records no view history of its own.
  bool IsApplyingSnapshot() const { return m_snapshotApplyDepth > 0; }
  class TScopedSnapshotApply
  {
  public:
    explicit TScopedSnapshotApply(TMontage& montage) : m_montage(montage)
    {
      ++m_montage.m_snapshotApplyDepth;
    }
    TScopedSnapshotApply(TScopedSnapshotApply const&) = delete;
    TScopedSnapshotApply& operator=(TScopedSnapshotApply const&) = delete;
    ~TScopedSnapshotApply() { --m_montage.m_snapshotApplyDepth; }

  private:
    TMontage& m_montage;
  };
  // A recalled time selection: the tracks of the mask (and every track from 64 on) hold it.
  void SetSnapshotSelection(frame_t start, frame_t end, int64_t trackMask);

  // ---- the content stream's remainders (MontageContent.cpp) ----
  // The shapes new fades and crossfades take by default ("dfi", "xfi", "dfo", "xfo").
  TClipEnvelope& GetDefaultEnvelope(int which) { return m_defaultEnvelopes[which & 3]; }
  TClipEnvelope const& GetDefaultEnvelope(int which) const { return m_defaultEnvelopes[which & 3]; }
  // The document that owns this montage (null: none; a copy made for it names it).
  TDocument* GetOwningDocument() const { return m_owningDocument.data(); }
  // Markers bound to a clip uid that no clip has lose their binding.
  void PurgeDroppedClips();

  // ---- the document hooks' remainders (TMontageDocumentHooks.cpp) ----
  // Stores the flag; hiding closes the plug-in windows of every audio clip and track.
  void SetPluginWindowsHidden(bool hidden);
  // The audio object's first flag byte (the one next to the hidden plug-in windows).
  uint8_t GetAudioObjectFlag() const { return m_objectFlags[0]; }
  // The Clip List and Markers windows' models, made for this montage and owned by it.
  TClipListModel* GetClipListModel() const { return m_clipListModel.get(); }
  TMarkerListModel* GetMarkerListModel() const { return m_markerListModel.get(); }

private:
  void CreateListModels();
  uint8_t m_objectFlags[2] = {0, 0};
  std::unique_ptr<TClipListModel> m_clipListModel;
  std::unique_ptr<TMarkerListModel> m_markerListModel;
  TClipEnvelope m_defaultEnvelopes[4];
  QPointer<TDocument> m_owningDocument;
  std::vector<std::unique_ptr<TMontageSnapshot>> m_snapshots;
  std::unique_ptr<TMontageViewDelayedMemento> m_viewMemento;
  int32_t m_snapshotApplyDepth = 0;

public:
  // ---- streaming: the montage streamer's services (MontageStreamer.cpp) ----
  // Under the document mutex. Clears every clip's pass mark, then marks the single clip, else with
  // region flag 2 (playback) every clip of the track (all of them for a negative track), else the
  // audible clips overlapping the range on the track (only selected ones with mode 1).
  void MarkClipsToPlay(int region, TFrameRange range, int mode, TClip const* clip, int track);
  // Every media file of the montage drops the read state it keeps for the reader id.
  void ReleaseReader(int readerId);
  // Every audio clip, then every audio track: an open effect window is closed, else every plug-in
  // editor but the kept slot's is torn down (canSaveParams lets it keep its parameters).
  void ClosePluginEditors(bool canSaveParams, int keptSlot);
  // Under the document mutex: every marked audio clip gets the loudness finder the installed factory
  // makes for the job (none without a factory); and all of them go.
  void CreateLoudnessFinders(IMontageRenderMeasuring const& settings);
  // The streamer's first analysis pass: CreateLoudnessFinders for the clips marked for its stream.
  void CreateClipLoudnessFinders(IMontageRenderMeasuring const& settings);
  void DeleteLoudnessFinders();
  // Under the document mutex: every marked clip's chain and every audio track's chain prepared for
  // 2048-frame blocks (with reset, from scratch); and all of them back to silence.
  void PrepareEffectChains(bool reset);
  void ResetEffectChains();
  // The streamer that pulls the montage now (null: none); the track headers read its peaks.
  TMontageStreamer* GetActiveStreamer() const { return m_activeStreamer; }
  void AttachStreamer(TMontageStreamer* streamer) { m_activeStreamer = streamer; }
  void DetachStreamer(TMontageStreamer const* streamer)
  {
    if (m_activeStreamer == streamer)
      m_activeStreamer = nullptr;
  }
  // ---- playback entry (MontagePlayback.cpp) ----
  // The document's play operations, through Play with the Master Section allowed.
  int PlayDocument(int type, frame_t start = -1, frame_t length = 0, QObject* view = nullptr) override;
  int PlayRegion(TPlayRegion* region) override;
  // Builds the montage's playback request for the play type (1 from the cursor, from 0 in the last
  // quarter second; 4 from start; 5 the selection; 6 and 7 length frames from start; 8 the
  // selection or from the cursor with the transport's loop; 9 as 6 looped; 11 prepare only; 12 a
  // silent hidden pass) and hands it to StartPlayback. False while the montage is being processed or
  // its plug-ins cannot be loaded; true, playing nothing, for an empty montage.
  bool Play(bool useMasterSection, int type, frame_t start, frame_t length, void* collectorContext,
            uint32_t mutedLeadIn, TPlayRegion const* region);
  // Plays one clip from its start (with preRoll from the pre-roll length before it, not below 0); a
  // picture or text clip plays the montage from there.
  bool PlayClip(TClip* clip, bool preRoll);

  // ---- montage files: the closing save, the view state "ui" and saving (MontageFile.cpp) ----
  // The closing save of this montage writes the file even when the preference says otherwise: an
  // edit that is not an undoable step happened.
  void ResetUnmodifiedClosingMode() { m_unmodifiedClosingMode = 0; }
  // The montage's own closing-save mode, or the preference "UnmodifiedClosingMode" while it has none.
  int GetUnmodifiedClosingMode() const;
  int GetClosingSaveMode() const { return GetUnmodifiedClosingMode(); }
  // "hzv", "vzv" and "itz": kept for the view and written back as read.
  struct TViewState
  {
    float horizontalZoom = 1.0f;
    float verticalZoom = 4.0f;
    int32_t firstTrack = 0;
  };
  void WriteViewState(TTaggedOutputStream& stream, char const* tag) const;
  // Absent keys (or section) keep the values; whether the section exists.
  bool ReadViewState(TTaggedInputStream& stream, char const* tag);
  // Fully built (opened, created, copied): only such a montage gets the closing save.
  void SetInitialised() { m_initialised = true; }
  // The montage file: mode 5 (automatic) writes nothing; writingOptions kClosingSaveOption marks the
  // closing save of an unchanged montage. True when written or nothing had to be.
  using TAudioObject::SaveToFile;
  bool SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                  QString const& writingOptions) override;
  static QString const kClosingSaveOption;
  // The framework's changed flag, a truncated history, or an undoable step since the last save (or
  // one undone past it).
  bool IsChanged() const override;
  // Closing: event 59, playback stopped, then the closing save of an unchanged montage with a file
  // (never of a backup copy, never in a process that may not write settings), then the document goes.
  void DeleteSelf() override;
  // The framework's close question; a save made while it asks suppresses the closing save.
  int CanCloseDocument(QObject* parent, int mode, bool ask) override;
  // The Save command's save: under the montage's own file name (mode 1), else the user picks one.
  int SaveDocument(QObject* parent, int exitContext) override;
  // The files a backup of the montage holds: its own file, the files of the media its clips use and
  // the marker files beside them. With warn, unsaved media, or (with sameFolder) a file outside the
  // montage's folder, is told and answers false.
  bool GetBackupFileList(TFileNameList& list, bool sameFolder, bool warn);
  // A montage that belongs to an owning document (a copy made for it) and was changed undoes every
  // step of its history; nothing for another montage.
  void RevertOwned();

private:
  int32_t m_unmodifiedClosingMode = -1;
  TViewState m_viewState;
  bool m_initialised = false;
  bool m_closingSaveRunning = false;
  bool m_savedDuringCloseCheck = false;
  bool m_savedDuringClose = false;
  int64_t m_savedUndoPosition = 0;

signals:
  void SignalClipSelection();
  void SignalActiveClip(TMontage* montage);
  void SignalMarkerSelection();
  void SignalSelectedEnvelopePoint();
  void SignalMovedOrResizedClips();
  void SignalModifiedActiveClipEnvelope();
  void SignalDeletedsClips();
  // After the first instantiation of the plug-ins; error when one could not be loaded.
  void SignalPluginsAreInstantiated(bool error);

private:
  TFadeTemplates m_fadeTemplates{&m_defaultEnvelopes[0], &m_defaultEnvelopes[1], &m_defaultEnvelopes[2],
                                 &m_defaultEnvelopes[3]};
  TMontageMarkerSequence m_markers;

private:
  bool m_actOnUnselectedClip = false;
  IMontageWindow* m_window = nullptr;

public slots:
  // Instantiates the plug-ins of all clips and tracks, once per montage, under a progress bar
  // "Loading plug-ins" that may show (after 800 ms) only with canShowProgress.
  bool _InstantiateEffects(bool canShowProgress);
  // Runs the pending deferred AddFilesAt of this montage once the track's lock question lets it.
  void _AddFilesAt();

private:
  // Forwards the history's hooks to its montage.
  class THistory : public TChiefOperator
  {
  public:
    THistory(TMontage& montage, char const* name);

  protected:
    void BeginOperationRemoval(TOperation* op) override;
    void EndOperationRemoval() override;
    void OperationPerformed(TOperationId const& id) override;
    void EndUndoRedoSeries() override;
    void RestoreGuiState(TObject* state) override;
    TObject* CreateGuiState(int beforeDoing) override;

  private:
    TMontage& m_montage;
  };

  // ---- identity and options ----
  void InitIdentity();
  QString m_uid;
  QString m_notes;
  int64_t m_creationTime = 0;
  TTimeRulerFormat m_timeRulerFormat;
  TOptions m_options;
  TMontageLoadContext* m_pluginLoadContext = nullptr;

  bool m_grownRangePending = false;

  bool m_effectsInstantiated = false;
  frame_t m_endPosition = -1;
  frame_t m_maxEndPosition = 0;
  int32_t m_rippleMode = 1;
  int32_t m_lastClickedClipUid = 0;
  int64_t m_modificationTime = 0;
  bool m_useRenderFormat = false;
  TAudioFileFormatConfig m_renderFormat;
  int m_mediaMode = 0;
  TEventSubscriber* m_workspaceSubscriber = nullptr;
  // NoteOpenedAudioDocument's documents; one that closed meanwhile reads null.
  mutable std::vector<QPointer<TDocument>> m_openedAudio;
  std::vector<std::unique_ptr<TClip>> m_clips;
  // What the range queries read of each clip, index for index with m_clips; the list operations and
  // RefreshClipSpans keep it in step.
  struct TClipSpan
  {
    frame_t start;
    frame_t end;
    int32_t track;
    int32_t mediaType;
  };
  static TClipSpan SpanOf(TClip const& clip);
  // Debug builds check it on every range query, so that a writer that forgot to refresh shows.
  bool SpansAreCurrent() const;
  std::vector<TClipSpan> m_spans;
  std::vector<TAudioTrack> m_tracks;
  // A refreshing query may move the focus.
  mutable TClip* m_focusedClip = nullptr;
  int m_focusedTrack = 0;

  // ---- media file list ----
  // The media's document closes: the entries and clips of it keep the file's name without it.
  void ForgetClosingMedia(TAbstractMedia& media);
  void RenameClipsOfMedia(TAbstractMedia& media, QList<TFileName> const& names);
  TMediaFileEntry const* FindMediaFileEntry(int32_t uid) const;
  void SubscribeToMedia(TMediaFileEntry& entry);
  void UnsubscribeFromMedia(TMediaFileEntry& entry);
  void InsertMediaFile(std::unique_ptr<TMediaFileEntry> entry);
  std::vector<std::unique_ptr<TMediaFileEntry>>::const_iterator FindMediaUid(int32_t uid) const;
  std::vector<std::unique_ptr<TMediaFileEntry>> m_mediaFiles;
  std::vector<std::pair<int32_t, int32_t>> m_mediaUidRemap;

  // ---- clip selection ----
  friend class TClip;
  // Whether a clip counts for an audible-only query: neither it nor its track is muted.
  bool IsAudible(TClip const& clip) const;
  bool m_selectionCountsStale = true;
  bool m_firstSelectedClipStale = true;
  TClip* m_firstSelectedClip = nullptr;
  int32_t m_selectedAudioClipCount = 0;
  int32_t m_selectedClipCount = 0;
  // ---- tracks, clip placement and montage copies ----
  // Takes the clip into the list: caches dropped, plug-ins active.
  TClip* AdoptClip(std::unique_ptr<TClip> clip);
  QPointer<TMontage> m_sourceDocument;
  int m_maxTrackLevel = 0;
  // ---- streaming ----
  TMontageStreamer* m_activeStreamer = nullptr;
  QPointer<TMontage> m_renderCopy;

  // Last, so that its operations go while the clips and media they refer to still exist.
  THistory m_history;
};

// The boxes of the paste and insert operations, with an empty title: the clip's and the track's
// media type names; the user's choice of OK.
void WarnMediaTypeMismatch(int clipMediaType, int trackMediaType);
void WarnPasteMonoIntoStereo();
void WarnPasteStereoIntoMono();
bool AskPasteWithOtherSampleRate();
// "Audio", "Picture", "Video", "Text"; empty for another type.
QString MediaTypeName(int mediaType);

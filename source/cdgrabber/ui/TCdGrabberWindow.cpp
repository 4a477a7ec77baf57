/*
 * Shows the import window: a panel with the track list, the range within one track and the
 * destination, in a window whose menu renumbers the names. A change of the source path runs
 * _Refresh, which installs the matching access functions, describes the disc or folder and
 * rebuilds the rows. Each row carries its track index, through which editing, playing and saving
 * find the description and name. The range fields count frames while the range bar counts sectors,
 * and the handlers keep them in step with signals blocked. Playing and saving run a task under a
 * modal progress dialog.
 */
#include "source/cdgrabber/ui/TCdGrabberWindow.h"

#include "core/files/TFile.h"
#include "core/files/TFolderScanner.h"
#include "core/runtime/TTimeMetrics.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "platform/ambrel/TModelessWindowMemento.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/TMultiAudioFileFormatConfig.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTimeTexts.h"
#include "source/cdgrabber/CdTrackPlayback.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/CdTrackSaving.h"
#include "source/cdgrabber/ui/TImportTrackProgressDialog.h"
#include "source/transport/Playback.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Becomes null by itself when the window is deleted, which is how OpenCdImportWindow knows that it
// must make a new one.
QPointer<TCdGrabberWindow> s_window;
// Where the last import window was, for the next one.
TModelessWindowMemento s_windowMemento;

// Frames at 44100 Hz and CD sectors.
constexpr int64_t kSectorFrames = kCdSectorFrames;
// One second, the shortest range the length field accepts.
constexpr int64_t kSecondFrames = 44100;

int64_t FieldFrames(TTimeEditControl const* field)
{
  return static_cast<int64_t>(field->GetSafeValueInt64());
}

// Writes a field without its change signal. Otherwise _NewStart or _NewLength would run in the
// middle of the handler that is setting the field; callers move the range bar themselves.
void SetFieldFrames(TTimeEditControl* field, int64_t frames)
{
  QSignalBlocker const blocker(field);
  field->SetInitValueInt64(frames);
}
} // namespace

// ---- the panel ----

TCdGrabberUi::TCdGrabberUi(TCdGrabberWindow* window) : QWidget(window), m_window(window)
{
  description = TCdDescription();
  trackNames.clear();
  trackFiles.clear();
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetWidgetBackgroundIcon(m_trackList->viewport(), QStringLiteral("tab_cd 32"), 10);
  m_trackList->SetPanel(this);
  // Cleared again in the destructor.
  g_cdPanelOpen = true;
  drive = CurrentCdDrive();

  // The controls are filled before any signal is connected, so loading the settings does not
  // trigger a refresh or store options back.
  TCdGrabbingSettings const& settings = CdGrabbingSettings();
  m_outFolder->SetFolder(settings.trackPath.qString());
  m_importPath->SetFolder(settings.sourcePath.qString());
  m_trimSilence->setChecked(settings.trimSilence);
  m_preroll->SetValueMs(settings.prerollMs);
  m_postroll->SetValueMs(settings.postrollMs);
  m_autoRefresh->setChecked(settings.autoRefresh);
  m_timesWithCdFrames->setChecked(false);

  // What this system does not offer stays hidden.
  for (QWidget* const hidden : std::initializer_list<QWidget*>{
           m_refreshCd, m_eject, m_ambrel_helpButton, m_autoISRC, m_autoCdText, m_autoCddb, m_grabPause0,
           m_japaneseCdText, m_createPeakFile, m_timesWithCdFrames, m_playThroughMasterSection, m_titleToAttr,
           m_ultraSafeMode, m_rollOptions})
    hidden->hide();

  connect(m_importPath, &QLineEdit::textChanged, this, &TCdGrabberUi::_Refresh);
  connect(m_refreshCd, &QAbstractButton::clicked, this, &TCdGrabberUi::_Refresh);
  connect(m_refreshPath, &QAbstractButton::clicked, this, &TCdGrabberUi::_Refresh);
  connect(m_autoCddb, &QAbstractButton::clicked, this, &TCdGrabberUi::_AutoCddb);
  connect(m_timesWithCdFrames, &QAbstractButton::clicked, this, &TCdGrabberUi::_FrameDisplayStyle);
  for (QAbstractButton* const option : std::initializer_list<QAbstractButton*>{
           m_trimSilence, m_autoRefresh, m_autoISRC, m_autoCdText, m_grabPause0, m_japaneseCdText,
           m_createPeakFile, m_playThroughMasterSection, m_titleToAttr})
    connect(option, &QAbstractButton::clicked, this, &TCdGrabberUi::_SaveOptions);
  connect(m_ultraSafeMode, &QGroupBox::clicked, this, &TCdGrabberUi::_SaveOptions);
  connect(m_ultraPasses, &TNumericEditControl::SignalNewValue, this, &TCdGrabberUi::_SaveOptions);
  connect(m_trackStart, &TNumericEditControl::SignalNewValue, this, &TCdGrabberUi::_NewStart);
  connect(m_trackLength, &TNumericEditControl::SignalNewValue, this, &TCdGrabberUi::_NewLength);
  connect(m_trackList, &QTreeWidget::itemSelectionChanged, this, &TCdGrabberUi::_NewTrackSelection);
  connect(m_deviceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TCdGrabberUi::_NewCdReader);
  connect(m_speedCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TCdGrabberUi::_NewSpeed);
  connect(m_selectAll, &QAbstractButton::clicked, this, &TCdGrabberUi::_SelectAll);
  connect(m_play, &QAbstractButton::clicked, this, &TCdGrabberUi::_Play);
  connect(m_save, &QAbstractButton::clicked, this, &TCdGrabberUi::_Save);
  connect(m_eject, &QAbstractButton::clicked, this, &TCdGrabberUi::_Eject);

  m_exportFormat->InitEx(&m_outputFormat);
  m_exportFormat->SetEditCallback([this] { return EditCdOutputFormat(); });
  // Without a recent format the default configuration stays.
  if (TAudioFileFormatConfig const* const recent =
          FindRecentAudioFileFormat("CdReader", 0, 0, nullptr, false))
    m_outputFormat = *recent;
  m_exportFormat->SetTitle(m_outputFormat.GetTitle(false, true));
  connect(m_exportFormat, &TPresetBox::SignalEditedPreset, this,
          [this] { m_exportFormat->SetTitle(m_outputFormat.GetTitle(false, true)); });

  m_rangeBar->EnableRangeResizing(true);
  connect(m_rangeBar, &TScrollBar::SignalNewScrollPosition, this, &TCdGrabberUi::_RangeStart);
  connect(m_rangeBar, &TScrollBar::SignalResizedRange, this, &TCdGrabberUi::_ResizedRange);

  // Called directly to give both range fields their format; it also fills the still empty list,
  // which sets the first state of the buttons.
  _FrameDisplayStyle();
  m_deviceCombo->hide();
  m_speedCombo->hide();
  m_trimSilence->show();
  m_trackList->setRootIsDecorated(false);
  m_trackList->SetupTrackListColumns();
  m_timerId = startTimer(500, Qt::CoarseTimer);
  // _Refresh does nothing while the panel is hidden, so it is queued to run later than this
  // constructor, when the window can have been shown.
  CallSlotAsync(this, "_Refresh");
  // Editing starts from the activation alone: a second editor of the view's own double-click would
  // replace the first one and lose what was typed.
  m_trackList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(m_trackList, &QAbstractItemView::activated, this, &TCdGrabberUi::_EditItem, Qt::QueuedConnection);
  // FillTrackList blocks the list's signals while it writes texts, so building the rows does not
  // reach _ItemChanged.
  connect(m_trackList, &QTreeWidget::itemChanged, this, &TCdGrabberUi::_ItemChanged);
  InstallShortcutOverrider(m_trackList, EOverrideTyping);
}

TCdGrabberUi::~TCdGrabberUi()
{
  // The format and the two roll times are stored here, at the end of the panel's life; the check
  // boxes are stored at each click by _SaveOptions.
  AddRecentAudioFileFormat("CdReader", m_outputFormat);
  CdGrabbingSettings().prerollMs = m_preroll->GetValueMs();
  CdGrabbingSettings().postrollMs = m_postroll->GetValueMs();
  if (m_timerId)
    killTimer(m_timerId);
  g_cdPanelOpen = false;
  // The row records are held as plain pointers in the items' data, which Qt does not free.
  ClearRows();
}

void TCdGrabberUi::timerEvent(QTimerEvent* event)
{
  // Nothing polls the source: the list changes through _Refresh only.
  QWidget::timerEvent(event);
}

// Frees the records attached to the rows, not the rows themselves. It has to run before the tree
// is cleared, because clearing deletes the items through which the records are found.
void TCdGrabberUi::ClearRows()
{
  for (QTreeWidgetItem* const row : m_rows)
    delete GetTrackItemInfo(row);
  m_rows.clear();
}

bool TCdGrabberUi::CheckDestinationFolder(QString const& folder, QWidget* field, bool warn)
{
  TFileName const name(folder);
  // The order matters: the path is tried for writing only when the text is not blank and well
  // formed.
  bool const good = !folder.trimmed().isEmpty() && name.HasGoodFormat(true) &&
                    TFile::EnsureWritablePath(name, ENoException);
  if (!good && warn)
  {
    ExclamMessage(QCoreApplication::translate("Cd",
                                              "You must specify a valid destination folder at the bottom of "
                                              "the dialog.\nCD tracks will be saved to this location."));
    if (field)
      field->setFocus(Qt::OtherFocusReason);
  }
  return good;
}

bool TCdGrabberUi::CheckDestinationFolder(bool silent)
{
  return CheckDestinationFolder(GetOutputFolder(), m_outFolder, !silent);
}

bool TCdGrabberUi::EditCdOutputFormat()
{
  // The format of CD audio, given to the format dialog as the source: 16-bit stereo at 44100 Hz.
  TSamplePattern const source(EFormatInt16, 2, true, 44100);
  auto const variables =
      std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), nullptr, nullptr, TFileName::null);
  TMultiAudioFileFormatRef ref(&m_outputFormat, false);
  if (!EditAudioFileFormat(this, "CdReader", ref, &source, 1, variables, 0, nullptr))
    return false;
  m_exportFormat->SetTitle(m_outputFormat.GetTitle(false, true));
  return true;
}

QList<int> TCdGrabberUi::GetRowTracks() const
{
  QList<int> tracks;
  for (QTreeWidgetItem const* const row : m_rows)
    if (TrackItemInfo const* const info = GetTrackItemInfo(row))
      tracks << info->trackIndex;
  return tracks;
}

// Walks all rows instead of asking the tree for its selection, so the tracks come in list order
// and not in the order they were clicked.
QList<int> TCdGrabberUi::GetSelectedRowTracks() const
{
  QList<int> tracks;
  for (QTreeWidgetItem const* const row : m_rows)
    if (row->isSelected())
      if (TrackItemInfo const* const info = GetTrackItemInfo(row))
        tracks << info->trackIndex;
  return tracks;
}

// The range belongs to a single track. With none or several rows selected both range getters give
// 0, and a length of 0 means the whole track.
int64_t TCdGrabberUi::GetRangeStart() const
{
  return m_trackList->selectedItems().size() == 1 ? FieldFrames(m_trackStart) : 0;
}

int64_t TCdGrabberUi::GetRangeLength() const
{
  return m_trackList->selectedItems().size() == 1 ? FieldFrames(m_trackLength) : 0;
}

int TCdGrabberUi::GetPrerollMs() const
{
  return m_preroll->GetValueMs();
}

int TCdGrabberUi::GetPostrollMs() const
{
  return m_postroll->GetValueMs();
}

QString TCdGrabberUi::GetOutputFolder() const
{
  return m_outFolder->GetFolder();
}

void TCdGrabberUi::SetBusy(bool busy)
{
  setEnabled(!busy);
}

// The dialog lives on the stack and only borrows the task, which the caller must keep until this
// returns.
bool TCdGrabberUi::RunProgressDialog(TImportTrackTask& task, bool completionOptions)
{
  TImportTrackProgressDialog dialog(this, &task.readContext, &task.trackTable, completionOptions, false);
  dialog.SetTask(&task);
  dialog.exec();
  return dialog.IsCancelRequested();
}

// ---- slots ----

void TCdGrabberUi::_AutoCddb() {}

void TCdGrabberUi::_FrameDisplayStyle()
{
  bool const cdFrames = m_timesWithCdFrames->isChecked();
  CdGrabbingSettings().timeDisplayStyle = cdFrames ? 0 : 2;
  TTimeMetrics metrics(44100);
  // The fields count either 75 CD frames or 1000 milliseconds to the second, always on a base of
  // 44100 Hz.
  metrics.m_framesPerSecond = cdFrames ? 75 : 1000;
  ETimeFormat const format = ETimeFormat(cdFrames ? 2 : 449);
  m_trackStart->_SetTimeFormat(format, metrics);
  m_trackLength->_SetTimeFormat(format, metrics);
  // The times in the rows are stored as text, so a new style needs the list built again; this also
  // drops the selection.
  FillTrackList(-1);
}

void TCdGrabberUi::_SaveOptions()
{
  CdGrabbingSettings().trimSilence = m_trimSilence->isChecked();
  CdGrabbingSettings().autoRefresh = m_autoRefresh->isChecked();
}

// Moves the bar but keeps its extent, the length of the selected track in sectors. The blocked
// signals keep _RangeStart and _ResizedRange from answering a change made by the program.
void TCdGrabberUi::SetRangeBar(int64_t position, int64_t page, int64_t step)
{
  QSignalBlocker const blocker(m_rangeBar);
  m_rangeBar->SetMetrics(position, m_rangeBar->GetMetrics().extent, page, step);
}

void TCdGrabberUi::_RangeStart(int64_t position)
{
  // An extent of 0 means that no single track is selected, so there is no range to move. The other
  // range handlers leave for the same reason.
  if (m_rangeBar->GetMetrics().extent == 0)
    return;
  int32_t const p = static_cast<int32_t>(position);
  SetFieldFrames(m_trackStart, p * kSectorFrames);
  int64_t const f = FieldFrames(m_trackLength);
  // The step is a twentieth of the range, at least one sector: 11760 frames are 20 sectors of 588.
  // A range of 150 sectors is 88200 frames and gives a step of 7.
  SetRangeBar(p, f / kSectorFrames, f >= 11760 ? f / 11760 : 1);
}

void TCdGrabberUi::_ResizedRange(EAbsolutePosition fixedEdge, double fraction)
{
  int64_t const total = m_rangeBar->GetMetrics().extent;
  if (total == 0)
    return;
  // The fraction is of the whole track, with at least 75 sectors, one second. This minimum also
  // keeps the step n / 20 above zero.
  int64_t const n = std::max<int64_t>(75, std::llround(fraction * double(total)));
  int64_t s = FieldFrames(m_trackStart) / kSectorFrames;
  // The bar names the edge that stays: with the end fixed the user dragged the start.
  if (fixedEdge == EAbsoluteEnd)
  {
    // The start moves so that the end stays. With start 3000, length 9000 and a new length of 7500
    // the start becomes 4500, and the end is 12000 as before. The start is held at 0 if it would
    // fall before the track.
    s = std::max<int64_t>(0, s + FieldFrames(m_trackLength) / kSectorFrames - n);
    SetFieldFrames(m_trackStart, s * kSectorFrames);
  }
  SetFieldFrames(m_trackLength, n * kSectorFrames);
  SetRangeBar(s, n, n / 20);
}

void TCdGrabberUi::_NewStart(double frames)
{
  if (m_rangeBar->GetMetrics().extent == 0)
    return;
  int64_t const s = static_cast<int64_t>(frames) / kSectorFrames;
  int64_t length = FieldFrames(m_trackLength) / kSectorFrames;
  int64_t const maximum = static_cast<int64_t>(m_trackLength->GetMax()) / kSectorFrames;
  // Shortens a range that would come within 75 sectors of the length field's maximum. With a
  // maximum of 15000, a start of 10000 and a length of 6000, the length becomes 4925.
  if (maximum - (s + length) <= 74)
  {
    length = maximum - s - 75;
    SetFieldFrames(m_trackLength, length * kSectorFrames);
  }
  SetRangeBar(s, length, length >= 20 ? length / 20 : 1);
}

void TCdGrabberUi::_NewLength(double frames)
{
  if (m_rangeBar->GetMetrics().extent == 0)
    return;
  int64_t const x = static_cast<int64_t>(frames);
  // Only the bar follows a new length; the start field keeps its value.
  SetRangeBar(FieldFrames(m_trackStart) / kSectorFrames, x / kSectorFrames, x >= 11760 ? x / 11760 : 1);
}

void TCdGrabberUi::_NewTrackSelection()
{
  // Guards against running again from inside the update below.
  if (m_updating)
    return;
  QList<QTreeWidgetItem*> const selected = m_trackList->selectedItems();
  int const n = selected.size();
  m_range->setEnabled(n == 1);
  if (n == 1)
  {
    if (TrackItemInfo const* const info = GetTrackItemInfo(selected.first()))
    {
      m_updating = true;
      int64_t const l = info->lengthSectors;
      SetFieldFrames(m_trackStart, 0);
      {
        QSignalBlocker const blocker(m_rangeBar);
        m_rangeBar->SetMetrics(0, l, l, 1);
      }
      {
        QSignalBlocker const blocker(m_trackStart);
        // The latest start is one second before the track's end, or 0 for a track shorter than
        // that.
        m_trackStart->SetMinMaxInt64(0, std::max<int64_t>(0, l * kSectorFrames - kSecondFrames));
      }
      {
        QSignalBlocker const blocker(m_trackLength);
        // The maximum is the track's length rounded up to whole seconds: 100 sectors are 58800
        // frames and give 88200.
        m_trackLength->SetMinMaxInt64(kSecondFrames, (l * kSectorFrames + kSecondFrames - 1) / kSecondFrames *
                                                         kSecondFrames);
      }
      // Set after the limits, so that the new track's length is not held to those of the track
      // selected before.
      SetFieldFrames(m_trackLength, l * kSectorFrames);
      m_updating = false;
    }
  }
  else
  {
    QSignalBlocker const blocker(m_rangeBar);
    // The zero extent switches off the range handlers until one row is selected again.
    m_rangeBar->SetMetrics(0, 0, 0, 1);
  }
  if (n >= 1)
    CdGrabbingSettings().trackPath = TFileName(m_outFolder->GetFolder());
  // Disabled once every row is selected, as there is nothing left to add.
  m_selectAll->setEnabled(!m_rows.isEmpty() && n != m_rows.size());
  m_play->setEnabled(n == 1);
  m_save->setEnabled(n > 0);
}

void TCdGrabberUi::_Refresh()
{
  if (!isVisible())
    return;
  // Reset first, so a path that names nothing usable ends with an empty list.
  description.trackCount = 0;
  QString const path = m_importPath->GetFolder();
  CdGrabbingSettings().sourcePath = TFileName(path);
  QFileInfo const info(path);
  if (!path.isEmpty() && info.isDir())
  {
    // The access functions are installed before the files are described, and the panel's copy of
    // the drive record is taken at the end, after whichever branch ran.
    InstallCdAccessFunctions(&FolderCdAccessFunctions());
    TFileNameList files;
    FindFiles(files, TFileName(path), false, u"*.aiff");
    QList<TFileName> listed;
    for (TFileName const* const file : files)
      listed << *file;
    DescribeFolder(listed);
  }
  else if (!path.isEmpty() && info.exists())
  {
    // A ".cue" image or a CD device node. Its messages wait until the typing that named it is
    // over: this runs for every change of the field.
    int const code = InstallCdAccessFunctions(&DiscCdAccessFunctions(), TFileName(path));
    // Both are needed: a result of 0 without a disc object counts as a failure and is reported
    // below as code 15.
    if (code == 0 && CurrentCdDrive().accessContext)
    {
      // The cast holds because the disc access functions were installed just above; with other
      // functions the context need not be a disc.
      auto const& disc = *static_cast<TCdAudioDisc const*>(CurrentCdDrive().accessContext);
      DescribeDisc(disc, TFileName(info.absolutePath()));
      QString const note = CdLeftOutTracksNote(disc);
      if (!note.isEmpty())
        QTimer::singleShot(0, this, [this, note] { InfoMessage(note, QString(), this); });
    }
    else
    {
      trackFiles.clear();
      description.trackCount = 0;
      // Copied, because the current drive may have changed by the time the delayed message is
      // shown. The timer is tied to the panel, so no message comes once the panel is gone.
      TCdDriveRecord const failed = CurrentCdDrive();
      QTimer::singleShot(0, this, [failed, code] { ReportCdOpenError(failed, code ? code : 15, nullptr); });
    }
  }
  else
  {
    InstallCdAccessFunctions(&FolderCdAccessFunctions());
    trackFiles.clear();
  }
  drive = CurrentCdDrive();
  FillTrackList(-1);
}

void TCdGrabberUi::FillTrackList(int column)
{
  {
    // Clearing and filling would otherwise send selection and item changes for rows half built.
    // The selection handler is therefore called once by hand at the end.
    QSignalBlocker const blocker(m_trackList);
    ClearRows();
    m_trackList->clear();
    int const style = CdGrabbingSettings().timeDisplayStyle;
    for (int i = 0; i < description.trackCount; ++i)
    {
      TCdTrackDescription const& track = description.tracks[i];
      auto* const row = new QTreeWidgetItem(m_trackList);
      row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
      row->setText(0, trackNames.value(i));
      row->setText(1, FormatCdTime(track.startSector, style));
      // The last sector belongs to the track, so sectors 0 to 999 make 1000.
      int32_t const length = track.endSector - track.startSector + 1;
      // Owned by the panel through m_rows and freed by ClearRows.
      auto* const info = new TrackItemInfo(i, length);
      row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(info));
      row->setText(2, FormatCdTime(length, style));
      m_rows << row;
    }
  }
  if (column >= 0)
    m_trackList->resizeColumnToContents(column);
  _NewTrackSelection();
}

void TCdGrabberUi::RenumberTracks(char const* format, bool atStart)
{
  while (trackNames.size() < description.trackCount)
    trackNames << QString();
  // Works on a copy cut to the listed tracks. Names left from a longer list would otherwise take
  // part in the search for numbers that all names share.
  QStringList names = trackNames.mid(0, description.trackCount);
  NumberCdTrackNames(names, format, atStart);
  for (int i = 0; i < names.size(); ++i)
    trackNames[i] = names.at(i);
  FillTrackList(0);
}

void TCdGrabberUi::_NewCdReader()
{
  drive = CurrentCdDrive();
}

void TCdGrabberUi::_NewSpeed() {}

void TCdGrabberUi::_EditItem(QModelIndex const& index)
{
  // The call is queued, so the row may be gone by now. Editing opens on the name column whichever
  // column was activated.
  if (index.row() >= 0 && index.row() < m_trackList->topLevelItemCount())
    m_trackList->editItem(m_trackList->topLevelItem(index.row()), 0);
}

void TCdGrabberUi::_ItemChanged(QTreeWidgetItem* item, int column)
{
  TrackItemInfo const* const info = GetTrackItemInfo(item);
  // Only the name can be changed by the user; the index is checked because the name list is
  // extended up to it.
  if (column != 0 || !info || info->trackIndex < 0 || info->trackIndex >= kCdMaxTracks)
    return;
  while (trackNames.size() <= info->trackIndex)
    trackNames << QString();
  trackNames[info->trackIndex] = item->text(0);
}

void TCdGrabberUi::_SelectAll()
{
  if (m_trackList->topLevelItemCount() > 0)
  {
    {
      // Blocked so that the selection handler runs once below instead of for every row.
      QSignalBlocker const blocker(m_trackList);
      for (int i = 0; i < m_trackList->topLevelItemCount(); ++i)
        m_trackList->topLevelItem(i)->setSelected(true);
    }
    m_trackList->setFocus(Qt::OtherFocusReason);
  }
  _NewTrackSelection();
}

// Builds the task for the one selected track, or returns null when there is not exactly one. The
// task points to the panel's name list, so it must not outlive the panel.
std::unique_ptr<TImportTrackTask> TCdGrabberUi::MakePlayTask()
{
  QList<QTreeWidgetItem*> const selected = m_trackList->selectedItems();
  if (selected.size() != 1)
    return nullptr;
  TrackItemInfo const* const info = GetTrackItemInfo(selected.first());
  if (!info || info->trackIndex < 0 || info->trackIndex >= description.trackCount)
    return nullptr;
  int const t = info->trackIndex;
  // Fields are cut down to whole sectors: a start of 50000 frames is sector 85 and plays from
  // frame 49980.
  int64_t const s = FieldFrames(m_trackStart) / kSectorFrames;
  int64_t c = std::min<int64_t>(info->lengthSectors, FieldFrames(m_trackLength) / kSectorFrames);
  // A length under one sector stands for the whole track.
  if (c == 0)
    c = description.tracks[t].endSector - description.tracks[t].startSector + 1;

  auto task = std::make_unique<TImportTrackTask>(nullptr, TImportTrackTask::EPlay);
  InstallCdPlaybackConsumer(task->readContext);
  task->cdDescription = description;
  task->trackNames = &trackNames;
  task->trackFiles = trackFiles;
  task->readContext.accessData = drive;
  task->readContext.trimSilence = 0;
  task->readContext.ultraSafe = 0;
  // The range goes back to frames, the unit of the table's builder. Playing takes no preroll or
  // postroll, and a result other than one entry means there is nothing to play.
  if (FillCdTrackTable(task->trackTable, description, {t}, s * kSectorFrames, c * kSectorFrames, 0, 0,
                       &task->rangeStartSector) != 1)
    return nullptr;
  return task;
}

void TCdGrabberUi::_Play()
{
  drive = CurrentCdDrive();
  // Running playback is stopped before a new task is made.
  StopPlayback();
  std::unique_ptr<TImportTrackTask> const task = MakePlayTask();
  if (!task)
    return;
  // Declared after the task, so the dialog that points to it is destroyed first.
  TImportTrackProgressDialog dialog(this, &task->readContext, &task->trackTable, false, true);
  dialog.SetTask(task.get());
  dialog.exec();
}

void TCdGrabberUi::_Save()
{
  // The panel is itself the save flow's source, so the flow reads rows, range and format back
  // through the getters above.
  SaveSelectedCdTracks(*this, ECdSaveSelected, ECdSaveWithOutputFormat);
}

void TCdGrabberUi::_Eject() {}

// ---- the window ----

TCdGrabberWindow::TCdGrabberWindow(QWidget* parent)
    : TModelessWindow(parent, &s_windowMemento), m_registry(this)
{
  m_registry.SetName(QStringLiteral("CdGrabberRegistry"));
  // Menu actions find their slots on this window.
  m_registry.SetTargetFinder([this](TActionRegistry const&, int) { return QList<QObject*>{this}; });
  setWindowTitle(QCoreApplication::translate("Cd", "Import Audio CD"));
  setObjectName(QStringLiteral("CdGrabbingWindow"));
  setProperty("_ambrel_HelpToken", QStringLiteral("import_audio_cd"));
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_panel = new TCdGrabberUi(this);
  m_panel->m_ambrel_helpButton->hide();
  TAppMainWindow::ConnectHelpButton(m_panel->m_ambrel_helpButton, this);
  setWindowIcon(GetAllSizeIcon(QStringLiteral("grab_cd")));
  // The actions must exist before the menu bar is made from them; they are connected at the end,
  // when the panel is in place.
  TMenuCommandBarBuilder::CreateMenuActions("MenuBarCdGrabbingWindow", m_registry);
  m_menuBar = TMenuCommandBarBuilder::CreateMenuBar("MenuBarCdGrabbingWindow", m_registry, this);
  // Without the program's menu tables (a bare test) the bar is there, empty.
  if (!m_menuBar)
  {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBarCdGrabbingWindow"));
  }
  auto* const whatsThis = new QToolButton(m_menuBar);
  whatsThis->setObjectName(QStringLiteral("WhatsThisButton"));
  whatsThis->setAutoRaise(true);
  whatsThis->setDefaultAction(QWhatsThis::createAction(whatsThis));
  m_menuBar->setCornerWidget(whatsThis, Qt::TopRightCorner);
  layout->setMenuBar(m_menuBar);
  layout->addWidget(m_panel);
  m_registry.ConnectActions();
  resize(550, 600);
  s_window = this;
}

TCdGrabberWindow::~TCdGrabberWindow() = default;

// The six rename actions end here and differ in the format and in the side the number goes to.
// Names change only when the registry call is one that executes.
void TCdGrabberWindow::Rename(TActionRegistry const* registry, char const* format, bool atStart)
{
  if (TActionRegistry::Executes(registry, true))
    m_panel->RenumberTracks(format, atStart);
}

void TCdGrabberWindow::_ActRenameCdTrack_XX(TActionRegistry const* registry)
{
  Rename(registry, " %s", false);
}

void TCdGrabberWindow::_ActRenameCdTrack__XX(TActionRegistry const* registry)
{
  Rename(registry, "_%s", false);
}

void TCdGrabberWindow::_ActRenameCdTrack_PXXP(TActionRegistry const* registry)
{
  Rename(registry, " (%s)", false);
}

void TCdGrabberWindow::_ActRenameCdTrackXX_(TActionRegistry const* registry)
{
  Rename(registry, "%s ", true);
}

void TCdGrabberWindow::_ActRenameCdTrackXX__(TActionRegistry const* registry)
{
  Rename(registry, "%s_", true);
}

void TCdGrabberWindow::_ActRenameCdTrackPXXP_(TActionRegistry const* registry)
{
  Rename(registry, "(%s) ", true);
}

void TCdGrabberWindow::_ActCddaInfo(TActionRegistry const*) {}

void TCdGrabberWindow::_ActCddaISRC(TActionRegistry const*) {}

void TCdGrabberWindow::_ActExtractCDText(TActionRegistry const*) {}

void TCdGrabberWindow::_ActExamineCDText(TActionRegistry const*) {}

void OpenCdImportWindow()
{
  TAppMainWindow* const main = TAppMainWindow::GetAppMainWindow();
  if (main)
    main->HideBackstageView(1);
  // At most one import window exists; a second call brings the open one to the front.
  if (!s_window)
  {
    auto* const window = new TCdGrabberWindow(main);
    // Closing deletes the window, which runs the panel's destructor and so stores its settings.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    s_window = window;
  }
  s_window->show();
  RaiseTopWindow(s_window, true);
}

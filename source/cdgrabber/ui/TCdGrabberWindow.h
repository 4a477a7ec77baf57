// The audio CD import window: lists the tracks of a disc, a cue/bin image or a folder of numbered
// AIFF track files with their names, lets the user choose a range inside one track, play it, rename
// the tracks, and save the chosen ones (or drag them out) as audio files of a chosen format into an
// output folder. Main thread only; a play or a save runs its task under the modal progress dialog.
#pragma once

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TModelessWindow.h"
#include "platform/ambrel/TScrollBar.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/TCdGrabber.h"
#include "source/cdgrabber/ui/SaveCdTracks.h"
#include "source/cdgrabber/ui/Ui_CdGrabber.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QMenuBar;
class QTreeWidgetItem;
class TCdGrabberWindow;

class TCdGrabberUi : public QWidget, public TCdGrabber, public Ui::CdGrabber, public ICdTrackSavePanel
{
  Q_OBJECT

public:
  explicit TCdGrabberUi(TCdGrabberWindow* window);
  ~TCdGrabberUi() override;

  // The output folder can take the files: well formed, created when missing, writable. warn: the user
  // hears why not and the folder field gets the focus.
  bool CheckDestinationFolder(QString const& folder, QWidget* field, bool warn);
  // The format box's edit: the audio file format dialog over the output format; true when accepted.
  bool EditCdOutputFormat();
  // Refills the rows from the CD data; column (0 or more) is then sized to its contents.
  void FillTrackList(int column);
  // Renumbers every track name (see NumberCdTrackNames) and refills the list, column 0 sized.
  void RenumberTracks(char const* format, bool atStart);

  // The playing task of the one selected track: from the range start, the smaller of the range and
  // the track long (the whole track for a range below one sector); null unless one track is selected.
  std::unique_ptr<TImportTrackTask> MakePlayTask();

  TAudioFileFormatConfig& OutputFormat() { return m_outputFormat; }
  QList<QTreeWidgetItem*> const& Rows() const { return m_rows; }

  // The save flow's view of the panel.
  TCdGrabber& GetCdData() override { return *this; }
  QList<int> GetRowTracks() const override;
  QList<int> GetSelectedRowTracks() const override;
  int64_t GetRangeStart() const override;
  int64_t GetRangeLength() const override;
  int GetPrerollMs() const override;
  int GetPostrollMs() const override;
  QString GetOutputFolder() const override;
  bool CheckDestinationFolder(bool silent) override;
  TAudioFileFormatConfig const& GetOutputFormat() const override { return m_outputFormat; }
  void SetBusy(bool busy) override;
  bool RunProgressDialog(TImportTrackTask& task, bool completionOptions) override;

public slots:
  void _AutoCddb();
  void _FrameDisplayStyle();
  void _SaveOptions();
  void _RangeStart(int64_t position);
  void _ResizedRange(EAbsolutePosition fixedEdge, double fraction);
  void _NewStart(double frames);
  void _NewLength(double frames);
  void _NewTrackSelection();
  void _Refresh();
  void _NewCdReader();
  void _NewSpeed();
  void _EditItem(QModelIndex const& index);
  void _ItemChanged(QTreeWidgetItem* item, int column);
  void _SelectAll();
  void _Play();
  void _Save();
  void _Eject();

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  void SetRangeBar(int64_t position, int64_t page, int64_t step);
  void ClearRows();

  TAudioFileFormatConfig m_outputFormat;
  bool m_updating = false;
  QList<QTreeWidgetItem*> m_rows;
  int m_timerId = 0;
  TCdGrabberWindow* m_window = nullptr;
};

class TCdGrabberWindow : public TModelessWindow
{
  Q_OBJECT

public:
  explicit TCdGrabberWindow(QWidget* parent);
  ~TCdGrabberWindow() override;

  TCdGrabberUi* GetPanel() const { return m_panel; }
  TActionRegistry& GetActionRegistry() { return m_registry; }

public slots:
  void _ActRenameCdTrack_XX(TActionRegistry const* registry);
  void _ActRenameCdTrack__XX(TActionRegistry const* registry);
  void _ActRenameCdTrack_PXXP(TActionRegistry const* registry);
  void _ActRenameCdTrackXX_(TActionRegistry const* registry);
  void _ActRenameCdTrackXX__(TActionRegistry const* registry);
  void _ActRenameCdTrackPXXP_(TActionRegistry const* registry);
  void _ActCddaInfo(TActionRegistry const* registry);
  void _ActCddaISRC(TActionRegistry const* registry);
  void _ActExtractCDText(TActionRegistry const* registry);
  void _ActExamineCDText(TActionRegistry const* registry);

private:
  void Rename(TActionRegistry const* registry, char const* format, bool atStart);

  TActionRegistry m_registry;
  TCdGrabberUi* m_panel = nullptr;
  QMenuBar* m_menuBar = nullptr;
};

// Hides the File backstage view and brings the one import window forward (made when there is none).
void OpenCdImportWindow();

// The save flow of the CD import: turns the import panel's selection into a track table, chooses the
// output names and format, checks them, and runs an import task under the panel's progress dialog.
// Main thread; the panel is the import window or, in tests, a window-less double.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TAudioFileFormatConfig;
class TCdGrabber;
class TImportTrackTask;

// What the save flow reads of an import panel and asks it to do.
class ICdTrackSavePanel
{
public:
  virtual ~ICdTrackSavePanel() = default;
  virtual TCdGrabber& GetCdData() = 0;
  // The track index of every row of the list, in list order, and of the selected rows.
  virtual QList<int> GetRowTracks() const = 0;
  virtual QList<int> GetSelectedRowTracks() const = 0;
  // The range of a single track, in frames from the track's start (length 0: the whole track).
  virtual int64_t GetRangeStart() const = 0;
  virtual int64_t GetRangeLength() const = 0;
  virtual int GetPrerollMs() const = 0;
  virtual int GetPostrollMs() const = 0;
  // The output folder field and the panel's check of it (silent: no message).
  virtual QString GetOutputFolder() const = 0;
  virtual bool CheckDestinationFolder(bool silent) = 0;
  virtual TAudioFileFormatConfig const& GetOutputFormat() const = 0;
  virtual void SetBusy(bool busy) = 0;
  // Runs the progress dialog over the task modally (the dialog starts the task's thread and closes
  // after its end); true when the user cancelled. completionOptions: the dialog offers to open the
  // files at the end.
  virtual bool RunProgressDialog(TImportTrackTask& task, bool completionOptions) = 0;
};

enum : int
{
  ECdSaveSelected = -2,
  ECdSaveAll = -1
};
enum : int
{
  ECdSaveWithOutputFormat = 0,
  ECdSaveInCdFormat = 5,
  ECdSaveNamesOnly = 6
};

// trackChoice: ECdSaveSelected, ECdSaveAll or one track's index; mode: one of the three above. False
// when nothing was started (no tracks, a declined question, a refused check); true when the task ran
// (whatever its outcome) or, in names-only mode, when the names were made (into names when given).
bool SaveSelectedCdTracks(ICdTrackSavePanel& panel, int trackChoice, int mode, QStringList* names = nullptr);

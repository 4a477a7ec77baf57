// The record window's automatic start, stop, pause and split, and its quick format menu. The rules
// live in RecordAutomation; this file carries out what they answer.
#include "source/transport/ui/RecordDialog.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "source/documents/TSamplePatternConfig.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordAutomation.h"
#include "source/transport/TRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QTimer>

namespace
{

constexpr int kMarkerGeneric = 0;

int RunFormatMenu(QStringList const& entries, QPoint const& at)
{
  QMenu menu;
  for (int i = 0; i < entries.size(); ++i)
    menu.addAction(entries[i])->setData(i);
  QAction* chosen = menu.exec(at);
  return chosen ? chosen->data().toInt() : -1;
}

// The user's format presets: the preset files of the format's folder, hidden ones left out.
QStringList FormatPresetFiles(TAudioFileFormatConfig const& format)
{
  QDir const dir(format.GetRootFolder().qString());
  QStringList files;
  for (QFileInfo const& info : dir.entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
    if (!info.fileName().startsWith(QLatin1Char('.')) &&
        info.fileName().compare(QLatin1String("Recents.dat"), Qt::CaseInsensitive) != 0)
      files << info.absoluteFilePath();
  return files;
}

} // namespace

void TRecordDialog::ComputeStartTime()
{
  ComputeStopTime();
  if (!m_config.m_autoStartAtTime)
    return;
  m_programmedStart = ProgrammedStartTime(RecordClockNow(), m_config.m_startTime.m_span, m_config.m_tomorrow);
  qCInfo(LogRecording()).noquote() << "Start Time:" << m_programmedStart.toString(Qt::ISODate);
}

void TRecordDialog::ComputeStopTime()
{
  if (!m_config.m_autoStopAfterTime)
    return;
  m_programmedStop = ProgrammedStopTime(RecordClockNow(), m_config.m_duration.m_span);
  qCInfo(LogRecording()).noquote() << "Stop Time:" << m_programmedStop.toString(Qt::ISODate);
}

void TRecordDialog::ApplyResumeAdjustment(int64_t adjustment)
{
  // Audio kept from before the resume starts earlier than the resume; a destination that was playing
  // follows the playback position while the recording waited.
  if (adjustment < 0 ||
      (adjustment > 0 && m_destination->currentData().toInt() == 2 && m_destinationWasPlaying))
    m_insertPosition += adjustment;
}

void TRecordDialog::CheckProgrammedTimes(QDateTime const& now)
{
  if (!(m_config.m_autoStartAtTime || m_config.m_autoStopAfterTime) || !IsRecording())
    return;
  TRecordAutomationState state{m_startTriggered, m_stopTriggered, m_silenceMs};
  ERecordTimerAction const action = ::CheckProgrammedTimes(m_config, state, m_recorder->IsPaused(), now,
                                                           m_programmedStart, m_programmedStop);
  m_startTriggered = state.startTriggered;
  m_stopTriggered = state.stopTriggered;
  if (action == ERecordTimerAction::ProgrammedStart)
  {
    ApplyResumeAdjustment(m_recorder->Pause(false, 0));
    ComputeStopTime();
    _StartPauseStopEvent();
  }
  else if (action == ERecordTimerAction::ProgrammedStop)
    _ActStopRecord2();
}

void TRecordDialog::OnLevelHint(int durationMs, float level)
{
  // Hints also come while only monitoring: nothing may start, stop or pause from them then.
  if (!IsRecording())
    return;
  TRecordAutomationState state{m_startTriggered, m_stopTriggered, m_silenceMs};
  bool resumed = false;
  if (SoundStartDue(m_config, state, m_recorder->IsPaused(), level))
  {
    if (MarkerAtSoundStart(m_config, m_recorder->GetFramesWritten() > 0))
      DropMarker(QString(), kMarkerGeneric, -1, true);
    ApplyResumeAdjustment(m_recorder->Pause(false, m_config.m_soundKeepMs));
    resumed = true;
  }
  ERecordSilenceAction const action =
      ApplySilenceHint(m_config, state, m_recorder->IsPaused(), level, int32_t(durationMs));
  m_startTriggered = state.startTriggered;
  m_stopTriggered = state.stopTriggered;
  m_silenceMs = state.silenceMs;
  if (resumed)
  {
    ComputeStopTime();
    _StartPauseStopEvent();
  }
  switch (action)
  {
  case ERecordSilenceAction::Stop:
  case ERecordSilenceAction::Pause:
    // Later, and only while the recording still runs unpaused: by then the user may have stopped it,
    // and the same command would start a new one.
    QTimer::singleShot(0, this,
                       [this, stop = action == ERecordSilenceAction::Stop]
                       {
                         if (!IsRecording() || m_recorder->IsPaused())
                           return;
                         if (stop)
                           _ActStartRecord();
                         else
                           _ActPauseRecord();
                       });
    break;
  case ERecordSilenceAction::Marker:
    DropSilenceMarker();
    break;
  case ERecordSilenceAction::None:
    break;
  }
}

void TRecordDialog::DropSilenceMarker()
{
  if (IsRecording() && !m_recorder->IsPaused())
    DropMarker(QString(), kMarkerGeneric, -1, true);
}

void TRecordDialog::SplitRecording(TSplitRecordEvent& split)
{
  // The recorder already writes the next part (it was made ready in advance and took over at the exact
  // frame); the part just ended goes to its place with the markers dropped so far.
  std::unique_ptr<TFileOutputTask> part(split.finished);
  split.finished = nullptr;
  PlaceSplitPart(std::move(part));
}

void TRecordDialog::_ActSplitNow()
{
  // Only a named file that records, not paused, and not split by the split mode already.
  if (!IsRecording() || m_recorder->IsPaused() || m_config.m_fileKind != 1 || m_config.m_splitMode)
    return;
  std::unique_ptr<TFileOutputTask> part;
  try
  {
    part = m_recorder->SplitNow(BuildFileName(1, true));
  }
  catch (TException const& exception)
  {
    _ActStopRecord2();
    StopMessage(exception.HasMessage()
                    ? QString::fromUtf16(exception.GetMessage())
                    : QCoreApplication::translate("TRecordDialog", "The recording could not be split."),
                QString(), this);
    return;
  }
  PlaceSplitPart(std::move(part));
}

void TRecordDialog::PlaceSplitPart(std::unique_ptr<TFileOutputTask> part)
{
  ShowMarkerCount(0);
  if (!part)
    return;
  m_splitDone = true;
  try
  {
    if (!FinishRecording(std::move(part), false))
      _ActStopRecord2();
    m_splitCount += 1;
  }
  catch (TException const& exception)
  {
    // An event handler must not let it through: the recording stops, keeping the part it writes now.
    _ActStopRecord2();
    StopMessage(exception.HasMessage()
                    ? QString::fromUtf16(exception.GetMessage())
                    : QCoreApplication::translate("TRecordDialog", "The recording could not be split."),
                QString(), this);
  }
}

void TRecordDialog::_QuickFileFormat()
{
  bool const named = m_config.m_fileKind == 1;
  int const previousRate = GetCurrentFormat().m_sampleRate;
  QStringList entries;
  std::vector<TSamplePatternConfig> const& patterns = TSamplePatternConfig::FactoryPresets();
  QList<TAudioFileFormatConfig const*> recents;
  QStringList files;
  if (!named)
    for (TSamplePatternConfig const& preset : patterns)
      entries << preset.GetTitle();
  else
  {
    for (TAudioFileFormatConfig const* recent : GetRecentAudioFileFormats())
      if (recent->m_contextName == "Record")
      {
        recents << recent;
        entries << recent->GetTitle(false, false);
      }
    files = FormatPresetFiles(m_config.m_namedFormat);
    for (QString const& file : files)
      entries << QFileInfo(file).completeBaseName();
  }
  if (entries.isEmpty())
    return;
  int const chosen =
      RunFormatMenu(entries, m_recPresetMenu->mapToGlobal(QPoint(0, m_recPresetMenu->height())));
  if (chosen < 0 || chosen >= entries.size())
    return;
  if (!named)
  {
    ApplySampleFormat(patterns[size_t(chosen)].GetSamplePattern(), previousRate);
    return;
  }
  if (chosen < recents.size())
  {
    // The context stays the record window's own.
    m_config.m_namedFormat = *recents[chosen];
  }
  else
  {
    TAudioFileFormatConfig loaded = m_config.m_namedFormat;
    if (!loaded.Load(TFileName(files[chosen - recents.size()]), true, 0, true))
      return;
    m_config.m_namedFormat = loaded;
  }
  ApplySampleFormat(TSamplePattern(), previousRate);
}

void TRecordDialog::ApplySampleFormat(TSamplePattern const& pattern, int previousRate)
{
  bool const named = m_config.m_fileKind == 1;
  if (!named)
  {
    TAudioFileFormatConfig& format = m_config.m_temporaryFormat;
    format.m_channelMode = 0;
    format.m_matchChannels = false;
    format.m_metaDataMode = 0;
    format.m_sampleRate = 0;
    format.m_matchSampleRate = false;
    format.m_resolution = 0;
    format.m_matchResolution = false;
    TAudioFileFormatConfig::MatchSamplePattern(format, pattern);
  }
  TAudioFileFormatConfig& current = named ? m_config.m_namedFormat : m_config.m_temporaryFormat;
  if (!named)
  {
    current.m_fileType = 1;
    current.m_formatKind = 1;
  }
  TAudioFileFormatConfig::ResolveMatchSource(current, nullptr, false);
  TAudioFileFormatConfig::FillFormatChoices(current, current.m_fileType, current.m_formatKind, nullptr,
                                            TAudioFileFormatConfig::EChoiceAdapt, nullptr, nullptr, 0,
                                            nullptr, nullptr, nullptr, nullptr);
  UpdateFormatText();
  if (named && !current.GetExtension().isEmpty())
  {
    QString const title = m_fileTitle->GetTitle();
    QString const stem = QFileInfo(title).completeBaseName();
    if (!stem.isEmpty())
      m_fileTitle->SetTitle(stem + QLatin1Char('.') + QString::fromLatin1(current.GetExtension()));
  }
  // The device must run at the new rate.
  if (current.m_sampleRate != previousRate && m_ActMonitorInput->isChecked())
  {
    _Monitor(false);
    _Monitor(true);
  }
  if (named)
    AddRecentAudioFileFormat("Record", current);
}

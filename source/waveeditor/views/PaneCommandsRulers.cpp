// The pane's time ruler and level ruler commands: the ruler's kind and origin, the time format dialog,
// the level unit, and a pane's settings stored as the default for new audio files. The slots ending
// in 2 act on the window's other pane. All are always enabled.
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/LevelRulerScale.h"
#include "source/waveeditor/views/TLevelRuler.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

namespace
{
// Changes how a pane's rulers show time and level and passes a new time format on to its
// listeners. The slots hold no logic of their own: each hands a constant, a pane or both to a
// shared command helper. The helper gives the action's state to TActionRegistry::Executes and goes
// on only when that returns true. Time ruler changes are written straight into the scene's format,
// after which the image is invalidated and repainted. The save commands copy a pane's settings
// into globals, kept apart for the main pane and the overview.
constexpr int kSamplesFormat = 0x8004;

// The action keys of the pane: the plain names on the main pane, with the suffix 2 on the overview.
void RefreshActions(TActionRegistry const* ar, TWaveControl const& pane,
                    std::initializer_list<char const*> names)
{
  // A null registry means the command was called directly, so there are no actions to update.
  if (!ar)
    return;
  QByteArrayList keys;
  // With id 2 the overview's keys match the slots ending in 2; id 0 gives the main pane's keys.
  for (char const* name : names)
    keys << ActionKeyWithId(name, pane.IsOverview() ? 2 : 0);
  const_cast<TActionRegistry*>(ar)->UpdateActions(keys);
}
} // namespace

void TWaveControl::AnnounceTimeFormat()
{
  TTimeRulerFormat const& format = m_scene->GetRulerFormat();
  // The view and the workspace are each optional and told separately. Only the workspace's signal
  // also carries the metrics, which its receivers need beside the format number.
  if (m_view)
    emit m_view->SignalNewTimeFormat(format.timeFormat);
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    emit workspace->GetNotifier().SignalNewTimeFormat(ETimeFormat(format.timeFormat), format.metrics);
}

void TWaveControl::RulerKindCommand(TActionRegistry const* ar, TWaveControl* pane, int kind)
{
  // A null pane still reaches Executes, so the registry gets an enabled, unchecked state; the
  // second test of pane then stops the command before anything is dereferenced. The check mark
  // shows whether this kind is the pane's current unit.
  if (!TActionRegistry::Executes(ar, true, pane && pane->m_scene->GetRulerFormat().unit == kind) || !pane)
    return;
  // Taken by reference, so the assignments below change the scene's own format and not a copy.
  TTimeRulerFormat& format = pane->m_scene->GetRulerFormat();
  format.unit = kind;
  switch (kind)
  {
  // Clock and timecode each remember their own format. Switching from one to the other and back
  // therefore brings back the earlier choice instead of a default.
  case ERulerClock:
    format.timeFormat = format.clockFormat;
    break;
  case ERulerTimecode:
    format.timeFormat = format.timecodeFormat;
    break;
  case ERulerSamples:
    format.timeFormat = kSamplesFormat;
    break;
  case ERulerBars:
    format.AdjustBarsFormat();
    break;
  // The file size kind lands here and leaves timeFormat as it was, which is why it is also left
  // out of the announcement below.
  default:
    break;
  }
  // Comes after the switch, so that the repaint already finds both the new unit and the matching
  // timeFormat.
  pane->m_scene->InvalidateImage();
  pane->RepaintScene();
  // Other views and dialogs follow the main ruler only.
  if (kind != ERulerFileSize && !pane->IsOverview())
    pane->AnnounceTimeFormat();
  // All five kinds are refreshed, not just the chosen one, because the kind selected before has to
  // lose its check mark.
  RefreshActions(ar, *pane,
                 {"ActTimeRulerTimeCode", "ActTimeRulerClock", "ActTimeRulerSamples", "ActTimeRulerMeter",
                  "ActTimeRulerFileSize"});
}

void TWaveControl::RulerFormatCommand(TActionRegistry const* ar, TWaveControl* pane)
{
  if (!TActionRegistry::Executes(ar, true, false) || !pane || !m_view || !m_document)
    return;
  // The dialog is opened through this pane's view and with this pane's cursor, even when the ruler
  // to edit belongs to the other pane.
  m_view->EditTimeRulerFormat(this, pane, m_document->GetCursorPosition(), 0);
}

void TWaveControl::RulerSaveDefCommand(TActionRegistry const* ar, TWaveControl* pane)
{
  // The whole format is stored, not only the kind of ruler. Nothing is repainted or announced,
  // since the pane itself does not change.
  if (!TActionRegistry::Executes(ar, true, false) || !pane)
    return;
  (pane->IsOverview() ? g_defWaveAltTimeRulerFormat : g_defWaveMainTimeRulerFormat) =
      pane->m_scene->GetRulerFormat();
  InfoMessageWithOption(
      QCoreApplication::translate("TWave",
                                  "The settings will be used for newly created Audio Files and for existing "
                                  "Audio Files that are not yet associated with a companion file."),
      QStringLiteral("WaveTimeRulerSaveDef"), this);
}

// origin: 0 the file start, 1 the BWF time reference, 2 the cursor.
void TWaveControl::RulerOriginCommand(TActionRegistry const* ar, int origin)
{
  if (!TActionRegistry::Executes(ar, true, false) || !m_document)
    return;
  // Zero stays in place for origin 0, so choosing the file start undoes an earlier shift.
  frame_t offset = 0;
  if (origin == 1)
  {
    offset = m_document->GetTimeReference();
    // A negative time reference stands for a missing one. Returning here keeps the origin that was
    // set before, and nothing is repainted.
    if (offset < 0)
    {
      AutoCloseMessage_Info(
          QCoreApplication::translate("TWave", "This audio file does not contain BWF meta-data."), 2000,
          this);
      return;
    }
  }
  else if (origin == 2)
    offset = -m_document->GetCursorPosition();
  // The offset has the opposite sign to the frame that becomes the origin: with the cursor at
  // frame 44100 it is -44100, and 44100 + (-44100) gives 0 at the cursor. A time reference is
  // stored with its own sign, so the file's first frame then counts from that value.
  m_scene->GetRulerFormat().originOffset = offset;
  m_scene->InvalidateImage();
  RepaintScene();
  // The origin commands work on this pane alone, so the announcement takes its format from the
  // same scene that was just changed.
  AnnounceTimeFormat();
}

void TWaveControl::LevelUnitCommand(TActionRegistry const* ar, TWaveControl* pane, int unit)
{
  // The unit numbers are set by the slots below: 0 is dB, 1 percent, 2 normalized, 3 16 bit and 4
  // 24 bit. They must agree with the numbering that the level ruler uses.
  if (!TActionRegistry::Executes(ar, true, pane && pane->m_levelRuler->GetUnit() == unit) || !pane)
    return;
  pane->m_levelRuler->SetUnit(unit);
  RefreshActions(ar, *pane,
                 {"ActLevelRulerDB", "ActLevelRulerPercent", "ActLevelRulerNorm", "ActLevelRuler16bit",
                  "ActLevelRuler24bit"});
}

void TWaveControl::LevelSaveDefCommand(TActionRegistry const* ar, TWaveControl* pane)
{
  // Only the unit number is stored, and unlike the time ruler's counterpart this command shows no
  // message.
  if (!TActionRegistry::Executes(ar, true, false) || !pane)
    return;
  (pane->IsOverview() ? g_levelRulerFormat.altUnit : g_levelRulerFormat.mainUnit) =
      pane->m_levelRuler->GetUnit();
}

void TWaveControl::_ActTimeRulerTimeCode(TActionRegistry const* ar)
{
  RulerKindCommand(ar, this, ERulerTimecode);
}
void TWaveControl::_ActTimeRulerClock(TActionRegistry const* ar)
{
  RulerKindCommand(ar, this, ERulerClock);
}
void TWaveControl::_ActTimeRulerSamples(TActionRegistry const* ar)
{
  RulerKindCommand(ar, this, ERulerSamples);
}
void TWaveControl::_ActTimeRulerMeter(TActionRegistry const* ar)
{
  RulerKindCommand(ar, this, ERulerBars);
}
void TWaveControl::_ActTimeRulerFileSize(TActionRegistry const* ar)
{
  RulerKindCommand(ar, this, ERulerFileSize);
}
void TWaveControl::_ActTimeRulerFormat(TActionRegistry const* ar)
{
  RulerFormatCommand(ar, this);
}
void TWaveControl::_ActTimeRulerSaveDef(TActionRegistry const* ar)
{
  RulerSaveDefCommand(ar, this);
}
void TWaveControl::_ActTimeRulerOffset0(TActionRegistry const* ar)
{
  RulerOriginCommand(ar, 0);
}
void TWaveControl::_ActTimeRulerOffsetBwf(TActionRegistry const* ar)
{
  RulerOriginCommand(ar, 1);
}
void TWaveControl::_ActTimeRulerOffsetCursor(TActionRegistry const* ar)
{
  RulerOriginCommand(ar, 2);
}
void TWaveControl::_ActTimeRulerTimeCode2(TActionRegistry const* ar)
{
  // The result of GetOtherPane goes on unchecked, here and in the other slots ending in 2, because
  // the helpers accept a null pane.
  RulerKindCommand(ar, GetOtherPane(), ERulerTimecode);
}
void TWaveControl::_ActTimeRulerClock2(TActionRegistry const* ar)
{
  RulerKindCommand(ar, GetOtherPane(), ERulerClock);
}
void TWaveControl::_ActTimeRulerSamples2(TActionRegistry const* ar)
{
  RulerKindCommand(ar, GetOtherPane(), ERulerSamples);
}
void TWaveControl::_ActTimeRulerMeter2(TActionRegistry const* ar)
{
  RulerKindCommand(ar, GetOtherPane(), ERulerBars);
}
void TWaveControl::_ActTimeRulerFileSize2(TActionRegistry const* ar)
{
  RulerKindCommand(ar, GetOtherPane(), ERulerFileSize);
}
void TWaveControl::_ActTimeRulerFormat2(TActionRegistry const* ar)
{
  RulerFormatCommand(ar, GetOtherPane());
}
void TWaveControl::_ActTimeRulerSaveDef2(TActionRegistry const* ar)
{
  RulerSaveDefCommand(ar, GetOtherPane());
}

void TWaveControl::_ActLevelRulerDB(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, this, 0);
}
void TWaveControl::_ActLevelRulerPercent(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, this, 1);
}
void TWaveControl::_ActLevelRulerNorm(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, this, 2);
}
void TWaveControl::_ActLevelRuler16bit(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, this, 3);
}
void TWaveControl::_ActLevelRuler24bit(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, this, 4);
}
void TWaveControl::_ActLevelRulerSaveDef(TActionRegistry const* ar)
{
  LevelSaveDefCommand(ar, this);
}
void TWaveControl::_ActLevelRulerDB2(TActionRegistry const* ar)
{
  // The unit numbers are the same as for this pane; only the pane handed over differs.
  LevelUnitCommand(ar, GetOtherPane(), 0);
}
void TWaveControl::_ActLevelRulerPercent2(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, GetOtherPane(), 1);
}
void TWaveControl::_ActLevelRulerNorm2(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, GetOtherPane(), 2);
}
void TWaveControl::_ActLevelRuler16bit2(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, GetOtherPane(), 3);
}
void TWaveControl::_ActLevelRuler24bit2(TActionRegistry const* ar)
{
  LevelUnitCommand(ar, GetOtherPane(), 4);
}
void TWaveControl::_ActLevelRulerSaveDef2(TActionRegistry const* ar)
{
  LevelSaveDefCommand(ar, GetOtherPane());
}

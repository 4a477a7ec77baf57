/*
 * Runs the clip envelope commands: a key string is looked up in a table, its id chosen in one
 * switch, and the edit made on one envelope of one clip. Most edits go through TEnvelopeCommand,
 * which captures the state before the change, edits under the montage's mutex and, once that is
 * released, sends the fade events and hands the earlier state to ModifyEnvelope. Copy, paste and
 * preset commands share the global envelope buffers defined here, which hold part templates and
 * their fade times. The assistant serves drags over one or several clips: it keeps backups,
 * reapplies each step to them, and Commit records the result.
 */
#include "source/montage/ClipEnvelopeCommands.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/LevelFormatting.h"
#include "core/text/TimeFormatting.h"
#include "source/documents/AudioClipboard.h"
#include "source/montage/ClipEnvelopeOperations.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <optional>

// The lookup takes the first matching row. Ids are also used in arithmetic: Shape subtracts 1210
// or 1220 to get the shape code, so those two runs must stay consecutive and in the same order.
TActionKeyPair const g_clipEnvelopeCommands[kClipEnvelopeCommandCount] = {
    {"ActEnvNewPoint", 1150},
    {"ActEnvDeletePoint", 1151},
    {"ActEnvDeleteSelPoints", 1483},
    {"ActEnvResetPoint", 1161},
    {"ActEnvResetSelectedPoints", 11610},
    {"ActEnvDeselectAllPoints", 1475},
    {"ActEnvResetAll", 1152},
    {"ActEnvSustain0", 1484},
    {"ActEnvToStereo", 1155},
    {"ActEnvToMono", 1154},
    {"ActFadeInSmoothing", 1182},
    {"ActFadeOutSmoothing", 1184},
    {"ActEnvSmoothing", 1183},
    {"ActLockEnvelope", 1171},
    {"ActLockFadeIn", 1169},
    {"ActLockFadeOut", 1170},
    {"ActStoreFadeInDefault", 1202},
    {"ActStoreFadeOutDefault", 1207},
    {"ActStoreXFadeInDefault", 12031},
    {"ActStoreXFadeOutDefault", 12081},
    {"ActApplyDefaultFadeIn", 1199},
    {"ActApplyDefaultFadeOut", 1204},
    {"ActCopyFadeIn", 1188},
    {"ActCopyFadeOut", 1190},
    {"ActPasteFadeOut", 1193},
    {"ActPasteFadeOutShape", 11193},
    {"ActPasteFadeOutMulti", 11194},
    {"ActPasteFadeIn", 1191},
    {"ActPasteFadeInShape", 11191},
    {"ActPasteFadeInMulti", 11192},
    {"ActCopyEnvelope", 1189},
    {"ActPasteEnvelope", 1192},
    {"ActClipFadeInLinear", 1210},
    {"ActClipFadeInSinus", 1211},
    {"ActClipFadeInSqRoot", 1212},
    {"ActClipFadeInSinusoid", 1213},
    {"ActClipFadeInExp", 1214},
    {"ActClipFadeInExpPlus", 1215},
    {"ActClipFadeInLog", 1216},
    {"ActClipFadeOutLinear", 1220},
    {"ActClipFadeOutSinus", 1221},
    {"ActClipFadeOutSqRoot", 1222},
    {"ActClipFadeOutSinusoid", 1223},
    {"ActClipFadeOutExp", 1224},
    {"ActClipFadeOutExpPlus", 1225},
    {"ActClipFadeOutLog", 1226},
    {"ActSetFadeInTime", 12030},
    {"ActSetFadeOutTime", 12080},
    {"ActSetFadeOutTime", 12080},
    {"ActSetFadeOutTime", 12080},
    {"ActSaveFadeInPreset", 1185},
    {"ActSaveFadeOutPreset", 1187},
    {"ActSaveEnvelopePreset", 1186},
    {"ActSetFadeInPreset", 1194},
    {"ActSetFadeOutPreset", 1195},
    {"ActSetEnvPreset", 1196},
};

// Filled by commands 1185, 1186 and 1187 and read by 1194, 1195 and 1196. With fewer than two
// points, applying it does nothing.
TClipEnvelope g_envelopePresetBuffer;
// Milliseconds. The initial -1 is refused by FramesOfTime, so a template without a time leaves the
// fade length alone.
float g_envelopePresetFadeTime = -1;
TClipEnvelope g_fadeInClipboard;
// Seconds rather than frames, so that a fade keeps its duration between montages of different
// rates: 22050 frames copied at 44100 Hz are 0.5 s, which pastes as 24000 frames at 48000 Hz. 0
// means no length to set.
double g_fadeInClipboardTime = 0;
TClipEnvelope g_fadeOutClipboard;
double g_fadeOutClipboardTime = 0;
TClipEnvelope g_envelopeClipboard;

namespace
{
constexpr int kClipEnvelopeChanged = 37;
constexpr int kFadeInChanged = 38;
constexpr int kFadeOutChanged = 39;
// The low half targets the first channel and the high half the second, so 0x20002 is volume on
// both, while 2 and 0x20000 are the volume of one channel each.
constexpr int32_t kBothLevelsKind = 0x20002;
constexpr int32_t kPanKind = 0x10001;
// Both bits together mark a point that closes one part and opens the next.
constexpr uint32_t kJunctionBits = EnvPointPartStart | EnvPointPartEnd;
// Bits 18-19, the complement mode. Shape keeps them when it replaces the shape code in the bits
// above.
constexpr uint32_t kShapeExtraBits = 0xc0000;

TOperation::TTemplate const
    s_kindPasteFadeInMulti("TOP_PasteFadeInMulti", EOpKeep,
                           QT_TRANSLATE_NOOP("Command", "Paste fade-in to selected clips"), nullptr);
TOperation::TTemplate const
    s_kindPasteFadeOutMulti("TOP_PasteFadeOutMulti", EOpKeep,
                            QT_TRANSLATE_NOOP("Command", "Paste fade-out to selected clips"), nullptr);

QString Text(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

long ClipValue(TClip* clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(clip));
}

bool IsOneOfPair(int32_t kind)
{
  return kind == 2 || kind == 0x20000;
}

frame_t EnvelopeLength(TClip const& clip)
{
  return clip.m_sourceEnd - clip.m_sourceStart;
}

// Rounds halves away from zero. The argument must be finite and within the 64-bit range, which
// FramesOfTime checks before calling.
frame_t Rounded(double frames)
{
  return static_cast<frame_t>(std::llround(frames));
}

// A usable length in frames from a time in the unit; none for a negative, infinite or NaN time, or
// one beyond any clip.
std::optional<frame_t> FramesOfTime(double time, double framesPerUnit)
{
  double const frames = time * framesPerUnit;
  // The limit lies just under 2^53 (about 9.007e15), so each whole frame number up to it is exact
  // in a double and the rounding cannot overflow. At 44100 frames per second, 1.5 gives 66150.
  if (!std::isfinite(frames) || frames < 0 || frames > 9.0e15)
    return std::nullopt;
  return Rounded(frames);
}

// A part template: absent (null) with fewer than 2 points.
struct TParts
{
  // Index of the point that ends the fade-in and begins the middle part. It stays 0 for an
  // envelope without fades, whose middle part then begins at the first point.
  int fadeInEnd = 0;
  // Negative when there is no fade-out; users test for that before taking it as an index.
  int fadeOutStart = -1;
  bool hasFades = false;
  std::optional<TClipEnvelope> fadeIn;
  std::optional<TClipEnvelope> middle;
  std::optional<TClipEnvelope> fadeOut;
};

std::optional<TClipEnvelope> Extract(TClipEnvelope const& envelope, int index)
{
  // The junction searches can answer a negative index, so the bounds are tested before the
  // template constructor reads the point.
  if (index < 0 || index >= envelope.PointCount())
    return std::nullopt;
  TClipEnvelope part(envelope, index);
  if (part.PointCount() < 2)
    return std::nullopt;
  return part;
}

TParts ExtractParts(TClipEnvelope const& envelope)
{
  // The templates are copies and survive later edits, but the two indices describe the envelope as
  // it is now. Code that changes a fade length first has to search for the junction again, as
  // PasteInto does.
  TParts parts;
  if (envelope.IsLevel())
  {
    parts.hasFades = true;
    parts.fadeInEnd = envelope.FindFadePointIndex(false);
    parts.fadeOutStart = envelope.FindFadePointIndex(true);
    parts.fadeIn = Extract(envelope, 0);
    if (parts.fadeOutStart >= 0)
      parts.fadeOut = Extract(envelope, parts.fadeOutStart);
  }
  parts.middle = Extract(envelope, parts.fadeInEnd);
  return parts;
}

frame_t FadeInLengthOf(TClipEnvelope const& envelope)
{
  TEnvelopePoint const* point = envelope.FindFadePoint(false);
  // The fade-in starts at frame 0, so the position of its closing point is also its length.
  // Without such a point the length is 0.
  return point ? static_cast<frame_t>(point->position) : 0;
}

frame_t FadeOutLengthOf(TClipEnvelope const& envelope, frame_t length)
{
  TEnvelopePoint const* point = envelope.FindFadePoint(true);
  // Counted back from the clip's end: with a length of 44100 and the junction at 40000, the
  // fade-out is 4100 frames long.
  return point ? length - static_cast<frame_t>(point->position) : 0;
}

// One command on one envelope: the locked steps, the events and messages after them, the record.
class TEnvelopeCommand
{
public:
  // Construct it before the first edit: the manual fades and the cue point are captured here as
  // the state to go back to. The earlier envelope is held by reference only, so the caller's copy
  // must outlive the command.
  TEnvelopeCommand(TMontage& montage, TClip& clip, int envelopeIndex, TClipEnvelope const& previous)
      : m_montage(montage), m_clip(clip), m_index(envelopeIndex), m_previous(previous),
        m_fadesBefore(TManualFades::Of(clip)), m_cueBefore(clip.m_cuePoint)
  {
  }

  // Refers to an element of the clip's list, so the reference holds only while no envelope is
  // added to or removed from that list.
  TClipEnvelope& Envelope() { return m_clip.m_envelopes[m_index]; }
  // The caller must keep the result in a named variable; a discarded one would release the mutex
  // at the end of the same statement.
  TScopedCriticalSection Lock() { return TScopedCriticalSection(m_montage.GetCriticalSection()); }
  frame_t Length() const { return EnvelopeLength(m_clip); }
  int32_t Rate() const { return m_montage.m_sampleRate; }

  // Call with the lock held. The matching moved flag is set even when the length turns out
  // unchanged, so Finish then still updates the manual fade and sends its event. The return value
  // tells whether anything changed.
  bool SetFadeLength(bool fadeIn, frame_t frames)
  {
    TClipEnvelope& envelope = Envelope();
    int32_t const mode = m_montage.GetOptions().m_fadeEditMode;
    bool const changed =
        fadeIn ? envelope.SetFadeInLength(&m_montage.GetFadeTemplates(), frames, Length(), nullptr, mode)
               : envelope.SetFadeOutLength(&m_montage.GetFadeTemplates(), frames, Length(), nullptr, mode);
    (fadeIn ? m_fadeInMoved : m_fadeOutMoved) = true;
    return changed;
  }

  // Makes the change under the lock and records it when it changed something.
  template<class F> void RecordIfChanged(F change)
  {
    bool changed = false;
    {
      auto const lock = Lock();
      changed = change();
    }
    // The inner block has ended, so the mutex is free while Record sends its notifications.
    if (changed)
      Record();
  }

  // Events of moved fades, the manual fades of the level envelope, then the record.
  bool Record()
  {
    // Comes first so that the clip's manual fades and cue point already match the edited envelope
    // when ModifyEnvelope receives the ones from before.
    Finish();
    return m_montage.ModifyEnvelope(1, m_clip, m_index, m_previous, m_fadesBefore, m_cueBefore, 0, false,
                                    nullptr);
  }
  void Finish()
  {
    // Compared by address: the manual fades follow only the level envelope of the first channel.
    // For another envelope the event is still sent, but the clip's own fade values stay as they
    // are.
    bool const level = m_clip.m_envelopes.FindLevelEnvelope(true) == &Envelope();
    if (m_fadeInMoved)
    {
      if (level)
        m_clip.UpdateManualFadeInAndCue(false);
      m_montage.SendNotification(kFadeInChanged, ClipValue(&m_clip));
    }
    if (m_fadeOutMoved)
    {
      if (level)
        m_clip.UpdateManualFadeOutAndCue(false);
      m_montage.SendNotification(kFadeOutChanged, ClipValue(&m_clip));
    }
    // Cleared so that a later Finish on the same command does not repeat the events.
    m_fadeInMoved = m_fadeOutMoved = false;
  }

  TMontage& m_montage;
  TClip& m_clip;
  int m_index;
  TClipEnvelope const& m_previous;
  TManualFades m_fadesBefore;
  frame_t m_cueBefore;
  // Set by SetFadeLength, or directly by a command such as 1152 that replaces the points without
  // going through it.
  bool m_fadeInMoved = false;
  bool m_fadeOutMoved = false;
};

void StopNoFade()
{
  MessOk(Text("The clip has no fade!"), QString());
}

void StoreDefault(TMontage& montage, frame_t fadeLength, std::optional<TClipEnvelope> const& part,
                  int32_t& defaultTime, int defaultEnvelope)
{
  // Whole milliseconds, rounded down, so a very short fade counts as none: at 44100 Hz, 44 frames
  // give 0 and 45 give 1. A rate of 0 also ends in the message instead of a division by zero.
  frame_t const ms = montage.m_sampleRate > 0 ? fadeLength * 1000 / montage.m_sampleRate : 0;
  if (ms == 0)
  {
    StopNoFade();
    return;
  }
  if (!MessOkCancel(Text("Please confirm that you want to change this setting."), QString()))
    return;
  // The 64-bit count is capped before it is narrowed, since the setting holds 32 bits.
  defaultTime = static_cast<int32_t>(std::min<frame_t>(ms, INT32_MAX));
  // A part of fewer than two points has no template; then only the time is stored and the earlier
  // default shape stays. The slots are 0 fade-in, 1 crossfade-in, 2 fade-out and 3 crossfade-out.
  if (part)
    montage.GetDefaultEnvelope(defaultEnvelope) = *part;
}

void PasteInto(TEnvelopeCommand& command, int id, TParts const& parts)
{
  // Ids 1191 and 1193 paste a fade with its length, 11191 and 11193 only its shape, and 1192 the
  // middle part. The id therefore picks the clipboard, the part flag expected in it and the point
  // to paste at.
  bool const fadeInSource = id == 1191 || id == 11191;
  bool const fadeOutSource = id == 1193 || id == 11193;
  TClipEnvelope const& source = fadeInSource    ? g_fadeInClipboard
                                : fadeOutSource ? g_fadeOutClipboard
                                                : g_envelopeClipboard;
  double const time = fadeInSource ? g_fadeInClipboardTime : fadeOutSource ? g_fadeOutClipboardTime : 0;
  TClipEnvelope& envelope = command.Envelope();
  // A shape alone sets no length, so there must already be a fade of at least one frame to carry
  // it. The paste with a time has no such need, as it can create the fade.
  if (id == 11191 && FadeInLengthOf(envelope) < 1)
  {
    MessOk(Text("This command requires that the target clip contains a fade-in."), QString());
    return;
  }
  if (id == 11193 && FadeOutLengthOf(envelope, command.Length()) < 1)
  {
    MessOk(Text("This command requires that the target clip contains a fade-out."), QString());
    return;
  }
  uint32_t const partBit = fadeInSource    ? EnvPointFadeInPart
                           : fadeOutSource ? EnvPointFadeOutPart
                                           : EnvPointMiddlePart;
  // Covers an empty clipboard and one whose template belongs to another part; both end without a
  // change or a record.
  if (source.PointCount() < 2 || !(source.Point(0).flags & partBit))
    return;
  int const target = fadeInSource ? 0 : fadeOutSource ? parts.fadeOutStart : parts.fadeInEnd;
  if (target < 0)
    return;
  {
    auto const lock = command.Lock();
    // The length goes first: a fade that grows from nothing gets a shape from the montage's edit
    // mode, and the pasted template then replaces it.
    if (time != 0 && (id == 1191 || id == 1193))
      if (std::optional<frame_t> const frames = FramesOfTime(time, command.Rate()))
        command.SetFadeLength(id == 1191, *frames);
    // The fade length may have moved the junction.
    int const at = fadeInSource ? 0 : envelope.FindFadePointIndex(fadeOutSource);
    envelope.ApplyFadeShape(at < 0 ? target : at, source, true, false);
  }
  // ApplyFadeShape reports no result, so the command is recorded whether or not the points differ.
  command.Record();
}

void SetPreset(TEnvelopeCommand& command, bool fadeIn)
{
  // A part template needs two points; this also covers a buffer that was never filled.
  if (g_envelopePresetBuffer.PointCount() < 2)
    return;
  TClipEnvelope& envelope = command.Envelope();
  {
    auto const lock = command.Lock();
    // A time from the preset side that gives no length (negative, infinite, NaN) sets none; the
    // template still applies.
    if (FadeEditorSettings().restorePresetFadeTime)
      if (std::optional<frame_t> const frames =
              FramesOfTime(g_envelopePresetFadeTime, command.Rate() * 0.001))
        command.SetFadeLength(fadeIn, *frames);
    // Searched after the length was set, because that can move the fade-out junction. A fade-in
    // always begins at point 0.
    int const at = fadeIn ? 0 : envelope.FindFadePointIndex(true);
    if (at >= 0)
      envelope.ApplyFadeShape(at, g_envelopePresetBuffer, true, false);
  }
  command.Record();
}

void ApplyDefaultFade(TEnvelopeCommand& command, bool fadeIn)
{
  TMontage& montage = command.m_montage;
  TClipEnvelope& envelope = command.Envelope();
  {
    auto const lock = command.Lock();
    // Here the template goes in before the length, the reverse of PasteInto. Slots 0 and 2 are the
    // plain fades; the crossfade defaults in 1 and 3 are not used by this command.
    int const at = fadeIn ? 0 : envelope.FindFadePointIndex(true);
    if (at >= 0)
      envelope.ApplyFadeShape(at, montage.GetDefaultEnvelope(fadeIn ? 0 : 2), true, false);
  }
  {
    auto const lock = command.Lock();
    int32_t const ms =
        fadeIn ? montage.GetOptions().m_defaultFadeInTime : montage.GetOptions().m_defaultFadeOutTime;
    // Widened before multiplying: 60000 ms at 48000 Hz passes through 2,880,000,000, too large for
    // 32 bits, before the division brings it to 2,880,000 frames.
    command.SetFadeLength(fadeIn, static_cast<frame_t>(static_cast<int64_t>(ms) * command.Rate() / 1000));
  }
  command.Record();
}

void SetFadeTime(TEnvelopeCommand& command, bool fadeIn)
{
  int32_t const ms = fadeIn ? FadeEditorSettings().fadeInTime : FadeEditorSettings().fadeOutTime;
  TClipEnvelope& envelope = command.Envelope();
  {
    auto const lock = command.Lock();
    // Both this and the shape below must be read before the length changes, since afterwards a new
    // fade looks like one that was there all along.
    bool const created =
        (fadeIn ? FadeInLengthOf(envelope) : FadeOutLengthOf(envelope, command.Length())) < 1;
    // The shape the Fade tab shows for the part is the one a new fade gets.
    uint32_t const shape = fadeIn ? envelope.GetFadeInShape() : envelope.GetFadeOutShape();
    // The length call stands left of the && so that it runs in either case. The shape is put back
    // only on a fade created here; an existing one just changes its length.
    if (command.SetFadeLength(fadeIn, Rounded(ms * double(command.Rate()) * 0.001)) && created)
    {
      if (fadeIn)
        envelope.SetFadeInShape(shape, true);
      else
        envelope.SetFadeOutShape(shape, true);
    }
  }
  command.Record();
}

void Smoothing(TEnvelopeCommand& command, int id, TParts const& parts)
{
  TClipEnvelope& envelope = command.Envelope();
  int32_t count = 0;
  bool switchedOn = false;
  {
    auto const lock = command.Lock();
    // The fade-in is addressed by its first point, the other parts by the point that begins them.
    // On an envelope without fades, 1183 gets index 0 and so the whole curve.
    int const at = id == 1182 ? 0 : id == 1183 ? parts.fadeInEnd : parts.fadeOutStart;
    if (at < 0)
      return;
    switchedOn = envelope.ToggleSmoothing(at, &count, true);
  }
  // The count comes from ToggleSmoothing. Two points are just the ends of the part, with nothing
  // between them to smooth, so the user is told. The lock is released before the message opens.
  if (switchedOn && count < 3)
    MessOk(envelope.IsLevel()
               ? Text("The smoothing mode has been activated for this part of the envelope, but you should "
                      "create at least one additional point for this mode to become effective.")
               : Text("The smoothing mode has been activated, but you should create at least one additional "
                      "point for this mode to become effective."),
           QString());
  command.Record();
}

void Shape(TEnvelopeCommand& command, int id)
{
  bool const fadeIn = id < 1220;
  // The distance from the first id of the run is the shape code: 1213 gives 3 and 1224 gives 4.
  int const code = fadeIn ? id - 1210 : id - 1220;
  TClipEnvelope& envelope = command.Envelope();
  QString notice;
  {
    auto const lock = command.Lock();
    uint32_t const current = fadeIn ? envelope.GetFadeInShape() : envelope.GetFadeOutShape();
    // The code goes to bits 20-24 and the complement mode of the present fade is carried over:
    // code 4 with no extra bits gives 0x400000.
    uint32_t const shape = (uint32_t(code) << 20) | (current & kShapeExtraBits);
    frame_t const length = fadeIn ? FadeInLengthOf(envelope) : FadeOutLengthOf(envelope, command.Length());
    // A shape needs a fade to act on, so one is created first, from the selection or from the set
    // fade time.
    if (length < 1)
    {
      frame_t const frames = command.m_montage.GetNewFadeLength(command.m_clip, fadeIn, &notice);
      // No fade made (no length, or an envelope without the junction to move): nothing to shape
      // and nothing to announce.
      if (frames == 0 || !command.SetFadeLength(fadeIn, frames))
        return;
    }
    // The shape and smoothing calls are told not to rebuild the curve; the single UpdateCurve
    // after them does it once, and must stay inside the lock.
    if (fadeIn)
      envelope.SetFadeInShape(shape, false);
    else
      envelope.SetFadeOutShape(shape, false);
    int const at = fadeIn ? 0 : envelope.FindFadePointIndex(true);
    // Picking a shape switches off the smoothing of that part.
    if (at >= 0)
      envelope.SetSmoothing(at, nullptr, false, false);
    envelope.UpdateCurve();
  }
  // Shown once the audio thread may take the mutex again.
  if (!notice.isEmpty())
    g_showAutoCloseInfo(notice, 2000);
  command.Record();
}
} // namespace

int ActionKeytoCommandId(TActionKeyPair const* rows, int count, QString const& key)
{
  // Held in a variable so that the bytes compared in the loop stay alive. The comparison is exact,
  // including case, and a row with a null key ends the search early.
  QByteArray const name = key.toUtf8();
  for (int i = 0; i < count && rows[i].key; ++i)
    if (std::strcmp(rows[i].key, name.constData()) == 0)
      return rows[i].id;
  // 0 stands for an unknown key, so no row may use it as an id; ApplyEnvelopeCommand answers false
  // for it.
  return 0;
}

void GetFadeShapeCommandIds(uint32_t flags, int& fadeInId, int& fadeOutId)
{
  // The inverse of the code computed in Shape: flags of 0x300000 give code 3 and so the ids 1213
  // and 1223. Codes outside 1 to 6 are reported as the first id of each run.
  uint32_t code = (flags >> 20) & 0x1f;
  if (code < 1 || code > 6)
    code = 0;
  fadeInId = 1210 + int(code);
  fadeOutId = 1220 + int(code);
}

int EnvelopePointPart(TClipEnvelope const& envelope, int pointIndex, bool onPoint)
{
  if (pointIndex < 0 || pointIndex >= envelope.PointCount())
    return -1;
  // Answers 0 for the fade-in, 1 for the fade-out, 2 for the middle and -1 for no point. The point
  // closing the fade-in carries the middle flag, because it begins the middle segment. Hit as a
  // point it counts as fade-in, but the segment starting there counts as middle. The fade-out
  // junction has the fade-out flag and needs no such case.
  uint32_t const flags = envelope.Point(pointIndex).flags;
  if ((flags & EnvPointFadeInPart) ||
      (onPoint && (flags & EnvPointMiddlePart) && (flags & kJunctionBits) == kJunctionBits))
    return 0;
  if (flags & EnvPointFadeOutPart)
    return 1;
  return 2;
}

// The commands.

bool TMontage::ExecuteClipEnvelopeCommand(QString const& key, TMontage* montage)
{
  TClip* const clip = montage ? montage->GetFocusedClip(false) : nullptr;
  if (!clip)
    return false;
  // Called for its effect on the clip, as the result is dropped; the active index is read only
  // after it.
  clip->FindActiveEnvelope();
  return ExecuteEnvelopeCommand(key, montage, clip, clip->m_activeEnvelope);
}

bool TMontage::ExecuteEnvelopeCommand(QString const& key, TMontage* montage, TClip* clip, int envelopeIndex)
{
  if (!montage)
    return false;
  // The two Multi commands ignore the clip and index passed in and run the single paste on each
  // selected clip instead. They are caught here by key and have no case in ApplyEnvelopeCommand.
  bool const fadeIn = key == QLatin1String("ActPasteFadeInMulti");
  if (fadeIn || key == QLatin1String("ActPasteFadeOutMulti"))
  {
    TChiefOperator& history = montage->GetHistory();
    // Pairs with ValidateMacroRecording below. The loop must not return early, or the recording
    // would stay open.
    history.StartMacroRecording(fadeIn ? s_kindPasteFadeInMulti : s_kindPasteFadeOutMulti, true);
    bool success = true;
    QString const single = fadeIn ? QStringLiteral("ActPasteFadeIn") : QStringLiteral("ActPasteFadeOut");
    for (TClip* target : montage->GetClips())
    {
      if (!target->IsSelected() || target->m_mediaType != 0)
        continue;
      // Only a volume envelope shared by both channels is a target; clips without one, such as
      // those with separate envelopes per channel, are passed over.
      int const index = target->m_envelopes.IndexOfKind(kBothLevelsKind);
      if (index < 0)
        continue;
      TClipEnvelope const previous = target->m_envelopes[index];
      // The call stands left of the && so that a failure on one clip does not keep the rest from
      // being pasted.
      success = ApplyEnvelopeCommand(single, montage, target, index, previous) && success;
    }
    history.ValidateMacroRecording(success, true, false);
    return success;
  }
  if (!clip || envelopeIndex < 0 || envelopeIndex >= clip->m_envelopes.Count())
    return false;
  // Must be a copy: the command edits the list element in place, and this is the earlier state it
  // records.
  TClipEnvelope const previous = clip->m_envelopes[envelopeIndex];
  return ApplyEnvelopeCommand(key, montage, clip, envelopeIndex, previous);
}

bool TMontage::ApplyEnvelopeCommand(QString const& key, TMontage* montage, TClip* clip, int envelopeIndex,
                                    TClipEnvelope const& previousEnvelope)
{
  // The result tells whether the key belongs to this table, not whether anything changed. A known
  // command without a valid target, or with nothing to do, still answers true.
  int const id = ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, key);
  if (id < 1)
    return false;
  if (!montage || !clip || envelopeIndex < 0 || envelopeIndex >= clip->m_envelopes.Count())
    return true;
  TEnvelopeCommand command(*montage, *clip, envelopeIndex, previousEnvelope);
  TClipEnvelope& envelope = command.Envelope();
  // Taken before any edit. For an envelope that is not a level envelope there are no fade parts,
  // and the fade commands below then do nothing.
  TParts const parts = ExtractParts(envelope);
  TOptions& options = montage->GetOptions();
  bool const fades = parts.hasFades;
  switch (id)
  {
  case 1475:
    // Selection is not recorded: no earlier state is handed on, only the notification goes out.
    envelope.SelectAllPoints(false);
    montage->SendNotification(79, ClipValue(clip), -1.0);
    break;
  case 1483:
    command.RecordIfChanged([&] { return envelope.DeleteSelectedPoints(); });
    break;
  case 11610:
    command.RecordIfChanged([&] { return envelope.ResetSelectedPoints(); });
    break;
  case 1484:
  {
    if (!fades)
      break;
    command.RecordIfChanged([&] { return envelope.NormalizeFades(); });
    break;
  }
  case 1152:
  {
    {
      auto const lock = command.Lock();
      // Saved and put back so that the envelope keeps its target channels and purpose whatever the
      // reset writes.
      int32_t const kind = envelope.m_kind;
      if (envelope.IsLevel())
        envelope.InitLevelPoints(command.Length(), 0, false);
      else
        envelope.ResetToNeutral(command.Length(), nullptr);
      envelope.m_kind = kind;
      // Clears the three part locks (4, 8 and 0x10) and leaves the other flags.
      envelope.m_flags &= ~0x1c;
      clip->m_flags |= 0x010;
    }
    // Set by hand because the reset replaces both fades without SetFadeLength; otherwise Record
    // would leave the clip's manual fades at their old values.
    command.m_fadeInMoved = command.m_fadeOutMoved = true;
    command.Record();
    break;
  }
  case 1154:
    // The toggle works in both directions, so the kind test gives each command its own: 1154 acts
    // on the volume envelope of one channel and joins, 1155 leaves such envelopes alone. Repeating
    // either on a volume envelope therefore does not undo it. The toggle can remove or add list
    // entries, so the envelope reference must not be used after it.
    if (IsOneOfPair(envelope.m_kind))
      montage->ToggleEnvelopeChannelMode(*clip, envelopeIndex);
    break;
  case 1155:
    if (!IsOneOfPair(envelope.m_kind))
      montage->ToggleEnvelopeChannelMode(*clip, envelopeIndex);
    break;
  case 1169:
  case 1170:
  case 1171:
  {
    // The middle lock also exists on envelopes without fades, so only the two fade locks need a
    // level envelope.
    if (id != 1171 && !fades)
      break;
    bool& lock = id == 1169   ? options.m_lockFadeIn
                 : id == 1170 ? options.m_lockFadeOut
                              : options.m_lockEnvelope;
    lock = !lock;
    envelope.m_flags ^= id == 1169 ? 0x4 : id == 1170 ? 0x8 : 0x10;
    montage->SendNotification(kClipEnvelopeChanged, ClipValue(clip));
    break;
  }
  case 1182:
  case 1184:
    if (fades)
      Smoothing(command, id, parts);
    break;
  case 1183:
    Smoothing(command, id, parts);
    break;
  case 1185:
  case 1187:
  {
    if (!fades)
      break;
    std::optional<TClipEnvelope> const& part = id == 1185 ? parts.fadeIn : parts.fadeOut;
    if (!part)
    {
      StopNoFade();
      break;
    }
    frame_t const length =
        id == 1185 ? FadeInLengthOf(envelope) : FadeOutLengthOf(envelope, command.Length());
    // Only the buffer is written; the clip stays as it is, so there is nothing to record.
    g_envelopePresetBuffer = *part;
    g_envelopePresetFadeTime = command.Rate() > 0 ? float(double(length) * 1000.0 / command.Rate()) : 0.0f;
    break;
  }
  case 1186:
    if (parts.middle)
    {
      g_envelopePresetBuffer = *parts.middle;
      g_envelopePresetFadeTime = 0;
    }
    break;
  case 1188:
  case 1190:
  {
    if (!fades)
      break;
    bool const in = id == 1188;
    std::optional<TClipEnvelope> const& part = in ? parts.fadeIn : parts.fadeOut;
    TClipEnvelope& board = in ? g_fadeInClipboard : g_fadeOutClipboard;
    double& time = in ? g_fadeInClipboardTime : g_fadeOutClipboardTime;
    // With no part or no usable rate the clipboard is emptied instead of keeping an older fade; a
    // later paste then finds fewer than two points and does nothing.
    if (part && command.Rate() > 0)
    {
      board = *part;
      frame_t const length = in ? FadeInLengthOf(envelope) : FadeOutLengthOf(envelope, command.Length());
      time = double(length) / command.Rate();
    }
    else
    {
      board = TClipEnvelope();
      time = 0;
    }
    break;
  }
  case 1189:
    g_envelopeClipboard = parts.middle ? *parts.middle : TClipEnvelope();
    break;
  case 1191:
  case 1192:
  case 1193:
  case 11191:
  case 11193:
    if (fades)
      PasteInto(command, id, parts);
    break;
  case 1194:
  case 1195:
    if (fades)
      SetPreset(command, id == 1194);
    break;
  case 1196:
  {
    // Only a middle part template fits here, since the buffer may also hold a fade stored by 1185
    // or 1187.
    if (g_envelopePresetBuffer.PointCount() < 2 ||
        !(g_envelopePresetBuffer.Point(0).flags & EnvPointMiddlePart))
      break;
    {
      auto const lock = command.Lock();
      envelope.ApplyFadeShape(parts.fadeInEnd, g_envelopePresetBuffer, true, false);
    }
    command.Record();
    break;
  }
  case 1199:
  case 1204:
    if (fades)
      ApplyDefaultFade(command, id == 1199);
    break;
  case 12030:
  case 12080:
    if (fades)
      SetFadeTime(command, id == 12030);
    break;
  case 1202:
    if (fades)
      StoreDefault(*montage, FadeInLengthOf(envelope), parts.fadeIn, options.m_defaultFadeInTime, 0);
    break;
  case 1207:
    if (fades)
      StoreDefault(*montage, FadeOutLengthOf(envelope, command.Length()), parts.fadeOut,
                   options.m_defaultFadeOutTime, 2);
    break;
  case 12031:
    if (fades)
      StoreDefault(*montage, FadeInLengthOf(envelope), parts.fadeIn, options.m_defaultCrossfadeInTime, 1);
    break;
  case 12081:
    if (fades)
      StoreDefault(*montage, FadeOutLengthOf(envelope, command.Length()), parts.fadeOut,
                   options.m_defaultCrossfadeOutTime, 3);
    break;
  default:
    // Ids of the table without a case of their own, such as 1150, also arrive here and pass
    // through unchanged, still counted as handled.
    if (fades && ((id >= 1210 && id <= 1216) || (id >= 1220 && id <= 1226)))
      Shape(command, id);
    break;
  }
  return true;
}

frame_t TMontage::GetNewFadeLength(TClip const& clip, bool fadeIn, QString* notice) const
{
  if (HasSelection())
  {
    // The selection counts only where it overlaps the clip. Its ends are inclusive, hence the + 1:
    // for a clip starting at 1000 and a selection ending at 1999, the fade-in is 1000 frames. A
    // fade-out runs likewise from the selection start to the clip's end.
    frame_t const first = std::max(GetSelectionStart(), clip.m_start);
    frame_t const last = std::min(GetSelectionEnd(), clip.m_end);
    if (first <= last)
    {
      frame_t const frames = fadeIn ? std::min(GetSelectionEnd(), clip.m_end) + 1 - clip.m_start
                                    : clip.m_end - std::max(GetSelectionStart(), clip.m_start) + 1;
      if (frames != 0)
        return frames;
    }
  }
  // Without an overlapping selection the set fade time decides. Only this path fills the notice,
  // as the user did not mark the length in the montage.
  int32_t const ms = fadeIn ? FadeEditorSettings().fadeInTime : FadeEditorSettings().fadeOutTime;
  frame_t const frames = Rounded(ms * double(m_sampleRate) * 0.001);
  if (notice)
    *notice = Text("Fade created with a time of: %1")
                  .arg(QStringFromTime(static_cast<long long>(frames), 961, TTimeMetrics(m_sampleRate), 0));
  return frames;
}

int TMontage::ToggleEnvelopeChannelMode(TClip& clip, int envelopeIndex)
{
  // Returns the index at which the envelope stands afterwards. Pan for both channels is never
  // split, so it returns unchanged.
  if (envelopeIndex < 0 || envelopeIndex >= clip.m_envelopes.Count() ||
      clip.m_envelopes[envelopeIndex].m_kind == kPanKind)
    return envelopeIndex;
  TEnvelopeList previous;
  TManualFades kept;
  int result = envelopeIndex;
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    // Copied under the lock before the first change, as the earlier state for the record made
    // after the lock is gone.
    previous = clip.m_envelopes;
    TEnvelopeList& list = clip.m_envelopes;
    int32_t const kind = list[envelopeIndex].m_kind;
    int32_t low = 0;
    int32_t high = 0;
    SplitEnvelopeKind(kind, &low, &high);
    if (low && high)
    {
      // Splitting 0x20002 leaves kind 2 in place and appends a copy of kind 0x20000. A separate
      // copy is appended rather than the element itself, because growing the list can move its
      // elements.
      TClipEnvelope second = list[envelopeIndex];
      list[envelopeIndex].m_kind = low;
      second.m_kind = high;
      // Only the first of the two stays active.
      second.m_flags &= ~1;
      list.Append(second);
    }
    else
    {
      // Joining keeps the points of the envelope the command was called on; the partner's own
      // points are dropped with it.
      int32_t const partnerKind = OtherChannelKind(kind);
      list[envelopeIndex].m_kind = BothChannelsKind(kind);
      int const partner = list.IndexOfKind(partnerKind);
      if (partner >= 0 && partner != envelopeIndex)
      {
        list.Remove(partner);
        // Removing an earlier entry shifts this one down: with the partner at 0 and the envelope
        // at 1, the result is 0.
        if (partner < envelopeIndex)
          --result;
      }
    }
    // ApplyEnvelope reads the curves but never builds one, so they have to be ready before the
    // mutex is released.
    list.UpdateCurves();
    if (clip.m_activeEnvelope >= list.Count())
      clip.m_activeEnvelope = result;
    // Taken before the reset on the next line, which would otherwise overwrite the values the
    // record needs.
    kept = TManualFades::Of(clip);
    clip.ResetManualFades();
  }
  ChangeClipEnvelopeSet(1, clip, previous, kept, Text("Change envelope mono/stereo mode"), false);
  return result;
}

QString TMontage::GetEnvelopeHintText(int mode, TClip const& clip, int envelopeIndex, int pointIndex) const
{
  if (envelopeIndex < 0 || envelopeIndex >= clip.m_envelopes.Count())
    return QString();
  TClipEnvelope const& envelope = clip.m_envelopes[envelopeIndex];
  QString name = envelope.GetName();
  auto level = [](float value) { return QStringFromAudioLevel(double(value), 1, 513, nullptr); };
  auto pan = [&](float value)
  {
    // GetPanLawGain overwrites its argument, so each channel works on its own copy of the value.
    float left = value;
    float right = value;
    GetPanLawGain(left, clip.m_panMode, true);
    GetPanLawGain(right, clip.m_panMode, false);
    return QStringLiteral("%1: Left (%2) Right (%3)").arg(name, level(left), level(right));
  };
  bool const hasPoint = pointIndex >= 0 && pointIndex < envelope.PointCount();
  // In this mode the index names a point; in the others it names the segment that the point
  // begins.
  if (mode == 14)
  {
    if (!hasPoint)
      return QString();
    TEnvelopePoint const& point = envelope.Point(pointIndex);
    if (envelope.m_kind == kPanKind)
      return pan(point.value);
    // The junction points answer for their fade, so they show its length with the level instead of
    // the envelope's name.
    if (envelope.IsLevel() && pointIndex == envelope.FindFadePointIndex(false))
      return Text("Fade In: %1 / %2")
          .arg(GetTimeRulerFormatRecord().LengthToString(FadeInLengthOf(envelope)), level(point.value));
    if (envelope.IsLevel() && pointIndex == envelope.FindFadePointIndex(true))
      return Text("Fade Out: %1 / %2")
          .arg(GetTimeRulerFormatRecord().LengthToString(FadeOutLengthOf(envelope, EnvelopeLength(clip))),
               level(point.value));
    return QStringLiteral("%1 (%2)").arg(level(point.value), name);
  }
  if (!hasPoint)
    return name;
  TEnvelopePoint const& first = envelope.Point(pointIndex);
  if (first.flags & EnvPointFadeInPart)
    return Text("Fade In Curve");
  if (first.flags & EnvPointFadeOutPart)
    return Text("Fade Out Curve");
  // A sloped segment has no single level to show, only a name. A flat one, or the stretch after
  // the last point, also shows its value.
  if (pointIndex + 1 < envelope.PointCount() && envelope.Point(pointIndex + 1).value != first.value)
    return name;
  if (envelope.m_kind == kPanKind)
    return pan(first.value);
  return QStringLiteral("%1 (%2)").arg(level(first.value), name);
}

// The assistant.

TClipEnvelopeAssistant::TClipEnvelopeAssistant(TClip& clip, int envelopeIndex, bool onPoint, int pointIndex)
    : m_pressCopy(clip.m_envelopes[envelopeIndex]), m_kind(m_pressCopy.m_kind), m_pointIndex(pointIndex),
      m_clip(&clip), m_montage(clip.m_montage), m_envelopeIndex(envelopeIndex),
      m_savedFades(TManualFades::Of(clip)), m_savedCuePoint(clip.m_cuePoint), m_onPoint(onPoint),
      m_onSegment(!onPoint)
{
  // The copy is kept as the state before the drag, for which the points are enough.
  m_pressCopy.FreeCurve();
}

bool TClipEnvelopeAssistant::CollectSelectedClips()
{
  if (!m_montage)
    return false;
  int32_t kind = m_kind;
  // A volume envelope of one channel widens to the whole volume pair, so that clips with joined
  // and with separate envelopes can be changed together. Effect levels are refused below.
  if (kind == 2 || kind == 0x20000)
    kind = kBothLevelsKind;
  if (kind != kBothLevelsKind && kind != kPanKind)
    return false;
  std::vector<TClip*> targets;
  // The clip under the mouse or command takes part even when it is not selected; the others must
  // share its media type.
  for (TClip* clip : m_montage->GetClips())
    if ((clip->IsSelected() || clip == m_clip) && clip->m_mediaType == m_clip->m_mediaType)
      targets.push_back(clip);
  // One clip alone is no group, except when the envelope is for one channel only: then its two
  // volume envelopes still form one. m_kind is left untouched on refusal.
  if (targets.size() < 2 && (kind == kPanKind || m_kind == kBothLevelsKind))
    return false;
  m_kind = kind;
  m_clips.clear();
  for (TClip* clip : targets)
  {
    TClipEnvelope const* first = nullptr;
    TClipEnvelope const* second = nullptr;
    clip->m_envelopes.FindByKind(kind, &first, &second);
    if (!first)
    {
      // A target without the envelope gets one, so that the change reaches each clip. The pointers
      // are then looked up again.
      clip->AddEnvelope(kind);
      m_montage->SendNotification(kClipEnvelopeChanged, ClipValue(clip));
      clip->m_envelopes.FindByKind(kind, &first, &second);
    }
    // One entry per envelope, not per clip: a clip with separate channel envelopes stands here
    // twice in a row. MoveFadePoints relies on the two being adjacent.
    m_clips.push_back(clip);
    if (second && second != first)
      m_clips.push_back(clip);
  }
  m_backups = TEnvelopeList();
  // Must follow the completed clip list, since backups are matched to envelopes by their running
  // number in it.
  CollectEnvelopes(m_clips, m_backups, kind);
  return true;
}

namespace
{
// Calls back each collected envelope (clip, index in its list, backup) in list order.
template<class F>
void ForEachCollected(std::vector<TClip*> const& clips, TEnvelopeList& backups, int32_t kind, F const& f)
{
  ForEachEnvelopeOfKind(clips, kind,
                        [&](TClip& clip, int index, int number)
                        {
                          // The running number pairs an envelope with its backup; one beyond the
                          // collected backups is passed over.
                          if (number < backups.Count())
                            f(clip, index, backups[number]);
                        });
}
} // namespace

int TClipEnvelopeAssistant::MoveFadePoints(bool fromEnd, frame_t offset, bool relative, bool fine,
                                           std::vector<TClip*>& changed, float amount)
{
  if (!m_montage)
    return 0;
  bool any = false;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  ForEachCollected(m_clips, m_backups, m_kind,
                   [&](TClip& clip, int index, TClipEnvelope const& backup)
                   {
                     TClipEnvelope& envelope = clip.m_envelopes[index];
                     // Each step starts again from the backup, so the offset is the whole distance
                     // since the start and not an increment: offsets of 100 and then 150 leave the
                     // point 150 frames away, not 250.
                     envelope = backup;
                     int const junction = envelope.FindFadePointIndex(fromEnd);
                     bool moved = false;
                     if (junction >= 0)
                       moved = envelope.MovePoint(EnvelopeLength(clip), junction, offset, relative, fine,
                                                  amount, &m_montage->GetFadeTemplates(), nullptr,
                                                  m_montage->GetOptions().m_fadeEditMode);
                     // Needed even when no point moved, since the assignment above has already
                     // replaced the envelope's contents.
                     envelope.UpdateCurve();
                     if (moved && !envelope.IsEqual(backup))
                     {
                       any = true;
                       // The two envelopes of one clip come one after the other, so comparing with
                       // the last entry is enough to list the clip once.
                       if (changed.empty() || changed.back() != &clip)
                         changed.push_back(&clip);
                     }
                     m_montage->SendNotification(kClipEnvelopeChanged, ClipValue(&clip));
                   });
  // 2 reports a change to a group and 0 none; ChangeLevels uses 1 for a change to a single
  // envelope.
  return any ? 2 : 0;
}

int TClipEnvelopeAssistant::ChangeLevels(TClipEnvelope& envelope, bool relative, float amount)
{
  // Without a collected group only the envelope passed in changes, and no lock is taken here, so
  // the caller must hold the montage's mutex. With a group that argument is not used.
  if (m_clips.empty())
    return envelope.ChangePointLevels(relative, amount) ? 1 : 0;
  if (!m_montage)
    return 0;
  bool any = false;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  ForEachCollected(m_clips, m_backups, m_kind,
                   [&](TClip& clip, int index, TClipEnvelope const& backup)
                   {
                     TClipEnvelope& target = clip.m_envelopes[index];
                     // Starting from the backup keeps a relative change from building up: factors
                     // of 1.1 and then 1.2 end at 1.2 times the original, not 1.32.
                     target = backup;
                     target.ChangePointLevels(relative, amount);
                     any = any || !target.IsEqual(backup);
                     m_montage->SendNotification(kClipEnvelopeChanged, ClipValue(&clip));
                   });
  return any ? 2 : 0;
}

bool TClipEnvelopeAssistant::Commit(int notify, bool mergeAtOnce)
{
  if (!m_montage)
    return false;
  // A group is recorded against its backups, a single envelope against the copy, fades and cue
  // point saved at construction. The edits must be finished by then, as only the state before them
  // is passed on.
  if (!m_clips.empty())
    return m_montage->ModifyMultiLevels(notify, m_kind, m_backups, m_clips, mergeAtOnce);
  return m_montage->ModifyEnvelope(notify, *m_clip, m_envelopeIndex, m_pressCopy, m_savedFades,
                                   m_savedCuePoint, 0, mergeAtOnce, nullptr);
}

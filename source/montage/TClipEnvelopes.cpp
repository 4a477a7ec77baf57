// The clip's envelope and fade helpers: which envelope is active, the level envelope every audio
// clip carries, and its fades with the manual values that automatic crossfades keep.
#include "source/montage/TClip.h"

#include "core/runtime/TCriticalSection.h"
#include "source/montage/TMontage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
// The number is 2 plus 0x20000, the two kinds ApplyShape treats as the halves of a split level
// envelope.
constexpr int32_t kLevelKind = 0x20002;
constexpr int kEnvelopeActivityChanged = 80;

// The montage's document mutex while the clip belongs to one; the renderer reads the envelopes
// under it.
class TClipLock
{
public:
  // Without a montage the optional stays empty and nothing is locked. The lock is taken again
  // while the same thread holds it, for instance when SetEnvelopeActive calls AddEnvelope or
  // EnsureLevelEnvelope calls SetFadeInLength, so the critical section has to be re-entrant.
  explicit TClipLock(TMontage* montage)
  {
    if (montage)
      m_lock.emplace(montage->GetCriticalSection());
  }

private:
  std::optional<TScopedCriticalSection> m_lock;
};

bool IsActive(TClipEnvelope const& envelope)
{
  return (envelope.m_flags & 1) != 0;
}

// Only bit 0 changes; the other flag bits stay as they are.
void SetActive(TClipEnvelope& envelope, bool active)
{
  envelope.m_flags = active ? (envelope.m_flags | 1) : (envelope.m_flags & ~1);
}

frame_t FramesOfMs(int32_t ms, int32_t rate)
{
  // The product is formed in 64 bits, since 60000 ms at 48000 Hz already exceeds 32 bits. The
  // division drops the remainder: 1 ms at 44100 Hz gives 44 frames.
  return static_cast<frame_t>(static_cast<int64_t>(ms) * rate / 1000);
}

frame_t Truncated(double position)
{
  return static_cast<frame_t>(std::trunc(position));
}

// The level envelope of kind 0x20002 (or the halves of a split one) and its partner, as indexes;
// -1 when missing.
void FindLevelPair(TEnvelopeList const& list, int& first, int& second)
{
  TClipEnvelope const* a = nullptr;
  TClipEnvelope const* b = nullptr;
  // The search yields pointers into the list. They are turned into indexes so that callers can
  // reach the same entries through a list they may change.
  list.FindByKind(kLevelKind, &a, &b);
  first = list.IndexOf(a);
  second = list.IndexOf(b);
}
} // namespace

bool TClip::HasEnvelopeOfKind(int32_t kind, int32_t subKind) const
{
  TClipEnvelope const* envelope = nullptr;
  m_envelopes.FindByKind(kind, &envelope, nullptr);
  // Only the first envelope found for the kind is judged; its partner is not looked at.
  return envelope && IsActive(*envelope) && (subKind == -1 || envelope->m_subKind == subKind);
}

bool TClip::HasEnvelope(int32_t kind) const
{
  TClipEnvelope const* envelope = nullptr;
  m_envelopes.FindByKind(kind, &envelope, nullptr);
  return envelope != nullptr;
}

void TClip::AddEnvelope(int32_t kind)
{
  TClipEnvelope envelope;
  // The distance from the first to the last frame, one less than the number of frames: source 0 to
  // 99 gives 99.
  frame_t const length = m_sourceEnd - m_sourceStart;
  if (IsLevelKind(kind))
    envelope.InitLevelPoints(length, 0, false);
  else
    envelope.ResetToNeutral(length, nullptr);
  envelope.m_kind = kind;
  // The new envelope is active from the start, but others are not touched here. SetEnvelopeActive
  // therefore deactivates them before it calls this.
  envelope.m_flags |= 1;
  TClipLock const lock(m_montage);
  m_envelopes.Append(envelope);
}

bool TClip::DeactivateAllEnvelopes()
{
  bool changed = false;
  for (TClipEnvelope& envelope : m_envelopes.m_envelopes)
  {
    changed = changed || IsActive(envelope);
    SetActive(envelope, false);
  }
  return changed;
}

// Works in two stages: first the flags of the envelope and its partner are set, or a missing
// envelope is appended; then m_activeEnvelope is brought in line with the result. False means that
// no flag changed, and then the second stage is skipped as well.
bool TClip::SetEnvelopeActive(int32_t kind, int32_t subKind, int mode)
{
  TClipLock const lock(m_montage);
  TClipEnvelope const* found = nullptr;
  TClipEnvelope const* partnerFound = nullptr;
  m_envelopes.FindByKind(kind, &found, &partnerFound);
  if (found)
  {
    int const index = m_envelopes.IndexOf(found);
    int const partnerIndex = m_envelopes.IndexOf(partnerFound);
    // The flags of the whole list are kept, because activating one envelope may deactivate others.
    // Comparing only the requested one would miss that.
    std::vector<int32_t> before;
    for (TClipEnvelope const& envelope : m_envelopes.m_envelopes)
      before.push_back(envelope.m_flags);
    TClipEnvelope& envelope = m_envelopes[index];
    if (mode == 2)
      SetActive(envelope, false);
    else
    {
      int32_t const ownSubKind = envelope.m_subKind;
      // An envelope that is already active under a fitting sub-kind leaves the others alone.
      // Otherwise everything goes off first, the envelope itself included, so the next step starts
      // from an inactive one.
      if (!IsActive(envelope) || (subKind != -1 && subKind != ownSubKind))
        DeactivateAllEnvelopes();
      // Mode 5 switches off only an active envelope whose sub-kind is the one asked for. With
      // another sub-kind, or with -1 against a sub-kind of 0, it activates like mode 0.
      SetActive(envelope, mode == 5 && subKind == ownSubKind ? !IsActive(envelope) : true);
    }
    // The partner mirrors the envelope's final state, so both halves of a pair are active or
    // inactive together.
    if (partnerIndex >= 0)
      SetActive(m_envelopes[partnerIndex], IsActive(envelope));
    bool changed = false;
    for (int k = 0; k < m_envelopes.Count(); ++k)
      changed = changed || m_envelopes[k].m_flags != before[size_t(k)];
    if (!changed)
      return false;
    // An envelope just switched off need not stay in the list if it is neutral. Without a partner
    // the envelope is passed twice. Removal can shift indexes and end the life of the reference,
    // so neither is used after this.
    if (!IsActive(envelope))
      m_envelopes.RemoveNeutralPair(&envelope, partnerIndex >= 0 ? &m_envelopes[partnerIndex] : &envelope);
  }
  else
  {
    if (mode == 2)
      return false;
    DeactivateAllEnvelopes();
    AddEnvelope(kind);
  }

  // The kind is searched again because an append or a removal may have changed the list since the
  // first search.
  TClipEnvelope const* now = nullptr;
  m_envelopes.FindByKind(kind, &now, nullptr);
  if (now && IsActive(*now))
  {
    m_activeEnvelope = m_envelopes.IndexOf(now);
    TClipEnvelope& active = m_envelopes[m_activeEnvelope];
    active.ClearSubKind();
    active.UpdateCurve();
  }
  else
    FindActiveEnvelope();
  return true;
}

bool TClip::FindActiveEnvelope()
{
  // An index that still names an active envelope is kept, even if another active one comes earlier
  // in the list.
  if (m_activeEnvelope >= 0 && m_activeEnvelope < m_envelopes.Count() &&
      IsActive(m_envelopes[m_activeEnvelope]))
    return false;
  int const first = m_envelopes.IndexOf(m_envelopes.FindActiveEnvelope());
  // With no active envelope the index keeps its value, so false covers both this case and an index
  // that was already right.
  if (first < 0)
    return false;
  m_activeEnvelope = first;
  return true;
}

void TClip::FitEnvelopesToLength(bool keepEnd, bool recreateFades)
{
  TClipLock const lock(m_montage);
  // Here the frame count is passed, the last frame included: source 0 to 99 gives 100.
  for (TClipEnvelope& envelope : m_envelopes.m_envelopes)
    envelope.SetLength(m_sourceEnd - m_sourceStart + 1, keepEnd, !recreateFades);
}

void TClip::EnsureLevelEnvelope(bool applyDefaultFades, bool keepExisting)
{
  if (m_mediaType != 0)
    return;
  {
    TClipLock const lock(m_montage);
    int index = m_envelopes.IndexOf(m_envelopes.FindLevelEnvelope(true));
    // This leaves the whole method, so the manual fades and the cue point also stay as they were.
    if (index >= 0 && keepExisting)
      return;
    if (index >= 0)
      m_envelopes[index].Clear();
    else
    {
      m_envelopes.Append(TClipEnvelope());
      index = m_envelopes.Count() - 1;
    }
    TClipEnvelope& level = m_envelopes[index];
    level.m_kind = kLevelKind;
    // A damaged source range (end before start) gets the envelope of an empty one.
    level.InitLevelPoints(std::max<frame_t>(m_sourceEnd - m_sourceStart, 0), 0, false);
    if (applyDefaultFades && m_montage)
    {
      TMontage::TOptions const& options = m_montage->GetOptions();
      int32_t const mode = options.m_fadeEditMode;
      // A default time that comes to 0 frames skips both the length and the shape, leaving the
      // fade as InitLevelPoints made it.
      if (frame_t const in = FramesOfMs(options.m_defaultFadeInTime, m_montage->m_sampleRate))
      {
        SetFadeInLength(in, false, nullptr, mode);
        ApplyFadeInShape(false, false);
      }
      if (frame_t const out = FramesOfMs(options.m_defaultFadeOutTime, m_montage->m_sampleRate))
      {
        // The length comes before the shape, because ApplyShape looks up the fade-out point in the
        // envelope as it stands at that moment.
        SetFadeOutLength(out, false, nullptr, mode);
        ApplyFadeOutShape(false, false);
      }
      m_envelopes.UpdateCurves();
    }
  }
  // The fades were set with updateManual false, so the manual values are read once here, from the
  // finished envelope. This also covers the case without default fades.
  UpdateManualFadeIn();
  UpdateManualFadeOut();
  if (m_flags & 0x010)
    m_cuePoint = m_manualFadeIn;
}

void TClip::TakeLoneFirstChannelLevel()
{
  if (m_mediaType != 0 || m_envelopes.Count() != 1)
    return;
  TClipEnvelope& envelope = m_envelopes[0];
  // The flags must equal 1 exactly: an inactive envelope, or one with any further flag bit, is
  // left alone.
  if (envelope.m_kind != 2 || envelope.m_flags != 1 || envelope.m_subKind != 0)
    return;
  TClipLock const lock(m_montage);
  envelope.TakeAsLevelEnvelope(m_sourceEnd - m_sourceStart);
}

namespace
{
// The fade of the level envelope pair (and of the partner's pair for a crossfade) set to the length.
bool SetLevelFadeLength(TClip& clip, bool fadeOut, frame_t length, TClip const* partner, int32_t fadeEditMode)
{
  TClipLock const lock(clip.m_montage);
  int first = -1;
  int second = -1;
  FindLevelPair(clip.m_envelopes, first, second);
  int partnerFirst = -1;
  int partnerSecond = -1;
  if (partner)
    FindLevelPair(partner->m_envelopes, partnerFirst, partnerSecond);
  TFadeTemplates const* templates = clip.m_montage ? &clip.m_montage->GetFadeTemplates() : nullptr;
  frame_t const sourceLength = clip.m_sourceEnd - clip.m_sourceStart;
  bool changed = false;
  // Sets the fade on one envelope of the pair. The call stands before "|| changed" so that it runs
  // for the second envelope even when the first has already reported a change.
  auto const set = [&](int index, int partnerIndex)
  {
    TClipEnvelope const* other = partnerIndex >= 0 ? &partner->m_envelopes[partnerIndex] : nullptr;
    TClipEnvelope& envelope = clip.m_envelopes[index];
    changed = (fadeOut ? envelope.SetFadeOutLength(templates, length, sourceLength, other, fadeEditMode)
                       : envelope.SetFadeInLength(templates, length, sourceLength, other, fadeEditMode)) ||
              changed;
  };
  if (first >= 0)
    set(first, partnerFirst);
  // Both indexes can name the same envelope, which must not be set twice.
  if (second >= 0 && second != first)
    set(second, partnerSecond);
  return changed;
}
} // namespace

bool TClip::SetFadeInLength(frame_t length, bool updateManual, TClip const* partner, int32_t fadeEditMode)
{
  if (m_mediaType != 0)
    return false;
  bool const changed = SetLevelFadeLength(*this, false, length, partner, fadeEditMode);
  if (updateManual)
  {
    UpdateManualFadeIn();
    if (m_flags & 0x010)
      m_cuePoint = m_manualFadeIn;
  }
  return changed;
}

bool TClip::SetFadeOutLength(frame_t length, bool updateManual, TClip const* partner, int32_t fadeEditMode)
{
  if (m_mediaType != 0)
    return false;
  bool const changed = SetLevelFadeLength(*this, true, length, partner, fadeEditMode);
  if (updateManual)
  {
    UpdateManualFadeOut();
    // Offset of the fade-out start from the clip start: source 1000 to 1999 with a fade-out of 200
    // gives 1999 - 200 - 1000 = 799.
    if (m_flags & 0x020)
      m_cuePoint = m_sourceEnd - m_manualFadeOut - m_sourceStart;
  }
  return changed;
}

namespace
{
// Copies the template into the fade part at the point of the level envelope and, when that is one
// half of a split level envelope, into the other half too.
void ApplyShape(TClip& clip, TClipEnvelope const* shape, bool fadeOut, bool keepPartBits)
{
  if (clip.m_mediaType != 0 || !shape)
    return;
  TClipLock const lock(clip.m_montage);
  TEnvelopeList& list = clip.m_envelopes;
  auto const apply = [&](int index)
  {
    if (index < 0)
      return;
    TClipEnvelope& envelope = list[index];
    // A fade-in belongs to the first point; the fade-out point has to be searched for in each
    // envelope, as the halves may have different points.
    int const point = fadeOut ? envelope.FindFadePointIndex(true) : 0;
    envelope.ApplyFadeShape(point, *shape, true, keepPartBits);
  };
  int const first = list.IndexOf(list.FindLevelEnvelope(true));
  apply(first);
  if (first >= 0 && (list[first].m_kind == 2 || list[first].m_kind == 0x20000))
  {
    int const other = list.IndexOf(list.FindLevelEnvelope(false));
    if (other != first)
      apply(other);
  }
}
} // namespace

void TClip::ApplyFadeInShape(bool keepPartBits, bool crossfade)
{
  if (!m_montage)
    return;
  TFadeTemplates const& templates = m_montage->GetFadeTemplates();
  ApplyShape(*this, crossfade ? templates.crossfadeIn : templates.fadeIn, false, keepPartBits);
}

void TClip::ApplyFadeOutShape(bool keepPartBits, bool crossfade)
{
  if (!m_montage)
    return;
  TFadeTemplates const& templates = m_montage->GetFadeTemplates();
  ApplyShape(*this, crossfade ? templates.crossfadeOut : templates.fadeOut, true, keepPartBits);
}

frame_t TClip::GetFadeInLength() const
{
  if (m_mediaType != 0)
    return 0;
  TClipEnvelope const* level = m_envelopes.FindLevelEnvelope(true);
  TEnvelopePoint const* point = level ? level->FindFadePoint(false) : nullptr;
  return point ? Truncated(point->position) : 0;
}

frame_t TClip::GetFadeOutLength() const
{
  if (m_mediaType != 0)
    return 0;
  TClipEnvelope const* level = m_envelopes.FindLevelEnvelope(true);
  TEnvelopePoint const* point = level ? level->FindFadePoint(true) : nullptr;
  // The fade runs from its point to the last frame: source 1000 to 1999 with the point at 799.6
  // gives 999 - 799 = 200.
  return point ? m_sourceEnd - m_sourceStart - Truncated(point->position) : 0;
}

void TClip::UpdateManualFadeIn()
{
  m_manualFadeIn = GetFadeInLength();
}

void TClip::UpdateManualFadeOut()
{
  m_manualFadeOut = GetFadeOutLength();
}

void TClip::UpdateManualRange(bool start)
{
  if (start)
    m_manualRangeStart = m_sourceStart;
  else
    m_manualRangeEnd = m_sourceEnd;
  // A new bound may pass the one kept from earlier. With a kept end of 500 and a new start of 800,
  // the range becomes 500 to 800.
  if (m_manualRangeStart > m_manualRangeEnd)
    std::swap(m_manualRangeStart, m_manualRangeEnd);
}

void TClip::ResetManualFades()
{
  m_manualRangeStart = m_sourceStart;
  m_manualRangeEnd = m_sourceEnd;
  UpdateManualFadeIn();
  UpdateManualFadeOut();
}

void TClip::OnEmptiedSlot(int slotIndex)
{
  if (slotIndex < 0 || slotIndex > 9)
    return;
  // Slot n owns the kind with n + 3 in both halves of the number: slot 0 gives 0x30003, slot 9
  // gives 0xC000C.
  int32_t const kind = ((slotIndex + 3) << 16) + (slotIndex + 3);
  // Must be read before the deactivation, so that the level envelope steps in only if this slot
  // took away the last active one, not if none was active before.
  bool const hadActive = m_envelopes.FindActiveEnvelope() != nullptr;
  // False when the slot's envelope is missing or was already inactive; then no notification goes
  // out.
  if (!SetEnvelopeActive(kind, 0, 2))
    return;
  if (hadActive && !m_envelopes.FindActiveEnvelope())
    SetEnvelopeActive(kLevelKind, -1, 5);
  if (m_montage)
    m_montage->GetPublisher().SendNotification(kEnvelopeActivityChanged, reinterpret_cast<intptr_t>(this));
}

namespace
{
constexpr int kCuePointChanged = 40;

void TellCuePoint(TClip& clip, frame_t before, bool quiet)
{
  // Quiet does not hold the event back, it only changes the value sent with it. Callers must save
  // the old cue point before they change it.
  if (clip.m_cuePoint != before && clip.m_montage)
    clip.m_montage->SendNotification(kCuePointChanged, reinterpret_cast<intptr_t>(&clip), quiet ? 0 : 1);
}
} // namespace

// Uses the stored manual fades without reading the envelope again. With both flags set the fade-in
// wins; with neither the cue point stays and no event is sent.
void TClip::UpdateCuePoint(bool quiet)
{
  frame_t const before = m_cuePoint;
  if (m_flags & 0x010)
    m_cuePoint = m_manualFadeIn;
  else if (m_flags & 0x020)
    m_cuePoint = m_sourceEnd - m_sourceStart - m_manualFadeOut;
  TellCuePoint(*this, before, quiet);
}

void TClip::UpdateManualFadeInAndCue(bool quiet)
{
  frame_t const before = m_cuePoint;
  UpdateManualFadeIn();
  if (m_flags & 0x010)
    m_cuePoint = m_manualFadeIn;
  TellCuePoint(*this, before, quiet);
}

void TClip::UpdateManualFadeOutAndCue(bool quiet)
{
  frame_t const before = m_cuePoint;
  UpdateManualFadeOut();
  // A changed fade-out does not pull the cue point away from the fade-in when both flags are set,
  // the same precedence as in UpdateCuePoint.
  if (m_flags & 0x020)
    m_cuePoint = (m_flags & 0x010) ? m_manualFadeIn : m_sourceEnd - m_manualFadeOut - m_sourceStart;
  TellCuePoint(*this, before, quiet);
}

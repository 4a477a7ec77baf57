/*
 * Holds the places a drag in the montage can snap to and picks the winner for up to four dragged
 * edges. The first slots are fixed magnets, which a position of -1 switches off; the others are
 * appended by Add and dropped by Update. A search filters the magnets for one edge, prefers those
 * that fit the track, and weighs distance and kind; the edges' results are then compared. The
 * pointers returned lead into the array itself, so they must not be kept across an Update, which
 * moves its elements.
 */
#include "source/montage/MagnetArray.h"

#include "source/montage/IMontageWindow.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <cstdlib>

namespace
{
bool IsSelectionKind(int kind)
{
  return kind == 4 || kind == 8;
}

int Distance(TMontageMagnet const& magnet, int x)
{
  // Subtracted in 64 bits and capped: -2000000000 and 2000000000 are 4000000000 apart, which would
  // not fit an int.
  int64_t const d = std::llabs(int64_t(magnet.left) - x);
  return d > 2147483647 ? 2147483647 : int(d);
}

// Which of two edge results wins; ties of distance go to the later edge unless its kind is smaller.
bool SecondWins(TMagnetArray::TEdgeResult const& first, TMagnetArray::TEdgeResult const& second)
{
  // An edge without a magnet loses to one that has it; with none on either side the first is
  // reported, and its magnet is null.
  if (!first.magnet || !second.magnet)
    return second.magnet != nullptr;
  // A track match outweighs distance, so a matched magnet beats a nearer unmatched one.
  if (first.trackMatched != second.trackMatched)
    return second.trackMatched;
  if (first.distance != second.distance)
    return second.distance < first.distance;
  return second.magnet->kind >= first.magnet->kind;
}
} // namespace

QString MontageMagnetHintText(int kind)
{
  // Expects a single kind bit; a combination such as 12 gets the empty text.
  switch (kind)
  {
  case 1:
    return QCoreApplication::translate("Audio", "Time", "-> Time ruler mark");
  case 2:
    return QCoreApplication::translate("Audio", "Source Marker");
  case 4:
    return QCoreApplication::translate("Audio", "Right Selection Edge");
  case 8:
    return QCoreApplication::translate("Audio", "Left Selection Edge");
  case 16:
    return QCoreApplication::translate("Audio", "Cursor");
  case 32:
    return QCoreApplication::translate("AudioMontage", "End cue point");
  case 64:
    return QCoreApplication::translate("AudioMontage", "Left Clip Edge");
  case 128:
    return QCoreApplication::translate("AudioMontage", "Right Clip Edge");
  case 256:
    return QCoreApplication::translate("AudioMontage", "Start of Audio Montage");
  case 512:
    return QCoreApplication::translate("Audio", "Marker");
  case 1024:
    return QCoreApplication::translate("AudioMontage", "Cue point");
  default:
    return QString();
  }
}

TMagnetArray::TMagnetArray(TMontage const* montage) : TVector<TMontageMagnet>(20, 20), m_montage(montage)
{
  // The order must agree with the fixed slot indices, since the updates reach these magnets by
  // index and never look for their kind.
  static int const kinds[EFixedCount] = {256, 16, 8, 4};
  for (int kind : kinds)
  {
    TMontageMagnet magnet;
    magnet.kind = kind;
    Append(magnet);
  }
}

IMontageWindow const* TMagnetArray::Window() const
{
  return m_montage ? m_montage->GetWindow() : nullptr;
}

void TMagnetArray::SetFixed(int index, frame_t position)
{
  TMontageMagnet& magnet = (*this)[index];
  magnet.position = position;
  // The search skips negative positions, so the old rectangle can stay as it is.
  if (position < 0)
    return;
  IMontageWindow const* const window = Window();
  int const x = window ? window->MagnetPixel(position) : 0;
  magnet.left = x;
  magnet.right = x + 1;
  magnet.top = 0;
  magnet.bottom = window ? window->MagnetAreaHeight() : 0;
}

void TMagnetArray::UpdateCursorMagnet()
{
  IMontageWindow const* const window = Window();
  frame_t first = 0, last = -1;
  // Makes the range empty whatever the window left in first, so that without a visible range the
  // cursor magnet is switched off.
  if (!window || !window->GetVisibleRange(first, last))
    last = first - 1;
  frame_t const cursor = m_montage ? m_montage->GetCursorPosition() : -1;
  SetFixed(ECursor, cursor >= first && cursor <= last ? cursor : -1);
}

void TMagnetArray::UpdateSelectionMagnets()
{
  if (!m_montage || !m_montage->HasSelection())
  {
    (*this)[ELeftSelection].position = -1;
    (*this)[ERightSelection].position = -1;
    return;
  }
  IMontageWindow const* const window = Window();
  frame_t first = 0, last = -1;
  if (!window || !window->GetVisibleRange(first, last))
    last = first - 1;
  auto visible = [&](frame_t position) { return position >= first && position <= last; };
  // An edge scrolled out of view keeps what it had, so that a drag that scrolls still finds it.
  if (visible(m_montage->GetSelectionStart()))
    SetFixed(ELeftSelection, m_montage->GetSelectionStart());
  // The selection's end is its last frame, and the magnet sits one past it: a selection of
  // 100..199 puts the magnets at 100 and 200. Visibility is tested on frame 199 itself.
  if (visible(m_montage->GetSelectionEnd()))
    SetFixed(ERightSelection, m_montage->GetSelectionEnd() + 1);
}

void TMagnetArray::Update(int kinds, bool ownerOnly, void const* owner)
{
  if (kinds & 16)
    UpdateCursorMagnet();
  if (kinds & 256)
  {
    IMontageWindow const* const window = Window();
    // The start magnet exists only while pixel column 0 shows position 0, so scrolling away from
    // the beginning switches it off.
    if (window && window->MagnetPosition(0) == 0)
    {
      TMontageMagnet& start = (*this)[EStart];
      start.position = 0;
      start.left = 0;
      start.top = 0;
      start.right = 1;
      start.bottom = window->MagnetAreaHeight();
    }
    else
      (*this)[EStart].position = -1;
  }
  if (kinds & (4 | 8))
    UpdateSelectionMagnets();
  TMontageMagnet* const magnets = Data();
  int kept = EFixedCount;
  // Closes the gaps in place and keeps the order. With kinds 64, 512, 64, 1024 from slot 4 on and
  // 64 to be dropped, 512 and 1024 move to slots 4 and 5 and the last two slots are cut. The fixed
  // slots are left out, whatever their owner.
  for (int i = EFixedCount; i < count; ++i)
  {
    bool const drop = (magnets[i].kind & kinds) && (!ownerOnly || magnets[i].owner == owner);
    if (!drop)
      magnets[kept++] = magnets[i];
  }
  if (kept < count)
    CutSlots(kept, count - kept);
  TAbstractMagnetArray::Update(kinds, ownerOnly, owner);
}

void TMagnetArray::Add(int kind, frame_t position, QRect const& rect, void const* owner, int trackSlot)
{
  AddMagnet(kind, position, rect, owner, trackSlot);
}

void TMagnetArray::AddMagnet(int kind, frame_t position, QRect const& rect, void const* owner, int trackSlot)
{
  TMontageMagnet magnet;
  magnet.position = position;
  magnet.left = rect.x();
  magnet.top = rect.y();
  // Not QRect::right(), which is one less: the right edge is exclusive here, as in SetFixed.
  magnet.right = rect.x() + rect.width();
  magnet.bottom = rect.y() + rect.height();
  magnet.kind = kind;
  magnet.owner = owner;
  magnet.trackSlot = trackSlot;
  Append(magnet);
}

int TMagnetArray::AttractingKinds(int draggedKind)
{
  switch (draggedKind)
  {
  case 4:
    // 2047 without 256, 8 and 4: a right selection edge is not drawn to the montage's start or to
    // selection edges.
    return 1779;
  case 8:
    // 2047 without 8 and 4: a left selection edge may snap to the montage's start.
    return 2035;
  case 16:
    // 2047 without 16, so the cursor does not snap to itself.
    return 2031;
  case 32:
  case 64:
  case 512:
  case 1024:
    // The sum of all eleven kind bits, 1 to 1024.
    return 2047;
  case 128:
    // 2047 without 256: a right clip edge is not drawn to the montage's start.
    return 1791;
  default:
    // Other kinds, 0 included, attract nothing, and the search ends at the empty mask.
    return 0;
  }
}

TMagnetArray::TEdgeResult TMagnetArray::FindNearestForEdge(int edge, int draggedKind, int x,
                                                           void const* dragged, int trackSlot,
                                                           int allowedKinds) const
{
  TEdgeResult result;
  if (!m_montage)
    return result;
  int const mask = allowedKinds & m_montage->GetOptions().m_magnetMask & AttractingKinds(draggedKind);
  if (mask == 0)
    return result;
  IMontageWindow const* const window = Window();

  // Runs for every mouse move of a drag: a fixed array, no allocation.
  TMontageMagnet const* candidates[EMaxCandidates];
  int found = 0;
  for (TMontageMagnet const& magnet : *this)
  {
    if (magnet.position < 0 || !(magnet.kind & mask) || Distance(magnet, x) > ERange)
      continue;
    // Keeps a dragged object from sticking to its own magnets; a null dragged turns this test off.
    if (dragged && magnet.owner == dragged)
      continue;
    if (window && !window->AcceptsMagnet(edge, magnet, dragged, draggedKind))
      continue;
    candidates[found] = &magnet;
    // The array is full: later magnets are not looked at, even nearer ones.
    if (++found == EMaxCandidates)
      break;
  }
  if (found == 0)
    return result;

  bool const draggingSelection = IsSelectionKind(draggedKind);
  auto onSelectedTrack = [&](int slot)
  {
    int const track = window && slot >= 0 ? window->ShownTrackAt(slot) : -1;
    return track >= 0 && m_montage->HasTimeSelectionOnTrack(track);
  };
  bool const slotSelected = trackSlot >= 0 && onSelectedTrack(trackSlot);
  // With a track slot, a selection magnet fits if that slot's track is in the time selection, and
  // another magnet fits if it is on the same slot. Without one, magnets fit only while a selection
  // edge is dragged, and only on tracks in the selection.
  auto kept = [&](TMontageMagnet const& m)
  {
    if (trackSlot >= 0)
      return IsSelectionKind(m.kind) ? slotSelected : m.trackSlot == trackSlot;
    return draggingSelection && onSelectedTrack(m.trackSlot);
  };
  // Track fit is a preference, not a condition: if no candidate fits, all of them compete.
  bool anyKept = false;
  for (int i = 0; i < found && !anyKept; ++i)
    anyKept = kept(*candidates[i]);

  // The nearest starts a new list, farther ones join it; the greatest kind of the list wins.
  int best = ERange + 1;
  // Set by the loop below in every case: at least one candidate passes its filter, and all of them
  // lie within ERange, below the initial best.
  int listStart = -1;
  for (int i = 0; i < found; ++i)
  {
    if (anyKept && !kept(*candidates[i]))
      continue;
    int const d = Distance(*candidates[i], x);
    // Of equally near candidates the last one starts the list. With distances 3, 1, 2 and kinds
    // 512, 16, 64 the list starts at the second and 64 wins; 512 came before the start and is out.
    if (d <= best)
    {
      best = d;
      listStart = i;
    }
  }
  TMontageMagnet const* winner = nullptr;
  for (int i = listStart; i < found; ++i)
  {
    if (anyKept && !kept(*candidates[i]))
      continue;
    if (!winner || candidates[i]->kind > winner->kind)
      winner = candidates[i];
  }
  // The distance of the nearest candidate, which can be smaller than the winner's own: 1 in a list
  // where the winner is 2 away.
  result.distance = best;
  result.magnet = winner;
  result.trackMatched = anyKept;
  return result;
}

TMontageMagnet const* TMagnetArray::FindNearest(int kind0, int x0, int kind1, int x1, void const* dragged,
                                                int trackSlot, int allowedKinds, int* edge) const
{
  if (!m_montage || !m_montage->GetOptions().m_snapToMagnets)
    return nullptr;
  TEdgeResult first, second;
  // Kind 0 marks an edge that takes no part; its result stays empty and cannot win.
  if (kind0 != 0)
    first = FindNearestForEdge(0, kind0, x0, dragged, trackSlot, allowedKinds);
  if (kind1 != 0)
    second = FindNearestForEdge(1, kind1, x1, dragged, trackSlot, allowedKinds);
  bool const useSecond = SecondWins(first, second);
  TMontageMagnet const* const found = useSecond ? second.magnet : first.magnet;
  // Written only on a hit, so a caller must not read edge after a null result.
  if (found && edge)
    *edge = useSecond ? 1 : 0;
  return found;
}

TMontageMagnet const* TMagnetArray::FindBest(int const kinds[4], int const xs[4], void const* dragged,
                                             int trackSlot, int allowedKinds, int* edge) const
{
  if (!m_montage || !m_montage->GetOptions().m_snapToMagnets)
    return nullptr;
  TEdgeResult results[4];
  for (int e = 0; e < 4; ++e)
    if (kinds[e] != 0)
      results[e] = FindNearestForEdge(e, kinds[e], xs[e], dragged, trackSlot, allowedKinds);
  // Edges 0 and 1 are settled first; the loop then sets edges 2 and 3 against the winner so far by
  // the same rules. With distances 4, 2, 2 and kinds 64, 64, 128, all alike in track match, edge 1
  // beats edge 0 and edge 2 then wins the tie by its kind.
  int winner = SecondWins(results[0], results[1]) ? 1 : 0;
  for (int e = 2; e < 4; ++e)
  {
    TEdgeResult const& next = results[e];
    TEdgeResult const& best = results[winner];
    if (!next.magnet)
      continue;
    bool wins;
    if (!best.magnet)
      wins = true;
    else if (next.trackMatched != best.trackMatched)
      wins = next.trackMatched;
    else
      wins = next.distance < best.distance ||
             (next.distance == best.distance && next.magnet->kind >= best.magnet->kind);
    if (wins)
      winner = e;
  }
  TMontageMagnet const* const found = results[winner].magnet;
  if (found && edge)
    *edge = winner;
  return found;
}

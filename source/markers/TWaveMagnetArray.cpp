/*
 * Keeps the snapping targets of one view and finds the one nearest to a dragged position. The
 * constructor fills the first slots with five fixed records; Update refreshes those in place and
 * drops matching later ones, and Add appends new ones behind them. FindNearest runs
 * FindNearestOnSide for up to two dragged positions and compares the two results. A result points
 * into the array's own storage, so it must not be kept across an Update or Add.
 */
#include "source/markers/TWaveMagnetArray.h"

#include "source/markers/MagnetOptions.h"

#include <QCoreApplication>

#include <cstdlib>

TWaveMagnetArray::TWaveMagnetArray(IWaveMagnetSource const* source)
    : TVector<TWaveMagnet>(20, 20), m_source(source)
{
  // Same order as the slot indices EStartOfFile to EEndOfFile: SetFixed writes by index and leaves
  // the kind as set here.
  static int const kinds[EFixedCount] = {EWaveMagnetKindStart, EWaveMagnetKindCursor, EWaveMagnetKindLeftEdge,
                                         EWaveMagnetKindRightEdge, EWaveMagnetKindEnd};
  for (int kind : kinds)
  {
    TWaveMagnet magnet;
    magnet.kind = kind;
    Append(magnet);
  }
}

void TWaveMagnetArray::SetFixed(int index, frame_t position, int x, int top, int bottom)
{
  TWaveMagnet& magnet = (*this)[index];
  magnet.position = position;
  // One column wide; the + 1 counts the bottom row, so rows 10 to 19 give height 10.
  magnet.rect = position < 0 ? QRect() : QRect(x, top, 1, bottom - top + 1);
}

void TWaveMagnetArray::UpdateFixed(int kindMask)
{
  IWaveMagnetSource const* const s = m_source;
  frame_t const first = s ? s->GetFirstVisibleFrame() : 0;
  // Without a source the range 0 to -1 is empty, so visible() rejects every frame and s is not
  // dereferenced below.
  frame_t const last = s ? s->GetLastVisibleFrame() : -1;
  auto visible = [&](frame_t frame) { return frame >= first && frame <= last; };
  int const top = s ? s->MagnetTopRow() : 0;
  int const bottom = s ? s->MagnetBottomRow() : 0;
  if (kindMask & EWaveMagnetKindCursor)
  {
    frame_t const cursor = s ? s->DocumentCursor() : -1;
    if (visible(cursor))
      SetFixed(ECursor, cursor, s->FrameToPixel(cursor, 2), top, bottom);
    else
      SetFixed(ECursor, -1, 0, 0, 0);
  }
  if (kindMask & EWaveMagnetKindStart)
  {
    // Active only while the leftmost column shows frame 0.
    if (s && s->PixelToFrame(0) == 0)
      SetFixed(EStartOfFile, 0, 0, 0, bottom);
    else
      SetFixed(EStartOfFile, -1, 0, 0, 0);
  }
  if (kindMask & EWaveMagnetKindEnd)
  {
    frame_t const length = s ? s->DocumentLength() : 0;
    // The mark lies one past the last frame, so that last frame is what must be visible: length
    // 1000 gives position 1000 if frame 999 shows.
    if (length > 0 && visible(length - 1))
      SetFixed(EEndOfFile, length, s->FrameToPixelEnd(length, 2), top, bottom);
    else
      SetFixed(EEndOfFile, -1, 0, 0, 0);
  }
  if (kindMask & (EWaveMagnetKindLeftEdge | EWaveMagnetKindRightEdge))
  {
    IWaveMagnetSource::TSelection const selection =
        s ? s->DocumentSelection() : IWaveMagnetSource::TSelection();
    // The end is inclusive: equal start and end select one frame, and a selection from 100 to 199
    // has its right edge at 200.
    bool const any = selection.end >= selection.start;
    if (any && visible(selection.start))
      SetFixed(ELeftEdge, selection.start, s->FrameToPixel(selection.start, 2), top, bottom);
    else
      SetFixed(ELeftEdge, -1, 0, 0, 0);
    if (any && visible(selection.end))
      SetFixed(ERightEdge, selection.end + 1, s->FrameToPixel(selection.end + 1, 2), top, bottom);
    else
      SetFixed(ERightEdge, -1, 0, 0, 0);
  }
}

void TWaveMagnetArray::Update(int kindMask, bool byOwner, void const* owner)
{
  UpdateFixed(kindMask);
  TWaveMagnet* const magnets = Data();
  // Survivors slide down over the dropped ones in their old order. Starting behind the fixed slots
  // keeps those whatever the mask says.
  int kept = EFixedCount;
  for (int i = EFixedCount; i < count; ++i)
  {
    bool const drop = (magnets[i].kind & kindMask) && (!byOwner || magnets[i].owner == owner);
    if (!drop)
      magnets[kept++] = magnets[i];
  }
  if (kept < count)
    CutSlots(kept, count - kept);
  TAbstractMagnetArray::Update(kindMask, byOwner, owner);
}

void TWaveMagnetArray::Add(int kind, frame_t position, QRect const& rect, void const* owner, int channel)
{
  Append(TWaveMagnet{position, rect, kind, owner, channel});
}

int TWaveMagnetArray::TargetsOf(int draggedKind)
{
  // Each mask is a sum of kind bits. For the cursor, 2319 = 2048 + 256 + 8 + 4 + 2 + 1: everything
  // but 16, so a cursor does not snap to itself.
  switch (draggedKind)
  {
  case EWaveMagnetKindMarker:
    return 2335;
  case EWaveMagnetKindRightEdge:
    return 2051;
  case EWaveMagnetKindLeftEdge:
    return 2307;
  case EWaveMagnetKindCursor:
    return 2319;
  case EWaveMagnetKindDrop:
    return ~EWaveMagnetKindDrop;
  default:
    return 0;
  }
}

void TWaveMagnetArray::FindNearestOnSide(int, TSideResult& result, int draggedKind, int x,
                                         void const* excludedOwner, int channel, int userMask) const
{
  result = TSideResult();
  // A kind must be in all the masks; the last one removes the undefined bits that the complement
  // for a drop leaves set.
  int const enabled = WaveMagnetsInForce() & userMask & TargetsOf(draggedKind) & EWaveMagnetKinds;
  if (enabled == 0)
    return;
  TWaveMagnet const* candidates[EMaxCandidates];
  int distances[EMaxCandidates];
  int found = 0;
  for (TWaveMagnet const& magnet : *this)
  {
    if (magnet.position < 0 || !(magnet.kind & enabled))
      continue;
    // Widened before subtracting, so far apart columns cannot overflow; what passes the range test
    // fits an int again.
    int64_t const distance = std::llabs(int64_t(magnet.rect.left()) - x);
    if (distance > ERange)
      continue;
    // Magnets without an owner stay in, even when excludedOwner is null.
    if (magnet.owner && magnet.owner == excludedOwner)
      continue;
    if (m_source && !m_source->AcceptMagnet(magnet))
      continue;
    candidates[found] = &magnet;
    distances[found] = int(distance);
    // Keeps both local arrays in bounds. The first candidates in array order win the places, the
    // fixed magnets ahead of the others.
    if (++found == EMaxCandidates)
      break;
  }
  if (found == 0)
    return;

  // Magnets bound to a channel: the dragged channel's own, or edges of a selected channel.
  uint64_t const selected = m_source ? m_source->DocumentSelection().channels : 0;
  bool const draggingEdge = draggedKind == EWaveMagnetKindLeftEdge || draggedKind == EWaveMagnetKindRightEdge;
  // With a dragged channel, an edge matches if its own channel is selected, any other magnet if it
  // is on the dragged channel. Without one, only selected edges match, and only while an edge is
  // dragged. The bounds on m.channel keep the shift inside the 64-bit mask.
  auto matches = [&](TWaveMagnet const& m)
  {
    bool const edge = m.kind == EWaveMagnetKindLeftEdge || m.kind == EWaveMagnetKindRightEdge;
    bool const selectedEdge = edge && m.channel >= 0 && m.channel < 64 && ((selected >> m.channel) & 1);
    if (channel >= 0)
      return edge ? selectedEdge : m.channel == channel;
    return draggingEdge && selectedEdge;
  };
  bool anyMatch = false;
  for (int i = 0; i < found && !anyMatch; ++i)
    anyMatch = matches(*candidates[i]);

  for (int i = 0; i < found; ++i)
  {
    TWaveMagnet const& m = *candidates[i];
    // One match shuts out all others: a match 4 columns away beats a closer magnet that does not
    // match.
    if (anyMatch && !matches(m))
      continue;
    // At equal distance the larger kind value wins, so the end of file (2048) beats the cursor
    // (16); with equal kinds the earlier one stays.
    if (!result.magnet || distances[i] < result.distance ||
        (distances[i] == result.distance && m.kind > result.magnet->kind))
    {
      result.magnet = &m;
      result.distance = distances[i];
    }
  }
  result.channelMatch = anyMatch;
}

TWaveMagnet const* TWaveMagnetArray::FindNearest(int leftKind, int leftX, int rightKind, int rightX,
                                                 void const* excludedOwner, int channel, int userMask,
                                                 int* side) const
{
  TSideResult left;
  TSideResult right;
  if (leftKind != 0)
    FindNearestOnSide(0, left, leftKind, leftX, excludedOwner, channel, userMask);
  if (rightKind != 0)
    FindNearestOnSide(1, right, rightKind, rightX, excludedOwner, channel, userMask);
  // With hits on both sides, a channel match decides first, then distance, then the larger kind; a
  // full tie goes right.
  bool useRight;
  if (!left.magnet || !right.magnet)
    useRight = right.magnet != nullptr;
  else if (left.channelMatch != right.channelMatch)
    useRight = right.channelMatch;
  else if (left.distance != right.distance)
    useRight = right.distance < left.distance;
  else
    useRight = right.magnet->kind >= left.magnet->kind;
  TWaveMagnet const* const found = useRight ? right.magnet : left.magnet;
  // When nothing is found, side keeps the caller's value.
  if (found && side)
    *side = useRight ? 1 : 0;
  return found;
}

QString WaveMagnetHintText(int kind)
{
  // Translations are looked up by context and source text, so changing either loses the existing
  // ones.
  char const* const context = "TWaveMagneticAction";
  switch (kind)
  {
  case EWaveMagnetKindTime:
    return QCoreApplication::translate(context, "Time", "-> Time ruler mark");
  case EWaveMagnetKindMarker:
    return QCoreApplication::translate(context, "Marker");
  case EWaveMagnetKindRightEdge:
    return QCoreApplication::translate(context, "Right Selection Edge");
  case EWaveMagnetKindLeftEdge:
    return QCoreApplication::translate(context, "Left Selection Edge");
  case EWaveMagnetKindCursor:
    return QCoreApplication::translate(context, "Cursor");
  case EWaveMagnetKindStart:
    return QCoreApplication::translate(context, "Start of file");
  case EWaveMagnetKindEnd:
    return QCoreApplication::translate(context, "End of file");
  default:
    return QString();
  }
}

/*
 * Holds the start values, comparison, storage and colour lookup of the montage style. One table
 * pairs nine plain colours with their stream tags; comparing, writing and reading all walk it, so
 * the three cannot drift apart. A clip's scheme is found by testing the custom schemes in order.
 * The colour lookup turns a part's numbers into a pointer into the style behind g_montageStyle, so
 * the pointer lasts only as long as that style object.
 */
#include "source/preferences/TMontageStyle.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ColorState.h"

std::unique_ptr<TMontageStyle> g_montageStyle;

namespace
{
struct TNamedColor
{
  QColor TMontageStyle::*member;
  char const* tag;
};

// The row order is the order of writing. A tag is the key in stored styles: once it is renamed,
// styles already stored no longer supply that colour. A new colour needs a row here and a start
// value in the constructor.
TNamedColor const kColors[] = {
    {&TMontageStyle::m_editCursor, "fcu"},     {&TMontageStyle::m_editCursorNoFocus, "nfc"},
    {&TMontageStyle::m_playCursor, "pcu"},     {&TMontageStyle::m_marker, "mrk"},
    {&TMontageStyle::m_cuePoint, "qpt"},       {&TMontageStyle::m_endCuePoint, "gqp"},
    {&TMontageStyle::m_markerSelected, "mrs"}, {&TMontageStyle::m_ruler, "rus"},
    {&TMontageStyle::m_trackGroup, "tgr"},
};
} // namespace

TMontageStyle::TMontageStyle()
    : m_editCursor(0xff, 0xff, 0xff), m_editCursorNoFocus(0x90, 0x90, 0x90), m_playCursor(0xff, 0x40, 0x30),
      m_marker(0xf0, 0xc0, 0x30), m_cuePoint(0x40, 0xc0, 0x60), m_endCuePoint(0xc0, 0x50, 0x40),
      m_markerSelected(0xff, 0xe0, 0x80), m_ruler(0x50, 0x54, 0x5a), m_trackGroup(0x70, 0x90, 0xb0)
{
  m_backgroundTop = {QColor(0x3a, 0x3d, 0x42), QColor(0x48, 0x4c, 0x52), QColor(0x52, 0x56, 0x5c)};
  m_backgroundBottom = {QColor(0x30, 0x33, 0x37), QColor(0x3e, 0x42, 0x47), QColor(0x48, 0x4c, 0x51)};
  // Index 5 becomes "Custom 5", and the numbering runs on to "Custom 33", so the crossfade scheme
  // starts out as "Custom 23".
  for (int i = 0; i < kMontageSchemeCount; ++i)
    m_schemes[i].m_name = i == 0 ? QStringLiteral("Default") : QStringLiteral("Custom %1").arg(i);
}

bool TMontageStyle::operator==(TMontageStyle const& o) const
{
  for (int i = 0; i < kMontageSchemeCount; ++i)
    if (m_schemes[i] != o.m_schemes[i])
      return false;
  for (TNamedColor const& c : kColors)
    if (this->*c.member != o.*c.member)
      return false;
  return m_backgroundTop == o.m_backgroundTop && m_backgroundBottom == o.m_backgroundBottom;
}

void TMontageStyle::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  for (int i = 0; i < kMontageSchemeCount; ++i)
    m_schemes[i].WriteFields(stream, 0, "swf", i);
  m_backgroundTop.WriteFields(stream, 0, "cbc", 0);
  m_backgroundBottom.WriteFields(stream, 0, "cbb", 0);
  for (TNamedColor const& c : kColors)
    ::WriteState(this->*c.member, stream, c.tag);
}

bool TMontageStyle::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  for (int i = 0; i < kMontageSchemeCount; ++i)
    m_schemes[i].ReadFields(stream, 0, "swf", i);
  m_backgroundTop.ReadFields(stream, 0, "cbc", 0);
  m_backgroundBottom.ReadFields(stream, 0, "cbb", 0);
  for (TNamedColor const& c : kColors)
    ::RestoreState(this->*c.member, stream, c.tag);
  return true;
}

int ChooseClipScheme(TMontageStyle const& style, TStyleSubject const& clip)
{
  // The first hit wins, not the highest score: with schemes 3 and 7 both above 0, the result is 3.
  // The upper bound keeps the crossfade scheme 23 from being chosen here.
  for (int i = kFirstCustomScheme; i <= kLastCustomScheme; ++i)
    if (style.m_schemes[i].m_condition.Score(clip, false) > 0)
      return i;
  return 0;
}

namespace
{
// The member of a channel part that a kind of 1 to 14 addresses.
QColor* ChannelColor(TWaveChannelStyle& c, int kind, int variant)
{
  // The variant counts only for the background kinds 1 and 3. Kinds 2, 6, 7 and 11 have no colour
  // here and give nullptr.
  switch (kind)
  {
  case 1:
    return variant ? &c.m_backgroundTop.m_normal : &c.m_backgroundBottom.m_normal;
  case 3:
    return variant ? &c.m_backgroundTop.m_highlighted : &c.m_backgroundBottom.m_highlighted;
  case 4:
    return &c.m_wave.m_normal;
  case 5:
    return &c.m_waveOutline.m_normal;
  case 8:
    return &c.m_wave.m_highlighted;
  case 9:
    return &c.m_waveOutline.m_highlighted;
  case 10:
    return &c.m_edge.m_normal;
  case 12:
    return &c.m_edge.m_highlighted;
  case 13:
    return &c.m_axisColor;
  case 14:
    return &c.m_halfAxisColor;
  default:
    return nullptr;
  }
}

QColor* SchemeColor(TWaveStyle& s, int kind)
{
  switch (kind)
  {
  case 15:
    return &s.m_clipNameColor;
  case 16:
    return &s.m_activeClipNameColor;
  case 17:
    return &s.m_activeClipNameBackground;
  case 18:
    return &s.m_separatorColor;
  default:
    return nullptr;
  }
}

// Keyed by the part code, not the kind. Its codes, 1 and 72 upwards, lie outside the scheme codes
// 2 to 35, so the two ranges do not clash.
QColor* MontageColor(TMontageStyle& m, int code, int variant)
{
  switch (code)
  {
  case 1:
    return variant ? &m.m_backgroundTop.m_normal : &m.m_backgroundBottom.m_normal;
  case 72:
    return &m.m_editCursor;
  case 73:
    return &m.m_editCursorNoFocus;
  case 74:
    return &m.m_playCursor;
  case 76:
    return &m.m_cuePoint;
  case 80:
    return &m.m_endCuePoint;
  default:
    return nullptr;
  }
}
} // namespace

QColor* FindPartColor(TMontageColorPart const* part, QColor** other)
{
  QColor* found = nullptr;
  QColor* second = nullptr;
  TMontageStyle* style = g_montageStyle.get();
  if (style && part && part->kind != 20)
  {
    // The part code is the scheme index plus 2: code 25 with kind 4 is the normal wave colour of
    // scheme 23. A scheme code with kind 0 goes to MontageColor instead and finds nothing.
    if (part->partCode >= 2 && part->partCode <= kMontageSchemeCount + 1 && part->kind >= 1 &&
        part->kind <= 18)
    {
      TWaveStyle& scheme = style->m_schemes[part->partCode - 2];
      if (part->kind <= 14)
      {
        // Channel 1 is lane 0 and any other value lane 1; subtracting the lane from 1 gives the
        // opposite channel.
        int const lane = part->channel == 1 ? 0 : 1;
        found = ChannelColor(scheme.m_channels[lane], part->kind, part->variant);
        second = ChannelColor(scheme.m_channels[1 - lane], part->kind, part->variant);
      }
      else
        found = second = SchemeColor(scheme, part->kind);
    }
    else
      found = second = MontageColor(*style, part->partCode, part->variant);
  }
  // Written even when nothing was found, so the caller is not left with an old pointer.
  if (other)
    *other = found ? second : nullptr;
  return found;
}

/*
 * Supplies the default look of a waveform and moves complete styles to and from tagged streams. A
 * TWaveStyle nests two channel styles, a condition and two ruler styles; each writes its own group
 * inside the style's group, and reading walks the same tags. The constructors run InitDefaults, so
 * a style is complete before anything is read into it. A field added to one of these structs also
 * has to go into its comparison, its writer and its reader, and into InitDefaults where there is
 * one.
 */
#include "source/waveeditor/TWaveStyle.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ColorState.h"
#include "platform/ambrel/ModernStyleColors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

namespace
{
// QColor::fromRgb ignores the alpha bits of a QRgb and yields an opaque colour, so the alpha is
// set separately.
QColor Rgb(QRgb rgb, int alpha = 255)
{
  QColor c = QColor::fromRgb(rgb);
  c.setAlpha(alpha);
  return c;
}

TStateColors Triple(QColor const& normal, QColor const& selected, QColor const& highlighted)
{
  return TStateColors{normal, selected, highlighted};
}

// QGuiApplication::palette belongs to a GUI application. When the instance is missing or is a
// plain QCoreApplication the cast gives null, and a default-constructed palette answers instead.
QColor ButtonColor()
{
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return QGuiApplication::palette().color(QPalette::Button);
  return QPalette().color(QPalette::Button);
}

// Drops the result of RestoreState, so callers don't learn whether a colour was found.
void ReadColor(QColor& color, TTaggedInputStream& stream, char const* tag)
{
  RestoreState(color, stream, tag, 0);
}
} // namespace

// The unnamed long is the context the enclosing styles pass down; colours have no use for it.
void TStateColors::WriteFields(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteState(m_normal, stream, "nor");
  WriteState(m_selected, stream, "sel");
  WriteState(m_highlighted, stream, "hil");
}

// False means only that the group itself is absent.
bool TStateColors::ReadFields(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  ReadColor(m_normal, stream, "nor");
  ReadColor(m_selected, stream, "sel");
  ReadColor(m_highlighted, stream, "hil");
  return true;
}

void TWaveChannelStyle::InitDefaults()
{
  m_axisColor = Rgb(0x808080);
  // 10 is 8 + 2; bit 4 is clear, so the axis is not dotted. The half axes have 6 = 2 + 4, drawn
  // and dotted.
  m_axisFlags = 10;
  m_halfAxisColor = Rgb(0xb0b0b0);
  m_halfAxisFlags = 6;
  m_backgroundTop = Triple(Rgb(0x676f83), Rgb(0xacaccc), Rgb(0x676f83));
  m_backgroundBottom = Triple(Rgb(0xffffff), Rgb(0x000028), Rgb(0xffffff));
  m_wave = Triple(Rgb(0xaad2ff), Rgb(0x9bffff), Rgb(0xaad2ff));
  m_waveOutline = Triple(Rgb(0x00003e), Rgb(0x00003e), Rgb(0x00003e));
  // The selected edge colour is taken from the palette at this moment. A later palette change
  // doesn't reach existing styles, and defaults made before and after it can compare unequal.
  m_edge = Triple(Rgb(0x000000), ButtonColor(), Rgb(0x000000));
}

bool TWaveChannelStyle::operator==(TWaveChannelStyle const& o) const
{
  return m_axisColor == o.m_axisColor && m_axisFlags == o.m_axisFlags &&
         m_halfAxisColor == o.m_halfAxisColor && m_halfAxisFlags == o.m_halfAxisFlags &&
         m_backgroundTop == o.m_backgroundTop && m_backgroundBottom == o.m_backgroundBottom &&
         m_wave == o.m_wave && m_waveOutline == o.m_waveOutline && m_edge == o.m_edge;
}

void TWaveChannelStyle::WriteFields(TTaggedOutputStream& stream, long context, char const* tag,
                                    int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteState(m_axisColor, stream, "cax");
  stream.SetValue(int(m_axisFlags), "sax");
  WriteState(m_halfAxisColor, stream, "chx");
  stream.SetValue(int(m_halfAxisFlags), "shx");
  m_backgroundTop.WriteFields(stream, context, "bac", 0);
  m_backgroundBottom.WriteFields(stream, context, "bab", 0);
  m_wave.WriteFields(stream, context, "wav", 0);
  m_waveOutline.WriteFields(stream, context, "wao", 0);
  m_edge.WriteFields(stream, context, "edg", 0);
}

// The current flags are handed to GetValue as defaults. The results of the nested groups are
// ignored, so one missing triple doesn't stop the others from being read.
bool TWaveChannelStyle::ReadFields(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  ReadColor(m_axisColor, stream, "cax");
  m_axisFlags = stream.GetValue(int(m_axisFlags), "sax");
  ReadColor(m_halfAxisColor, stream, "chx");
  m_halfAxisFlags = stream.GetValue(int(m_halfAxisFlags), "shx");
  m_backgroundTop.ReadFields(stream, context, "bac", 0);
  m_backgroundBottom.ReadFields(stream, context, "bab", 0);
  m_wave.ReadFields(stream, context, "wav", 0);
  m_waveOutline.ReadFields(stream, context, "wao", 0);
  m_edge.ReadFields(stream, context, "edg", 0);
  return true;
}

// Members are initialised in the order of their declaration, so tickColor must stay declared
// before textColor, which copies it.
TLevelRulerStyle::TLevelRulerStyle()
    : tickColor(GetModernStyleData().Color(EStyleRulerText)), textColor(tickColor)
{
}

// The :: is needed on the colour calls: inside this struct the member WriteState hides the free
// functions of that name. ReadState uses the same prefix for its colours.
void TLevelRulerStyle::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(font, "fon");
  ::WriteState(tickColor, stream, "cti");
  ::WriteState(textColor, stream, "ctx");
  stream.SetValue(mode, "sty");
}

bool TLevelRulerStyle::ReadState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  font = stream.GetValue(font, "fon");
  ::RestoreState(tickColor, stream, "cti");
  ::RestoreState(textColor, stream, "ctx");
  mode = stream.GetValue(mode, "sty");
  return true;
}

// Also serves as a reset, so it assigns the fields that have initialisers in the struct as well.
void TWaveStyle::InitDefaults()
{
  // Both lanes start from the same defaults before the swap below. Refilling lane 1 each time
  // keeps a second call from swapping it back. Outside the selection the upper lane runs from
  // 0x676f83 at the top to 0xffffff, the lower one from 0xffffff to 0x676f83.
  m_channels[0].InitDefaults();
  m_channels[1].InitDefaults();
  // The lower lane mirrors the upper one about the separator.
  std::swap(m_channels[1].m_backgroundTop, m_channels[1].m_backgroundBottom);
  m_condition = TWaveStyleCondition();
  m_separatorColor = Rgb(0x808080);
  m_name.clear();
  m_npo = 66;
  m_clipNameBackground = QColor(Qt::transparent);
  m_clipNameColor = Rgb(0x000000);
  m_activeClipNameBackground = Rgb(0x008080);
  m_activeClipNameColor = Rgb(0xffffff);
  m_timeRuler = TTimeRulerStyle();
  m_levelRuler = TLevelRulerStyle();
  // Alpha 100 of 255 is about 39 % opaque, so the waveform shows through marker lines; the edit
  // cursor's 150 is about 59 %.
  m_markerLineColor = Rgb(0xb400b4, 100);
  m_endOfFileColor = Rgb(0xb0b0b0);
  m_editCursorColor = Rgb(0xc80000, 150);
  m_editCursorNoFocusColor = Rgb(0x323232, 150);
  m_playCursorColor = Rgb(0xff6347);
  m_cursorWidth = 2;
}

// Name and condition count too: two styles that paint alike but are named differently are unequal.
bool TWaveStyle::operator==(TWaveStyle const& o) const
{
  return m_channels[0] == o.m_channels[0] && m_channels[1] == o.m_channels[1] &&
         m_condition == o.m_condition && m_separatorColor == o.m_separatorColor && m_name == o.m_name &&
         m_npo == o.m_npo && m_clipNameBackground == o.m_clipNameBackground &&
         m_clipNameColor == o.m_clipNameColor && m_activeClipNameBackground == o.m_activeClipNameBackground &&
         m_activeClipNameColor == o.m_activeClipNameColor && m_timeRuler == o.m_timeRuler &&
         m_levelRuler == o.m_levelRuler && m_markerLineColor == o.m_markerLineColor &&
         m_endOfFileColor == o.m_endOfFileColor && m_editCursorColor == o.m_editCursorColor &&
         m_editCursorNoFocusColor == o.m_editCursorNoFocusColor && m_playCursorColor == o.m_playCursorColor &&
         m_cursorWidth == o.m_cursorWidth;
}

// The lanes share the tag "cha" and are told apart by index. Tags are the link to stored styles,
// so writer and reader have to change together. Note the pairs: "cnb" and "cna" are background and
// text of a clip name, "bns" and "bna" the same for the active clip.
void TWaveStyle::WriteFields(TTaggedOutputStream& stream, long context, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  m_channels[0].WriteFields(stream, context, "cha", 0);
  m_channels[1].WriteFields(stream, context, "cha", 1);
  m_condition.WriteState(stream, "con", 0);
  WriteState(m_separatorColor, stream, "ccs");
  stream.SetValue(m_name, "na8");
  stream.SetValue(int(m_npo), "npo");
  WriteState(m_clipNameBackground, stream, "cnb");
  WriteState(m_clipNameColor, stream, "cna");
  WriteState(m_activeClipNameColor, stream, "bna");
  WriteState(m_activeClipNameBackground, stream, "bns");
  m_timeRuler.WriteState(stream, "tru", 0);
  m_levelRuler.WriteState(stream, "lru", 0);
  WriteState(m_markerLineColor, stream, "cml");
  WriteState(m_endOfFileColor, stream, "ceo");
  WriteState(m_editCursorColor, stream, "ccf");
  WriteState(m_editCursorNoFocusColor, stream, "ccn");
  WriteState(m_playCursorColor, stream, "cpc");
  stream.SetValue(int(m_cursorWidth), "cw");
}

// False only without the group; missing nested groups go unreported.
bool TWaveStyle::ReadFields(TTaggedInputStream& stream, long context, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_channels[0].ReadFields(stream, context, "cha", 0);
  m_channels[1].ReadFields(stream, context, "cha", 1);
  m_condition.RestoreState(stream, "con", 0);
  ReadColor(m_separatorColor, stream, "ccs");
  m_name = stream.GetValue(m_name, "na8");
  // Factory style names appear in the user's language; each word once, at its first place.
  static char const* const kColorWords[] = {"Yellow", "Red",   "Purple", "Pink", "Green",
                                            "Grey",   "Brown", "Orange", "Blue"};
  // The search respects case but not word limits, so "Red" is also found inside "Redwood". In
  // "Blue on Blue" only the first is replaced. WriteFields stores the name as it stands, so a
  // style that is read and written again carries the translated word.
  for (char const* word : kColorWords)
  {
    QString const text = QString::fromLatin1(word);
    int const at = m_name.indexOf(text, 0, Qt::CaseSensitive);
    // The length replaced is that of the English word; the translation may be longer or shorter.
    if (at >= 0)
      m_name.replace(at, text.size(), QCoreApplication::translate(nullptr, word));
  }
  m_npo = stream.GetValue(int(m_npo), "npo");
  ReadColor(m_clipNameBackground, stream, "cnb");
  ReadColor(m_clipNameColor, stream, "cna");
  ReadColor(m_activeClipNameColor, stream, "bna");
  ReadColor(m_activeClipNameBackground, stream, "bns");
  m_timeRuler.ReadState(stream, "tru", 0);
  m_levelRuler.ReadState(stream, "lru", 0);
  ReadColor(m_markerLineColor, stream, "cml");
  ReadColor(m_endOfFileColor, stream, "ceo");
  ReadColor(m_editCursorColor, stream, "ccf");
  ReadColor(m_editCursorNoFocusColor, stream, "ccn");
  ReadColor(m_playCursorColor, stream, "cpc");
  m_cursorWidth = stream.GetValue(int(m_cursorWidth), "cw");
  return true;
}

// TWaveStyle: every colour and drawing option with which a waveform is painted: the two lanes'
// backgrounds, fill, outline and axes, the separator, markers, cursors, the end-of-file line, clip
// labels and the styles of the time and level rulers, with its defaults and its tagged-stream form.
// A colour equal to Qt::transparent is not drawn. Values; one thread at a time.
#pragma once

#include "source/documents/TTimeRulerFormat.h"
#include "source/waveeditor/TWaveStyleCondition.h"

#include <QColor>
#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

// One element's colour outside the selection, inside it, and when painting highlighted.
struct TStateColors
{
  QColor m_normal;
  QColor m_selected;
  QColor m_highlighted;

  bool operator==(TStateColors const& o) const
  {
    return m_normal == o.m_normal && m_selected == o.m_selected && m_highlighted == o.m_highlighted;
  }
  void WriteFields(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool ReadFields(TTaggedInputStream& stream, long context, char const* tag, int index);
};

struct TWaveChannelStyle
{
  TWaveChannelStyle() { InitDefaults(); }
  void InitDefaults();
  bool operator==(TWaveChannelStyle const& o) const;
  void WriteFields(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool ReadFields(TTaggedInputStream& stream, long context, char const* tag, int index);

  QColor m_axisColor;
  int32_t m_axisFlags = 10; // 4: dotted
  QColor m_halfAxisColor;
  int32_t m_halfAxisFlags = 6; // 2: drawn, 4: dotted
  TStateColors m_backgroundTop;
  TStateColors m_backgroundBottom;
  TStateColors m_wave;
  TStateColors m_waveOutline;
  TStateColors m_edge;
};

struct TLevelRulerStyle
{
  TLevelRulerStyle();
  bool operator==(TLevelRulerStyle const& o) const
  {
    return font == o.font && tickColor == o.tickColor && textColor == o.textColor && mode == o.mode;
  }
  // Group (tag, index): "fon", "cti", "ctx", "sty".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool ReadState(TTaggedInputStream& stream, char const* tag, int index);

  int font = 0;
  QColor tickColor;
  QColor textColor;
  int mode = 1; // 0 hidden, 1 theme colours, 2 own colours on the waveform's background
};

struct TWaveStyle
{
  TWaveStyle() { InitDefaults(); }
  void InitDefaults();
  bool operator==(TWaveStyle const& o) const;
  bool operator!=(TWaveStyle const& o) const { return !(*this == o); }
  void WriteFields(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // The nine colour words of the name are translated on reading, once each.
  bool ReadFields(TTaggedInputStream& stream, long context, char const* tag, int index);

  TWaveChannelStyle m_channels[2];
  TWaveStyleCondition m_condition;
  QColor m_separatorColor;
  QString m_name;
  int32_t m_npo = 66;
  QColor m_clipNameBackground;
  QColor m_clipNameColor;
  QColor m_activeClipNameBackground;
  QColor m_activeClipNameColor;
  TTimeRulerStyle m_timeRuler;
  TLevelRulerStyle m_levelRuler;
  QColor m_markerLineColor;
  QColor m_endOfFileColor;
  QColor m_editCursorColor;
  QColor m_editCursorNoFocusColor;
  QColor m_playCursorColor;
  int32_t m_cursorWidth = 2;
};

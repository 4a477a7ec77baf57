// TMontageStyle: the one montage colour style: 34 clip colour schemes (0 Default, 1 to 20 the custom
// schemes, 23 the crossfade regions, the others carried along) and the montage-wide colours; its
// tagged-stream form; the first-match choice of a clip's scheme; the address of each colourable part
// (TMontageColorPart, FindPartColor). Main thread only.
#pragma once

#include "source/waveeditor/TWaveStyle.h"

#include <QColor>

#include <cstdint>
#include <memory>

class TTaggedInputStream;
class TTaggedOutputStream;

constexpr int kMontageSchemeCount = 34;
constexpr int kFirstCustomScheme = 1;
constexpr int kLastCustomScheme = 20;
constexpr int kCrossfadeScheme = 23;

class TMontageStyle
{
public:
  TMontageStyle();
  TMontageStyle(TMontageStyle const&) = default;
  TMontageStyle& operator=(TMontageStyle const&) = default;
  bool operator==(TMontageStyle const& other) const;
  bool operator!=(TMontageStyle const& other) const { return !(*this == other); }

  // Section (tag, index): "swf" 0 to 33, "cbc", "cbb", then "fcu", "nfc", "pcu", "mrk", "qpt",
  // "gqp", "mrs", "rus", "tgr".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, unchanged, without the section; absent keys keep their values.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

  TWaveStyle m_schemes[kMontageSchemeCount];
  TStateColors m_backgroundTop;    // "cbc"
  TStateColors m_backgroundBottom; // "cbb"
  QColor m_editCursor;             // "fcu"
  QColor m_editCursorNoFocus;      // "nfc"
  QColor m_playCursor;             // "pcu"
  QColor m_marker;                 // "mrk"
  QColor m_cuePoint;               // "qpt"
  QColor m_endCuePoint;            // "gqp"
  QColor m_markerSelected;         // "mrs"
  QColor m_ruler;                  // "rus"
  QColor m_trackGroup;             // "tgr"
};

// The montage style in use; replaced as a whole by every load (the theme functions own it).
extern std::unique_ptr<TMontageStyle> g_montageStyle;

// The first custom scheme (1 to 20, in order) whose enabled conditions hold for the clip and of
// which at least one is enabled ("ms" is not used); 0 (Default) when none.
int ChooseClipScheme(TMontageStyle const& style, TStyleSubject const& clip);

// The address of a colourable part of the montage style, or of a whole scheme (kind 20).
struct TMontageColorPart
{
  int partCode = 0;    // scheme parts and nodes: scheme + 2; montage-wide parts: their code
  int kind = 0;        // 20 a scheme node, 0 montage-wide, else the part's kind
  int scheme = -1;     // 0 to 33, -1 for montage-wide parts
  uint8_t channel = 1; // 1 left, 0 right (1 for scheme-wide and montage-wide parts)
  uint8_t bothChannels = 0;
  uint8_t canBeHidden = 0;
  uint8_t variant = 1; // backgrounds: 1 top, 0 bottom
};

// The part's colour inside g_montageStyle, or nullptr; *other gets the same colour of the other
// channel (the part's own colour for scheme-wide and montage-wide parts; nullptr with a null result).
QColor* FindPartColor(TMontageColorPart const* part, QColor** other);

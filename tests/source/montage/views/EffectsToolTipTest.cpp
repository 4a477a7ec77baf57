// The effects tip of clips, tracks and the montage output: the unit's name, the plug-ins in chain
// order with their presets' names, "No effect" for a chain without plug-in, the link that opens the
// effect window, names shown as text; and the tip shown over the item.
#include "source/montage/views/EffectsToolTip.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"

#include <QApplication>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// An empty name leaves the plug-in reference unset, which gives a slot that takes a place in the
// chain but holds no plug-in.
TPluginSlot Slot(char const* name, char const* preset = "")
{
  TPluginSlot slot;
  if (*name)
    slot.pluginRef = TPluginRef::Create(QString::fromLatin1(name), 7, "5");
  slot.preset.name = QString::fromLatin1(preset);
  return slot;
}

// The common end of every expected tip; its closing tag matches the one that opens each expected
// text.
QString Link()
{
  return QStringLiteral("<br><a href=\"_EditFx_\">Activate effect window</a></qt>");
}
} // namespace

TEST(EffectsToolTip, TheTipListsTheUnitsPlugInsInOrderOrNoEffect)
{
  TClip plain;
  plain.m_name = QStringLiteral("Intro");
  TClip effects;
  // The tip is rich text, so a raw "<1>" would be read as a tag. The expected text has
  // "&lt;1&gt;", and "&amp;" for the delay's ampersand.
  effects.m_name = QStringLiteral("Verse <1>");
  effects.m_slots.push_back(Slot("Reverb", "Hall"));
  // The gap sits between two plug-ins to show that it leaves no blank line: Reverb is followed by
  // a single break and then the delay.
  effects.m_slots.push_back(Slot(""));
  effects.m_slots.push_back(Slot("Tape & Delay"));
  TAudioTrack track;
  track.m_slots.push_back(Slot("Limiter"));
  TAudioTrack output(nullptr, TAudioTrack::kOutputUnit);
  output.m_slots.push_back(Slot("Dither"));
  TAudioTrack emptyTrack;
  emptyTrack.m_slots.push_back(Slot(""));

  struct TCase
  {
    char const* name;
    TDspUnit const* unit;
    QString expected;
  };
  TCase const cases[] = {
      {"a clip without effects", &plain, QStringLiteral("<qt><b>Intro</b><p>No effect") + Link()},
      {"a clip's chain with a gap, names as text", &effects,
       QStringLiteral(
           "<qt><b>Verse &lt;1&gt;</b><p><b>Clip effects:</b><br>Reverb (Hall)<br>Tape &amp; Delay") +
           Link()},
      {"a track", &track, QStringLiteral("<qt><b>Track #1</b><p><b>Track effects:</b><br>Limiter") + Link()},
      {"the montage output", &output,
       QStringLiteral("<qt><b>") + output.GetUnitName(2) +
           QStringLiteral("</b><p><b>Output effects:</b><br>Dither") + Link()},
      {"a track of empty slots", &emptyTrack, QStringLiteral("<qt><b>Track #1</b><p>No effect") + Link()},
  };
  // Compared as standard strings so that a failure prints readable text, with the case's name
  // after it.
  for (TCase const& c : cases)
    EXPECT_EQ(c.expected.toStdString(), EffectsToolTipText(*c.unit).toStdString()) << c.name;
}

TEST(EffectsToolTip, TheTipIsShownOverTheItem)
{
  QWidget area;
  area.resize(300, 200);
  area.show();
  TClip clip;
  clip.m_name = QStringLiteral("Intro");
  // The point is in screen coordinates, the rectangle in those of the area; (20, 20) lies inside
  // the rectangle, as a mouse over the item would.
  ShowEffectsToolTip(clip, &area, area.mapToGlobal(QPoint(20, 20)), QRect(10, 10, 100, 40), 7);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("No effect")));
  // Qt keeps one tip for the whole application, so it is hidden here rather than left for a later
  // test.
  QToolTip::hideText();
}

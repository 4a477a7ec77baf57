// The Master Section's foldable panes and their headers: folding, the pane menu's visibility, panes
// hidden for good, and the header colours of the pane states.
#include "source/mastersection/ui/TMasterSectionSubFrame.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace MasterSection;

// Walks one pane through fold, unfold, hide and show, reading the result from the pane, its
// contents and its header in turn. The pane starts unfolded and visible, so each setter below
// makes a real change.
TEST(MasterSectionPanes, FoldingShowsTheContentsAndChecksTheHeader)
{
  // The pane is created as a child of this stack widget, and the header and contents as children
  // of the pane, so Qt's parent ownership deletes them.
  QWidget panel;
  auto* pane = new TSubFrame(&panel);
  auto* header = new TSubFrameHeader(pane);
  auto* contents = new QWidget(pane);
  pane->SetHeader(header);
  pane->SetContents(contents);
  // isVisible() is true only when every ancestor is shown too, so the panel has to be up before
  // the visibility checks mean anything.
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  EXPECT_TRUE(pane->IsUnfolded());
  EXPECT_TRUE(pane->IsPaneVisible());

  pane->SetUnfolded(false);
  EXPECT_FALSE(pane->IsUnfolded());
  EXPECT_FALSE(contents->isVisible());
  EXPECT_FALSE(header->isChecked());
  pane->SetUnfolded(true);
  EXPECT_TRUE(contents->isVisible());
  EXPECT_TRUE(header->isChecked());

  // Created after the folding steps, so it records only the two SetPaneVisible calls.
  QSignalSpy visible(pane, &TSubFrame::SignalVisible);
  pane->SetPaneVisible(false);
  EXPECT_FALSE(pane->isVisible());
  EXPECT_FALSE(pane->IsPaneVisible());
  pane->SetPaneVisible(true);
  EXPECT_TRUE(pane->isVisible());
  // Fatal on a mismatch, because at(0) and at(1) below need two recorded emissions. The first
  // index picks the emission, the second its argument.
  ASSERT_EQ(2, visible.count());
  EXPECT_FALSE(visible.at(0).at(0).toBool());
  EXPECT_TRUE(visible.at(1).at(0).toBool());
}

TEST(MasterSectionPanes, APaneHiddenForGoodStaysHiddenSilently)
{
  QWidget panel;
  auto* pane = new TSubFrame(&panel);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QSignalSpy visible(pane, &TSubFrame::SignalVisible);
  pane->HidePermanently();
  EXPECT_FALSE(pane->isVisible());
  pane->SetPaneVisible(true);
  EXPECT_FALSE(pane->isVisible());
  EXPECT_EQ(0, visible.count());
  // Its flag, read and written with the panel state, was never cleared.
  EXPECT_TRUE(pane->IsPaneVisible());
}

TEST(MasterSectionPanes, HeaderLooksAndStateColours)
{
  TSubFrameHeader header;
  EXPECT_EQ(1, header.property("_ambrel_GroupColor").toInt());
  EXPECT_EQ(0, header.property("_ambrel_GroupStyle").toInt());
  EXPECT_TRUE(header.isCheckable());
  EXPECT_EQ(22, header.minimumHeight());
  EXPECT_EQ(22, header.maximumHeight());
  EXPECT_EQ(QSizePolicy::Expanding, header.sizePolicy().horizontalPolicy());
  EXPECT_EQ(QSizePolicy::Fixed, header.sizePolicy().verticalPolicy());
  // 75 is QFont::Bold on Qt 5's weight scale.
  EXPECT_EQ(75, header.font().weight());
  EXPECT_EQ(QStringLiteral("Fold/Unfold Pane"), header.toolTip());
  EXPECT_EQ(QStringLiteral("Expand or collapse this pane."), header.whatsThis());

  // Indexed by state and not simply state + 1: state 1 gives colour 3 and state 2 gives colour 2.
  int const expected[] = {1, 3, 2, 4, 5};
  for (int state = 0; state < 5; ++state)
    EXPECT_EQ(expected[state], TSubFrameHeader::GroupColorOfState(state)) << state;

  // Without an attached button the header itself takes the colour, never a forced one.
  header.SetState(3);
  EXPECT_EQ(4, header.property("_ambrel_GroupColor").toInt());
  // An invalid QVariant means the property was never set; toBool() alone could not tell that from
  // a stored false.
  EXPECT_FALSE(header.property("_ambrel_GroupForcedColor").isValid());

  TSubFrameHeader joined;
  QToolButton button;
  joined.AttachButton(&button);
  EXPECT_EQ(QSize(22, 22), button.minimumSize());
  EXPECT_EQ(QSize(22, 22), button.maximumSize());
  EXPECT_TRUE(button.property("_ambrel_Group").toBool());
  EXPECT_EQ(0, button.property("_ambrel_GroupStyle").toInt());
  EXPECT_EQ(4, button.property("_ambrel_GroupPosition").toInt());
  EXPECT_EQ(1, button.property("_ambrel_GroupColor").toInt());
  EXPECT_TRUE(button.property("_ambrel_NoDisabledPanel").toBool());

  joined.SetState(1);
  // State 1 maps to colour 3, which now goes to the attached button while the header keeps its
  // initial 1.
  EXPECT_EQ(3, button.property("_ambrel_GroupColor").toInt());
  EXPECT_TRUE(button.property("_ambrel_GroupForcedColor").toBool());
  EXPECT_EQ(1, joined.property("_ambrel_GroupColor").toInt());
  // The same state again changes no property.
  button.setProperty("_ambrel_GroupColor", 9);
  // No state maps to 9, so the marker survives only if SetState writes nothing; a rewrite would
  // bring back 3.
  joined.SetState(1);
  EXPECT_EQ(9, button.property("_ambrel_GroupColor").toInt());
  joined.SetState(0);
  EXPECT_EQ(1, button.property("_ambrel_GroupColor").toInt());
  EXPECT_FALSE(button.property("_ambrel_GroupForcedColor").toBool());

  // A checked header is drawn as an unchecked one.
  joined.resize(120, 22);
  joined.setChecked(false);
  joined.grab(); // polished first
  // Taken at the same fixed size as the checked grab below, since QImage equality compares
  // dimensions as well as pixels.
  QImage const unchecked = joined.grab().toImage();
  joined.setChecked(true);
  EXPECT_EQ(unchecked, joined.grab().toImage());
}

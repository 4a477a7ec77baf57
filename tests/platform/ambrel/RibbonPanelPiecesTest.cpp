// The ribbon panel's radio buttons, captioned widgets, allowed visibility and candidate widths; a
// section of one's own kind; the widget kept over another; the list of the application's temporary
// folders.
#include "core/files/TFileName.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TempFolders.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "support/RibbonLook.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// The widths offered are a plain member, so a test can change them between two size queries
// without adding any widget. An empty list stands for a panel that offers none.
class TWidePanel : public TRibbonPanel
{
public:
  using TRibbonPanel::TRibbonPanel;
  QList<int> widths;
  QList<int> CandidateWidths() const override { return widths; }
};

// Its panel offers the section's width less 100.
class TOwnSection : public TRibbonSection
{
public:
  explicit TOwnSection(TRibbon* ribbon) : TRibbonSection(ribbon, "Own", QIcon(), QStringLiteral("Own"), "", 0)
  {
    panel = new TWidePanel(QStringLiteral("Output"), 1, nullptr);
    AddPanel(panel);
  }
  void RefreshContent() override { ++refreshes; }
  // The panel's offer is renewed before the base class handles the resize, so a layout started
  // from there already finds the new width. A section 700 wide offers 600. Below 150 the offer
  // stays at 50, so it never becomes zero or negative.
  void resizeEvent(QResizeEvent* event) override
  {
    panel->widths = {std::max(width() - 100, 50)};
    TRibbonSection::resizeEvent(event);
  }
  TWidePanel* panel = nullptr;
  // Counts the calls of RefreshContent, so a test can tell a refresh on becoming current from one
  // on being added or left.
  int refreshes = 0;
};
} // namespace

TEST(RibbonPanelPieces, RadioButtonsOfAPanelExcludeEachOther)
{
  TRibbon ribbon(nullptr);
  TRibbonSection* section = ribbon.AddSection("Render", QIcon(), QStringLiteral("Render"), QByteArray(), 0);
  TRibbonPanel* panel = section->AddPanel(QStringLiteral("Result"), 1);
  QRadioButton* const inPlace = panel->AddRadioButton(QIcon(), QStringLiteral("In Place"));
  QRadioButton* const unnamed = panel->AddRadioButton(QIcon(), QStringLiteral("Unnamed File"));
  ASSERT_NE(nullptr, inPlace);
  // Qt makes radio buttons exclude each other among the children of one parent, so the panel
  // itself has to be the parent of both for the clicks below to work as a group.
  EXPECT_EQ(panel, inPlace->parentWidget());
  EXPECT_EQ(QStringLiteral("Unnamed File"), unnamed->text());
  ribbon.SetCurrentSection(0, true);
  ribbon.show();
  QTest::mouseClick(inPlace, Qt::LeftButton);
  EXPECT_TRUE(inPlace->isChecked());
  QTest::mouseClick(unnamed, Qt::LeftButton);
  EXPECT_TRUE(unnamed->isChecked());
  EXPECT_FALSE(inPlace->isChecked());
}

TEST(RibbonPanelPieces, ACaptionedWidgetSitsBehindItsCaptionAndGoesWithThePanel)
{
  // The guarded pointers turn null when their widget is destroyed, which lets the test ask about
  // both after the panel has gone.
  QPointer<QLineEdit> field = new QLineEdit;
  QPointer<QWidget> row;
  {
    TRibbonPanel panel(QStringLiteral("Output"), 1, nullptr);
    row = panel.AddWidgetWithCaption(QIcon(), QStringLiteral("Name"), field, 1);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(row, field->parentWidget());
    EXPECT_EQ(&panel, row->parentWidget());
    QList<QLabel*> const labels = row->findChildren<QLabel*>();
    ASSERT_EQ(1, labels.size()) << "no icon: the caption only";
    EXPECT_EQ(QStringLiteral("Name"), labels[0]->text());
    EXPECT_EQ(field, labels[0]->buddy());
    EXPECT_TRUE(labels[0]->alignment() & Qt::AlignLeft);
  }
  // The field was made without a parent and nobody deletes it here. Adding it puts it under the
  // row and the row under the panel, so the panel's end destroys both, and a caller must not
  // delete the field as well.
  EXPECT_TRUE(row.isNull());
  EXPECT_TRUE(field.isNull());
}

TEST(RibbonPanelPieces, AllowedVisibilityShowsThePanelExactlyWhileAllowed)
{
  QWidget host;
  TRibbonPanel panel(QStringLiteral("Options"), 0, &host);
  // A widget counts as visible only while its parents are shown, so without this the first check
  // would fail whatever the panel allows.
  host.show();
  EXPECT_TRUE(panel.isVisible());
  panel.SetAllowedVisibility(false);
  EXPECT_FALSE(panel.isVisible());
  panel.SetAllowedVisibility(true);
  EXPECT_TRUE(panel.isVisible());
}

TEST(RibbonPanelPieces, APanelWithCandidateWidthsAsksForTheWidest)
{
  TWidePanel panel(QStringLiteral("Output"), 1, nullptr);
  // Taken while the list is still empty, as the measure for the last check: once the list is
  // cleared, the hint has to come back to this width and not stay at 450.
  int const own = panel.sizeHint().width();
  panel.widths = {200, 450};
  EXPECT_EQ(450, panel.sizeHint().width());
  panel.widths.clear();
  EXPECT_EQ(own, panel.sizeHint().width());
}

TEST(RibbonPanelPieces, AMimicKeepsTheFollowerOnTheModel)
{
  QWidget parent;
  auto* const model = new QLineEdit(&parent);
  model->setGeometry(10, 20, 150, 24);
  auto* const notice = new QLineEdit(&parent);
  new TMimicResizer(notice, model);
  parent.show();
  // The model got this geometry before the resizer existed, so following later changes alone would
  // not be enough.
  EXPECT_EQ(model->geometry(), notice->geometry());
  model->setGeometry(30, 5, 220, 30);
  EXPECT_EQ(QRect(30, 5, 220, 30), notice->geometry());
  // The model gone, the follower stays where it was.
  delete model;
  EXPECT_EQ(QRect(30, 5, 220, 30), notice->geometry());
}

TEST(RibbonPanelPieces, TheTemporaryFoldersListHasAtLeastTheDefaultFolder)
{
  SetTempPaths({});
  // An empty list still counts one folder, the default one, and index 0 gives the same folder as a
  // search that excludes nothing.
  ASSERT_EQ(1, GetNumTempPath());
  EXPECT_EQ(GetTempPathNot(nullptr, false).qString(), GetTempPath(0, false).qString());
  EXPECT_EQ(GetTempPathNot(nullptr, true).qString(), GetTempPath(0, true).qString());
  EXPECT_TRUE(GetTempPath(1, false).IsEmpty());

  TFileName const first(QStringLiteral("/tmp/varnelo-a"));
  TFileName const second(QStringLiteral("/tmp/varnelo-b"));
  SetTempPaths({first, second});
  EXPECT_EQ(2, GetNumTempPath());
  EXPECT_EQ(first.qString(), GetTempPath(0, false).qString());
  EXPECT_EQ(second.qString(), GetTempPath(1, true).qString());
  EXPECT_TRUE(GetTempPath(2, false).IsEmpty());
  EXPECT_TRUE(GetTempPath(-1, false).IsEmpty());
  // The list is shared by the whole process, so it is emptied again for the tests that follow.
  SetTempPaths({});
}

TEST(RibbonPanelPieces, ASectionOfItsOwnKindIsRefreshedWhenCurrentAndItsPanelFollowsItsWidth)
{
  TRibbon ribbon(nullptr);
  ribbon.AddSection("Other", QIcon(), QStringLiteral("Other"), QByteArray(), 0);
  auto* const own = new TOwnSection(&ribbon);
  EXPECT_EQ(own, ribbon.AddSection(own));
  EXPECT_EQ(1, ribbon.IndexOfSection(own));
  EXPECT_TRUE(test_support::RibbonTabTitles(&ribbon).contains(QStringLiteral("Own")));
  // Adding the section does not refresh it. Becoming current does, and leaving it for section 0
  // adds nothing to the count.
  EXPECT_EQ(0, own->refreshes);
  ASSERT_TRUE(ribbon.SetCurrentSection(1, false));
  EXPECT_EQ(1, own->refreshes);
  ASSERT_TRUE(ribbon.SetCurrentSection(0, false));
  EXPECT_EQ(1, own->refreshes);

  ASSERT_TRUE(ribbon.SetCurrentSection(1, false));
  ribbon.resize(700, 150);
  ribbon.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ribbon));
  // The panel asks again for what a new width offers it.
  int previous = own->width();
  // The ribbon starts at 700, then grows, shrinks and grows again, so a panel that can only follow
  // in one direction is caught.
  for (int width : {900, 600, 800})
  {
    ribbon.resize(width, 150);
    QApplication::processEvents();
    // If the section kept its old width, the check of the panel below would hold without any new
    // layout, so the change itself is checked first.
    EXPECT_NE(previous, own->width()) << width;
    previous = own->width();
    EXPECT_EQ(own->width() - 100, own->panel->width()) << width;
  }
}

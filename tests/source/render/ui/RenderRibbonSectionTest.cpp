// The Render section's panels and the widths its Output panel offers for the room the other panels
// leave.
#include "source/render/ui/RenderRibbonSection.h"

#include "platform/ambrel/TRibbonControl.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(RenderRibbonSection, TheOutputPanelOffersWidthsForTheRoomLeft)
{
  QWidget host;
  TRibbonControl ribbon(&host, nullptr, nullptr);
  TRenderSection section(&ribbon);
  EXPECT_EQ(QByteArray("Render"), section.GetName());
  EXPECT_EQ(ribbon.SectionTitle(23), section.Title());
  ASSERT_NE(nullptr, section.OutputPanel());
  EXPECT_EQ(QStringLiteral("Output"), section.OutputPanel()->GetTitle());
  EXPECT_EQ(5, section.Panels().size());
  for (TRibbonPanel* panel :
       {section.SourcePanel(), section.ResultPanel(), section.OptionsPanel(), section.RenderPanel()})
    panel->resize(100, 80);

  struct TCase
  {
    int space; // the section's width less the four other panels and 100
    QList<int> widths;
  };
  TCase const cases[] = {
      {1000, {200, 300, 400, 500, 600}},
      {400, {200, 300, 400}},
      {350, {250, 350}},
      {250, {250}},
      {50, {100}},
      {199, {199}},
      {100, {100}},
      {-300, {100}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.space);
    section.resize(c.space + 400 + 100, 90);
    EXPECT_EQ(c.widths, section.OutputPanel()->CandidateWidths());
    EXPECT_EQ(c.widths, OutputPanelWidths(c.space));
  }

  // Without one of the five panels there is nothing to offer.
  delete section.OptionsPanel();
  EXPECT_TRUE(section.OutputPanel()->CandidateWidths().isEmpty());
}

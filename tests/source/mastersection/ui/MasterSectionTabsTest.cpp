// The shared chain window's tab bar: exactly five tabs, each with its slot index, the help text,
// the element's name (or "Dither"), and the plus icon on the empty effect tabs a plug-in can go to.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "source/AudioEngine/Dither.h"

#include <QIcon>
#include <QTabBar>

using MasterSectionTabs = TMasterSectionEditorFixture;

TEST_F(MasterSectionTabs, FiveTabsNamedAfterTheSlots)
{
  QString const help = QStringLiteral("Right-click on a tab to open the plug-in menu.<p>If several tabs are "
                                      "displayed, you can click and drag to reorder them.");
  for (int existing : {0, 3, 8})
  {
    QTabBar bar;
    for (int i = 0; i < existing; ++i)
      bar.addTab(QStringLiteral("old %1").arg(i));
    section->UpdateTabs(&bar);
    ASSERT_EQ(5, bar.count()) << existing;
    for (int i = 0; i < 5; ++i)
    {
      EXPECT_EQ(i, bar.tabData(i).toInt());
      EXPECT_EQ(help, bar.tabWhatsThis(i));
    }
    // Only the first effect tab offers a place while every slot is empty.
    EXPECT_FALSE(bar.tabIcon(0).isNull());
    for (int i = 1; i < 4; ++i)
    {
      EXPECT_TRUE(bar.tabIcon(i).isNull()) << i;
      EXPECT_EQ(QString(), bar.tabText(i));
    }
    EXPECT_EQ(QStringLiteral("Resampler"), bar.tabText(4));
    EXPECT_TRUE(bar.tabIcon(4).isNull());
  }

  ASSERT_NE(nullptr, Insert(1, "Tabbed Fx"));
  ASSERT_NE(nullptr, section->InsertPluginByKey(0, DitherPluginRef().GetKey()));
  QTabBar bar;
  section->UpdateTabs(&bar);
  struct TCase
  {
    QString text;
    bool icon;
  };
  TCase const expected[] = {{QStringLiteral("Dither"), false},
                            {QStringLiteral("Tabbed Fx"), false},
                            {QString(), true},
                            {QString(), false},
                            {QStringLiteral("Resampler"), false}};
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_EQ(expected[i].text, bar.tabText(i)) << i;
    EXPECT_EQ(expected[i].icon, !bar.tabIcon(i).isNull()) << i;
  }
}

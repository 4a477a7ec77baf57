// The ribbon's Markers panel: which field names the next marker, the closing-name check box, the
// insert-marker buttons and the panel title that shows the hovered button's tooltip.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TRibbonControl.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// The order counts: the hover test compares button i of the panel with entry i here, and its loop
// and size check both use 4. Adding or moving an entry therefore means changing the panel's
// buttons and that number together.
char const* const kInsertActions[] = {"ActInsertGenericMarker", "ActInsertRegionStartMarker",
                                      "ActInsertRegionEndMarker", "ActCreateGenericRegionFromSelection"};

// The members are destroyed in reverse order, so m_host, which owns the actions as their parent,
// goes after the registry and the ribbon that refer to them.
class TRibbonMarkerNamesTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(nullptr, g_app);
    // Read before the removal below. An absent key gives an invalid QVariant, and TearDown relies
    // on that to tell "was not stored" from "was stored".
    m_saved = g_app->GetAppSettings().GetSettings().value("Ribbon/State");
    // A ribbon takes its state from this key, marker names included, so a leftover value would
    // change what the tests find at the start.
    g_app->GetAppSettings().GetSettings().remove("Ribbon/State");
    for (char const* name : kInsertActions)
    {
      auto* action = new QAction(QString::fromLatin1(name), &m_host);
      // Each action gets a tooltip of its own, such as "Tip of ActInsertGenericMarker", so the
      // hover test can tell which button titles the panel.
      action->setToolTip(QStringLiteral("Tip of %1").arg(QLatin1String(name)));
      m_registry.Register(name, action);
    }
    // The registration is static and has to come before the ribbon is made: the name fields are
    // looked up right after construction, without any call that asks for section 14.
    TRibbonControl::RegisterSectionBuilder(14,
                                           [](TRibbonControl& ribbon)
                                           {
                                             TRibbonSection* section =
                                                 ribbon.AddSectionByKey("MontageInsert", 2, 0);
                                             ribbon.EnterSection(14, section, nullptr);
                                             ribbon.CreateMarkersPanel(section);
                                           });
    m_ribbon = std::make_unique<TRibbonControl>(&m_host, nullptr, nullptr, &m_registry);
    m_ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->setText("Verse");
    m_ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"))->setText("Verse end");
  }
  void TearDown() override
  {
    // The ribbon goes before the saved value is put back. A ribbon leaves its own state under
    // Ribbon/State when it ends, so the reverse order could overwrite the restored value.
    m_ribbon.reset();
    // Null takes the builder out again; being static, it would otherwise serve ribbons made by
    // later tests.
    TRibbonControl::RegisterSectionBuilder(14, nullptr);
    QSettings& settings = g_app->GetAppSettings().GetSettings();
    if (m_saved.isValid())
      settings.setValue("Ribbon/State", m_saved);
    else
      settings.remove("Ribbon/State");
  }
  // value(0) gives null when the section has no panel, which the caller asserts on, where at(0)
  // would fail inside Qt.
  TRibbonPanel* Panel() const { return m_ribbon->SectionOfKey(14)->Panels().value(0); }

  QWidget m_host;
  QVariant m_saved;
  TActionRegistry m_registry;
  std::unique_ptr<TRibbonControl> m_ribbon;
};
} // namespace

TEST_F(TRibbonMarkerNamesTest, ClosingMarkersTakeTheEndNameOnlyWhileTheCheckBoxIsOn)
{
  // Marker types: 0 generic, 11 region start, 12 region end, 7 loop end, 3 CD track end, 6 loop start.
  struct TCase
  {
    int type;
    bool separate;
    char const* name;
  } const cases[] = {{12, false, "Verse"},   {12, true, "Verse end"}, {0, false, "Verse"},
                     {0, true, "Verse"},     {11, true, "Verse"},     {7, true, "Verse end"},
                     {3, true, "Verse end"}, {6, true, "Verse"},      {-1, true, "Verse"},
                     {40, true, "Verse"}};
  // Only types 12, 7 and 3 take the end name, and only while the box is ticked: type 12 gives
  // "Verse" unticked and "Verse end" ticked. The values -1 and 40 check that a number outside the
  // listed types falls back to the marker name.
  for (TCase const& c : cases)
  {
    m_ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"))->setChecked(c.separate);
    EXPECT_EQ(m_ribbon->GetNextMarkerName(c.type), QString(c.name)) << c.type << " " << c.separate;
  }
  // A region's closing name: the end field while separate, else the marker name.
  m_ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"))->setChecked(false);
  EXPECT_EQ(m_ribbon->GetNextEndMarkerName(11), QString("Verse"));
  m_ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"))->setChecked(true);
  EXPECT_EQ(m_ribbon->GetNextEndMarkerName(11), QString("Verse end"));
  // A name set with a line break names the marker with its first line.
  m_ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->setText("Two\nlines");
  EXPECT_EQ(m_ribbon->GetNextMarkerName(0), QString("Two"));
}

TEST_F(TRibbonMarkerNamesTest, TheEndFieldIsDisabledUntilTickedAndKeepsItsText)
{
  QCheckBox* box = m_ribbon->findChild<QCheckBox*>(QStringLiteral("DifferentEndMarkerName"));
  TLineEdit* end = m_ribbon->findChild<TLineEdit*>(QStringLiteral("EndMarkerName"));
  EXPECT_EQ(box->text(), QString("Different Name for End Marker"));
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(end->isEnabled());
  EXPECT_TRUE(m_ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->isEnabled());
  EXPECT_EQ(m_ribbon->findChild<TLineEdit*>(QStringLiteral("MarkerName"))->placeholderText(),
            QString("Marker Name"));
  EXPECT_EQ(end->placeholderText(), QString("End Marker Name"));
  // click() acts as a user's click and also emits clicked(), which setChecked() does not, so the
  // enabling is tested the way the user triggers it.
  box->click();
  EXPECT_TRUE(end->isEnabled());
  box->click();
  EXPECT_FALSE(end->isEnabled());
  // The text is the one from SetUp. Disabling, enabling and disabling again must not clear it.
  EXPECT_EQ(end->text(), QString("Verse end"));
}

TEST_F(TRibbonMarkerNamesTest, TheInsertButtonsCarryTheActionsAndTitleThePanelWhileHovered)
{
  TRibbonPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTitle(), QString("Markers"));
  QList<QToolButton*> const buttons = panel->Buttons();
  // An assertion, not an expectation, because the loop below indexes four buttons.
  ASSERT_EQ(buttons.size(), 4);
  for (int i = 0; i < 4; ++i)
  {
    ASSERT_NE(buttons[i]->defaultAction(), nullptr);
    // Comparing pointers shows that the button uses the registered action itself, not a copy with
    // the same text.
    EXPECT_EQ(buttons[i]->defaultAction(), m_registry.GetAction(kInsertActions[i])) << i;
    EXPECT_EQ(buttons[i]->toolButtonStyle(), Qt::ToolButtonIconOnly) << i;
  }
  for (QToolButton* button : buttons)
  {
    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the title can be checked on the next line, and neither a
    // visible window nor a real mouse is needed.
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(panel->ShownTitle(), button->toolTip());
    // A new QEvent starts out accepted, so this fails if a handler of the hover marks the event as
    // ignored.
    EXPECT_TRUE(enter.isAccepted());
    // The fixed title has to be back before the next button is entered; otherwise a title left
    // from one button could hide a missing update.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_EQ(panel->ShownTitle(), QString("Markers"));
  }
}

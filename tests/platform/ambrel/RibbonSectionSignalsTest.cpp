// A ribbon section as a notification subscriber (SignalGenericEvent), its SignalActivated when it
// becomes current, ResetLayoutFully after panels were hidden (the band fits the new width), and the
// combo box entries that carry an action's key.
#include "core/runtime/TEventPublisher.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/TRibbon.h"
#include "support/RibbonLook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(RibbonSectionSignalsTest, ASubscribedSectionHandsOnEachNotificationUntilUnsubscribed)
{
  TRibbon ribbon(nullptr);
  TRibbonSection* const section = ribbon.AddSection("Envelope", QIcon(), "Envelope", QByteArray(), 0);
  TEventPublisher publisher("Montage");
  std::vector<TGenericEvent> seen;
  // Each event is copied, so the checks below do not depend on the pointer outliving the signal.
  QObject::connect(section, &TRibbonSection::SignalGenericEvent, section,
                   [&](TGenericEvent* event, TRibbonSection* from)
                   {
                     EXPECT_EQ(from, section);
                     seen.push_back(*event);
                   });
  int marker = 0;
  publisher.Subscribe(nullptr, 41, *section, true);
  publisher.Subscribe(nullptr, 54, *section, true);
  // The two calls fill different fields: the first sets the value and the data pointer, the second
  // the number and the last argument, which arrives as extra. Event 63 has no subscriber and must
  // not show up.
  publisher.SendNotification(41, 7, 0, &marker);
  publisher.SendNotification(54, 0, 2.5, nullptr, nullptr, 3);
  publisher.SendNotification(63);
  ASSERT_EQ(seen.size(), 2u) << "only the events subscribed to";
  EXPECT_EQ(seen[0].eventId, 41);
  EXPECT_EQ(seen[0].value, 7);
  EXPECT_EQ(seen[0].data, &marker);
  EXPECT_EQ(seen[0].publisher, &publisher);
  EXPECT_EQ(seen[1].eventId, 54);
  EXPECT_EQ(seen[1].number, 2.5);
  EXPECT_EQ(seen[1].extra, 3);

  // Each event id was subscribed on its own and is dropped on its own. The notification sent
  // afterwards must leave the count at 2.
  publisher.Unsubscribe(41, *section);
  publisher.Unsubscribe(54, *section);
  publisher.SendNotification(41, 0, 0, &marker);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(RibbonSectionSignalsTest, OnlyTheSectionMadeCurrentSaysItWasActivated)
{
  TRibbon ribbon(nullptr);
  TRibbonSection* const first = ribbon.AddSection("A", QIcon(), "A", QByteArray(), 0);
  TRibbonSection* const second = ribbon.AddSection("B", QIcon(), "B", QByteArray(), 0);
  int firstCount = 0;
  int secondCount = 0;
  // Connected once both sections are in the ribbon, so anything signalled while they were being
  // added is not counted.
  QObject::connect(first, &TRibbonSection::SignalActivated, [&] { ++firstCount; });
  QObject::connect(second, &TRibbonSection::SignalActivated, [&] { ++secondCount; });
  ASSERT_TRUE(ribbon.SetCurrentSection(1, false));
  EXPECT_EQ(firstCount, 0);
  EXPECT_EQ(secondCount, 1);
  // The refused call returns false and must not signal either, so the second section's count stays
  // at 1.
  second->SetShown(false);
  EXPECT_FALSE(ribbon.SetCurrentSection(1, false)) << "a hidden section is not made current";
  EXPECT_EQ(secondCount, 1);
  ASSERT_TRUE(ribbon.SetCurrentSection(0, false));
  EXPECT_EQ(firstCount, 1);
}

TEST(RibbonSectionSignalsTest, ResetLayoutFullyLetsTheBandFitTheSectionLeft)
{
  // Declared before the ribbon so that it is destroyed after it: the panels get bare pointers to
  // these actions, which therefore have to outlive the panels.
  std::vector<std::unique_ptr<QAction>> actions;
  TRibbon ribbon(nullptr);
  TRibbonSection* const section = ribbon.AddSection("Fade", QIcon(), "Fade", QByteArray(), 0);
  std::vector<TRibbonPanel*> wide;
  for (int index = 0; index < 4; ++index)
  {
    TRibbonPanel* const panel = section->AddPanel(QStringLiteral("Panel %1").arg(index), 1);
    for (int button = 0; button < 4; ++button)
    {
      actions.push_back(std::make_unique<QAction>(QStringLiteral("A rather long command %1").arg(button)));
      panel->AddActionKey(actions.back().get(), 2, Qt::ToolButtonTextUnderIcon);
    }
    // The first panel is kept out of the list, so it stays when the other three are hidden and the
    // section never becomes empty.
    if (index > 0)
      wide.push_back(panel);
  }
  ribbon.SetCurrentSection(0, true);
  // The width with all four panels. Half of it is too narrow for the section, which forces the
  // band to scroll, and yet wide enough for the single panel left later.
  int const full = section->sizeHint().width();
  ribbon.resize(full / 2, 200);
  ribbon.show();
  QApplication::processEvents();
  TRibbonBand* const band = ribbon.findChild<TRibbonBand*>();
  ASSERT_TRUE(band->RightArrow()->isVisible()) << "the band scrolls the wide section";

  for (TRibbonPanel* panel : wide)
    panel->SetAllowedVisibility(false);
  section->ResetLayoutFully();
  QApplication::processEvents();
  int const left = section->sizeHint().width();
  // One of four similar panels remains, roughly a quarter of the full width, so it has to fit into
  // the half that the ribbon was given.
  EXPECT_LT(left, full / 2);
  EXPECT_EQ(band->sizeHint().width(), left);
  EXPECT_FALSE(band->RightArrow()->isVisible()) << "what is left fits";
  // The band also has to stand at its start, or the remaining panel would be drawn shifted
  // although everything fits.
  EXPECT_EQ(test_support::RibbonBandScroll(band, band->LeftArrow()), 0);

  for (TRibbonPanel* panel : wide)
    panel->SetAllowedVisibility(true);
  section->ResetLayoutFully();
  QApplication::processEvents();
  // Hiding loses nothing for good: with the panels allowed again the hint is exactly the first
  // one, and the arrow returns because the ribbon still has half that width.
  EXPECT_EQ(section->sizeHint().width(), full);
  EXPECT_TRUE(band->RightArrow()->isVisible());
}

TEST(RibbonSectionSignalsTest, EntriesOfActionsCarryTheirKeysAndAreSelectedByThem)
{
  QComboBox combo;
  QAction none(QStringLiteral("No Crossfades"));
  none.setObjectName("ActNoAutoXFading");
  QAction overlap(QStringLiteral("Free Overlap"));
  overlap.setObjectName("ActNoXFadingFreeOverlap");
  // A missing combo box or action is refused with false, and the count of 2 below shows that these
  // calls left no entry behind.
  EXPECT_FALSE(ComboBox::AddItemAction(&combo, nullptr));
  EXPECT_FALSE(ComboBox::AddItemAction(nullptr, &none));
  ASSERT_TRUE(ComboBox::AddItemAction(&combo, &none));
  ASSERT_TRUE(ComboBox::AddItemAction(&combo, &overlap));
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(1), QStringLiteral("Free Overlap"));
  // The key is the action's object name, kept as a byte array beside the visible text.
  // SelectFromBA finds an entry by this key, so an action without a name would have nothing to be
  // found by.
  EXPECT_EQ(combo.itemData(1, Qt::UserRole).toByteArray(), QByteArray("ActNoXFadingFreeOverlap"));

  int changes = 0;
  QObject::connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), [&] { ++changes; });
  struct TCase
  {
    char const* key;
    BBlockSignals block;
    bool found;
    int index;
    int changes;
  };
  // The rows build on each other: each starts from the index left by the row before, and the
  // changes are a running total. The combo box starts at 0. The first row moves it to 1 with
  // signals blocked, total 0; the second moves it back to 0 and is reported, total 1; the unknown
  // and the empty key change neither.
  TCase const cases[] = {
      {"ActNoXFadingFreeOverlap", BDoBlockSignals, true, 1, 0},
      {"ActNoAutoXFading", BDoNotBlockSignals, true, 0, 1},
      {"ActNoXFadingFadeInConstraint", BDoNotBlockSignals, false, 0, 1},
      {"", BDoNotBlockSignals, false, 0, 1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ComboBox::SelectFromBA(&combo, c.key, c.block), c.found);
    EXPECT_EQ(combo.currentIndex(), c.index);
    EXPECT_EQ(changes, c.changes);
  }
  EXPECT_FALSE(ComboBox::SelectFromBA(nullptr, "ActNoAutoXFading", BDoNotBlockSignals));
}

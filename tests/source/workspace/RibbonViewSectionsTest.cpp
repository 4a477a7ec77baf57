// The ribbon's View sections: which one shows for which document, what the audio file's and the
// montage's panels hold, the scroll-mode radios from the stored mode and the registry's texts, the
// clip colour gallery following the colour scheme, and the zoom cross's middle ignoring clicks.
#include "source/workspace/RibbonViewSections.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbon.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/TMontage.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"
#include "support/GalleryLook.h"

#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The rig enters one action for each of these keys and uses the key as the object name too, so the
// tests can read back from a button which key it was built from.
char const* const kViewActions[] = {"ActNavigateBackwards",
                                    "ActNavigateForwards",
                                    "ActScrollToStart",
                                    "ActScrollToEnd",
                                    "ActScrollToSelectionStart",
                                    "ActScrollToSelectionEnd",
                                    "ActScrollToCursor",
                                    "ActMoveCursorToStart",
                                    "ActMoveCursorToEnd",
                                    "ActMoveCursorToStartSel",
                                    "ActMoveCursorToEndSel",
                                    "ActMoveCursorCustom",
                                    "ActMoveCursorToPrevMarker",
                                    "ActMoveCursorToNextMarker",
                                    "ActMoveCursorToPrevRegionEdge",
                                    "ActMoveCursorToNextRegionEdge",
                                    "ActSnapCursor",
                                    "ActMoveCursorToPrevClip",
                                    "ActMoveCursorToNextClip",
                                    "ActZoomSelection",
                                    "ActWaveToolZoom",
                                    "ActMontageToolZoom",
                                    "ActZoomMicroscope",
                                    "ActZoomForOverview",
                                    "ActZoomClip",
                                    "ActZoomOutAudio",
                                    "ActZoomOutAudio10",
                                    "ActZoomInVertical",
                                    "ActZoomOutVertical",
                                    "ActZoomInAudio",
                                    "ActZoomInAudio10",
                                    "ActZoomResetVertical",
                                    "ActZoomOptimizeVertical",
                                    "ActImmobileView",
                                    "ActViewFollowsCursor",
                                    "ActScrollAudioAlways",
                                    "ActSpectrum3D",
                                    "ActRebuildPeakDisplay",
                                    "ActShowMoreTracks",
                                    "ActShowLessTracks",
                                    "ActFocusOnPrevTrack",
                                    "ActFocusOnNextTrack",
                                    "ActClipColor0"};

// Both View sections over a registry of plain actions named after their keys.
struct TViewSectionRig
{
  // The owner is declared before the registry, so it is already constructed when its address is
  // passed here.
  TViewSectionRig() : registry(&owner)
  {
    for (char const* name : kViewActions)
    {
      // The prefixes make the text and the tip differ from the key and from each other, so a
      // widget that shows them must have taken them from the registry's action and from the right
      // property.
      auto* action = new QAction(QStringLiteral("Text of ") + QString::fromLatin1(name), &owner);
      action->setObjectName(QString::fromLatin1(name));
      action->setToolTip(QStringLiteral("Tip of ") + QString::fromLatin1(name));
      registry.Register(name, action);
    }
    // The sections are registered before the ribbon is built, and the tests then find them in it
    // by key: 3 for the audio file, 4 for the montage. A test that builds several rigs repeats
    // this call for each.
    RegisterRibbonViewSections();
    ribbon = std::make_unique<TRibbonControl>(&host, nullptr, nullptr, &registry);
  }

  // Returns the first panel with exactly this title, or null if there is none. The key must belong
  // to an existing section, as the result of SectionOfKey() is used unchecked.
  TRibbonPanel* Panel(int key, QString const& title) const
  {
    for (TRibbonPanel* panel : ribbon->SectionOfKey(key)->Panels())
      if (panel->GetTitle() == title)
        return panel;
    return nullptr;
  }

  // Lists the keys in the order of the panel's children. Buttons nested in an inner widget are
  // left out, as are those without a default action or with an unnamed one, so the sizes the tests
  // expect count just the plain action buttons directly on the panel.
  static QStringList ActionKeys(TRibbonPanel* panel)
  {
    QStringList keys;
    for (QToolButton* button : panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
      if (button->defaultAction() && !button->defaultAction()->objectName().isEmpty())
        keys << button->defaultAction()->objectName();
    return keys;
  }

  // Members are destroyed in reverse order: the ribbon goes first, then the host and the registry
  // it was built with, and last the owner, which deletes the actions as its children. Moving a
  // member changes what the others can still reach while they are torn down.
  QWidget owner;
  TActionRegistry registry;
  QWidget host;
  std::unique_ptr<TRibbonControl> ribbon;
};
} // namespace

TEST(RibbonViewSections, TheSectionOfTheActiveDocumentsKindShows)
{
  TViewSectionRig rig;
  TRibbonControl& ribbon = *rig.ribbon;
  TWave wave(nullptr);
  TMontage montage;
  TPodcastDoc podcast;
  struct TCase
  {
    QObject* document;
    bool wave;
    bool montage;
  } const cases[] = {
      {&wave, true, false}, {&montage, false, true}, {&podcast, false, false}, {nullptr, false, false}};
  // One ribbon serves all rows, so a row also proves that the section shown by the row before is
  // hidden again. The podcast and the null document both fall back to the placeholder of key 2.
  for (TCase const& c : cases)
  {
    ribbon.ConfigureForDocument(c.document);
    EXPECT_EQ(ribbon.SectionOfKey(3)->IsShown(), c.wave);
    EXPECT_EQ(ribbon.SectionOfKey(4)->IsShown(), c.montage);
    EXPECT_EQ(ribbon.SectionOfKey(2)->IsShown(), !c.wave && !c.montage) << "the View placeholder";
    // Called directly, the two functions report whether their section applies to the document, and
    // the answer has to match what the ribbon shows.
    EXPECT_EQ(ConfigureWaveViewSection(ribbon, c.document), c.wave);
    EXPECT_EQ(ConfigureMontageViewSection(ribbon, c.document), c.montage);
  }
}

TEST(RibbonViewSections, EachKindHasItsOwnZoomAndCursorItems)
{
  TViewSectionRig rig;
  QStringList titles;
  for (TRibbonPanel* panel : rig.ribbon->SectionOfKey(3)->Panels())
    titles << panel->GetTitle();
  EXPECT_EQ(titles, QStringList({"Navigate", "Zoom", "Cursor", "Scroll", "Playback", "Analysis", "Peaks"}));
  titles.clear();
  for (TRibbonPanel* panel : rig.ribbon->SectionOfKey(4)->Panels())
    titles << panel->GetTitle();
  EXPECT_EQ(titles, QStringList({"Navigate", "Zoom", "Cursor", "Scroll", "Playback", "Clip", "Tracks"}));

  QStringList const waveZoom = TViewSectionRig::ActionKeys(rig.Panel(3, "Zoom"));
  QStringList const montageZoom = TViewSectionRig::ActionKeys(rig.Panel(4, "Zoom"));
  EXPECT_FALSE(waveZoom.contains("ActZoomClip"));
  EXPECT_TRUE(waveZoom.contains("ActZoomOptimizeVertical"));
  EXPECT_TRUE(waveZoom.contains("ActWaveToolZoom"));
  EXPECT_TRUE(montageZoom.contains("ActZoomClip"));
  EXPECT_FALSE(montageZoom.contains("ActZoomOptimizeVertical"));
  EXPECT_TRUE(montageZoom.contains("ActMontageToolZoom"));
  QStringList const waveCursor = TViewSectionRig::ActionKeys(rig.Panel(3, "Cursor"));
  QStringList const montageCursor = TViewSectionRig::ActionKeys(rig.Panel(4, "Cursor"));
  // With the size fixed at 11, mid(9) leaves exactly the last two keys, so the two clip moves must
  // close the montage's list, while the audio file's ten keys end with the snap action.
  EXPECT_EQ(waveCursor.size(), 10);
  EXPECT_EQ(waveCursor.last(), "ActSnapCursor");
  EXPECT_EQ(montageCursor.size(), 11);
  EXPECT_EQ(montageCursor.mid(9), QStringList({"ActMoveCursorToPrevClip", "ActMoveCursorToNextClip"}));
  EXPECT_EQ(
      TViewSectionRig::ActionKeys(rig.Panel(4, "Tracks")),
      QStringList({"ActShowMoreTracks", "ActShowLessTracks", "ActFocusOnPrevTrack", "ActFocusOnNextTrack"}));
}

TEST(RibbonViewSections, TheStoredScrollModeChecksItsRadio)
{
  int const stored = g_waveDocumentOptions.scrollOnPlay;
  // There is no radio for mode 2: a stored 2 checks the radio of mode 3, just as a stored 3 does.
  // Values outside the known modes, here 7 and -1, are not clamped to a neighbour but leave all
  // three radios unchecked.
  struct TCase
  {
    int stored;
    int checked; // -1: none
  } const cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {7, -1}, {-1, -1}};
  for (TCase const& c : cases)
  {
    g_waveDocumentOptions.scrollOnPlay = c.stored;
    // Built anew in each pass and after the mode is stored, because the radios take the mode while
    // the section is created; nothing here tells an existing section that the option changed.
    TViewSectionRig rig;
    TRibbonSection* const section = rig.ribbon->SectionOfKey(3);
    struct TRadio
    {
      int mode;
      char const* action;
    };
    for (TRadio const& shown :
         {TRadio{0, "ActImmobileView"}, TRadio{1, "ActViewFollowsCursor"}, TRadio{3, "ActScrollAudioAlways"}})
    {
      int const mode = shown.mode;
      // The radio carries the key of its action as object name, which is also how the expected
      // text and tip are put together below.
      QRadioButton* const radio = section->findChild<QRadioButton*>(QString::fromLatin1(shown.action));
      ASSERT_NE(radio, nullptr);
      EXPECT_EQ(radio->isChecked(), mode == c.checked) << c.stored << " " << mode;
      // A radio without focus policy leaves the keyboard focus where it was when it is clicked.
      EXPECT_EQ(radio->focusPolicy(), Qt::NoFocus);
      // The texts are the registry's.
      EXPECT_EQ(radio->text(), QStringLiteral("Text of ") + radio->objectName());
      EXPECT_EQ(radio->toolTip(), QStringLiteral("Tip of ") + radio->objectName());
    }
  }
  g_waveDocumentOptions.scrollOnPlay = stored;
}

TEST(RibbonViewSections, TheGalleryTakesANewSchemesColoursInPlace)
{
  // The style is global and may already exist, so the test creates one just when it is missing and
  // frees only what it created.
  bool const ownStyle = !g_montageStyle;
  if (ownStyle)
    g_montageStyle = std::make_unique<TMontageStyle>();
  TViewSectionRig rig;
  TRibbonSection* const section = rig.ribbon->SectionOfKey(4);
  auto* menu = section->findChild<QMenu*>("ClipColors");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->property("_ambrel_PreventAutoEnablingMenu").toBool());
  // The first entry wraps the gallery in a widget action, the second is the plain action for clip
  // colour 0.
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions().at(1)->objectName(), "ActClipColor0");
  auto* gallery =
      qobject_cast<TRibbonGallery*>(qobject_cast<QWidgetAction*>(menu->actions().at(0))->defaultWidget());
  ASSERT_NE(gallery, nullptr);
  auto* color = section->findChild<QToolButton*>("ClipColorButton");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->menu(), menu);
  EXPECT_EQ(color->popupMode(), QToolButton::InstantPopup);
  EXPECT_EQ(color->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

  // Scheme 7 is the one behind gallery item 6: the item's index is one lower than the scheme's.
  // The swatch shows the normal top background colour of the scheme's first channel.
  auto& scheme = g_montageStyle->m_schemes[7];
  QColor const before = scheme.m_channels[0].m_backgroundTop.m_normal;
  QColor const edited(12, 34, 56);
  scheme.m_channels[0].m_backgroundTop.m_normal = edited;
  QList<TRibbonPanel*> const panels = section->Panels();
  // Writing the colour into the style tells nobody; the signal does. The gallery has to follow
  // within the emit, since the checks come next without an event loop.
  emit StyleSignals().SignalUpdatedMontageColors();
  ASSERT_EQ(test_support::GalleryItemCount(gallery), 20);
  EXPECT_EQ(test_support::SwatchColor(test_support::GalleryItemButton(gallery, 6)), edited);
  EXPECT_EQ(section->Panels(), panels) << "the section is not rebuilt";
  EXPECT_EQ(section->findChild<QMenu*>("ClipColors"), menu);
  // The old colour is put back and signalled while the style still exists, so the gallery does not
  // keep the edited one.
  scheme.m_channels[0].m_backgroundTop.m_normal = before;
  emit StyleSignals().SignalUpdatedMontageColors();
  if (ownStyle)
    g_montageStyle.reset();
}

TEST(RibbonViewSections, TheZoomCrossMiddleIgnoresClicks)
{
  TViewSectionRig rig;
  TWave wave(nullptr);
  rig.ribbon->ConfigureForDocument(&wave);
  TRibbonSection* const section = rig.ribbon->SectionOfKey(3);
  ASSERT_TRUE(rig.ribbon->ActivateSectionByKey(3, true, false));
  QWidget* const window = section->window();
  window->resize(1600, 240);
  rig.ribbon->resize(1600, 240);
  window->show();
  // The click below goes through the native window, which has to be on screen before positions and
  // hit tests mean anything.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(section->isVisible());
  auto* decoration = section->findChild<QToolButton*>("ZoomDecoration");
  ASSERT_NE(decoration, nullptr);
  EXPECT_EQ(decoration->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_FALSE(decoration->icon().isNull());
  // Counts triggers from both places an action can live: those found inside the section and the
  // registry's, which are children of the rig's owner. An action met twice would count twice,
  // which does not matter when the expected total is zero.
  int triggered = 0;
  for (QAction* action : section->findChildren<QAction*>())
    QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
  for (QObject* object : rig.owner.children())
    if (auto* action = qobject_cast<QAction*>(object))
      QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
  // Its panel in the band's view: the band shows only whole panels.
  TRibbonBand* band = nullptr;
  // Climbs from the section and stops at the first band it meets, or with null at the top.
  for (QWidget* up = section->parentWidget(); up && !band; up = up->parentWidget())
    band = qobject_cast<TRibbonBand*>(up);
  ASSERT_NE(band, nullptr);
  QWidget* panel = decoration;
  while (panel && !qobject_cast<TRibbonPanel*>(panel))
    panel = panel->parentWidget();
  band->EnsurePanelVisible(panel);
  // A click at its centre, as the window system delivers it.
  QPoint const centre = decoration->mapTo(window, decoration->rect().center());
  // childAt() passes over widgets that are transparent for mouse events, so finding the button's
  // parent at the button's own centre shows that the button takes no part in hit testing.
  ASSERT_EQ(window->childAt(centre), decoration->parentWidget()) << "the click goes past it";
  // Sent to the window handle and not to the button: a click given to the widget itself would
  // reach it directly and skip the hit test that this test is about. That is also why the centre
  // is mapped to window coordinates.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_EQ(triggered, 0);
  EXPECT_FALSE(decoration->isDown());
}

// The ribbon's montage fade and envelope sections: shown only for a montage and subscribed to it once,
// their panels, the fade panels enabled only with a focused clip, the fade toggle swapping the
// direction's panels, the fade time stored in "FadeEditor" and read back after a restart, the shape
// galleries drawn through DrawFadeShapeIcon again on a theme change and after a clip's fade changed,
// and the envelope type selector making its kind the edited one of every audio clip.
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/ui/MontageEnvelopeSection.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "platform/ambrel/ThemeFunctions.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/ClipEnvelopeOperations.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/ui/FadePixmaps.h"
#include "source/montage/views/MontageRibbonSections.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "support/GalleryLook.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Seven fade-in names, then the same seven shapes for fade-out, each run in the order of its
// gallery's items: index 4 is the log shape and index 6 the last one. SetUp walks the list with a
// fixed count of 14, so a change here needs one there too.
char const* const kShapeActions[] = {"ActClipFadeInLinear",   "ActClipFadeInSinus",     "ActClipFadeInSqRoot",
                                     "ActClipFadeInSinusoid", "ActClipFadeInLog",       "ActClipFadeInExp",
                                     "ActClipFadeInExpPlus",  "ActClipFadeOutLinear",   "ActClipFadeOutSinus",
                                     "ActClipFadeOutSqRoot",  "ActClipFadeOutSinusoid", "ActClipFadeOutLog",
                                     "ActClipFadeOutExp",     "ActClipFadeOutExpPlus"};
// Actions other than the shapes that SetUp registers, with a fixed count of 10 in its loop.
char const* const kOtherActions[] = {"ActZoomClipFadeIn",  "ActZoomClipFadeOut", "ActSetFadeInTime",
                                     "ActSetFadeOutTime",  "ActNoAutoXFading",   "ActNoXFadingFreeOverlap",
                                     "ActAutoCreateFades", "ActZoomEnvelope",    "ActEnvResetAll",
                                     "ActEnvSustain0"};

// A fixed size and pixel format make two images comparable pixel by pixel; the expected pictures
// are drawn at 32 and converted in the same way.
QImage ImageOf(QIcon const& icon)
{
  return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

class MontageFadeSectionTest : public testing::Test
{
protected:
  // The order matters: the settings go back to their defaults, and the actions and sections are
  // registered, before the ribbon is made, because the ribbon takes up all of them while it is
  // built.
  void SetUp() override
  {
    FadeEditorSettings() = TFadeEditorSettings();
    for (char const* const* list : {static_cast<char const* const*>(kShapeActions), kOtherActions})
      for (int k = 0; k < (list == kShapeActions ? 14 : 10); ++k)
      {
        auto* action = new QAction(QString::fromLatin1(list[k]), &m_host);
        action->setObjectName(list[k]);
        action->setCheckable(QByteArray(list[k]) == "ActAutoCreateFades");
        m_registry.Register(list[k], action);
      }
    RegisterMontageRibbonSections();
    RegisterMontageEnvelopeSection();
    MakeRibbon();
    m_clip = montage_test::AddAudioClip(m_montage, &m_media, 0, 0, 0, 44100);
    m_other = montage_test::AddAudioClip(m_montage, &m_media, 1, 0, 0, 44100);
    // Called for m_clip only; the tests that read or change the level envelope directly do so on
    // this clip.
    m_clip->EnsureLevelEnvelope(false, false);
  }
  // The signaler, the fade hint and the settings are global and outlive the fixture. The view is
  // deactivated first, while the ribbon is still there, and the hint is cleared so that no later
  // fade change can reach a ribbon that is gone.
  void TearDown() override
  {
    g_montageSignaler.ActivateView(nullptr);
    m_ribbon.reset();
    SetFadeChangeHint(nullptr);
    FadeEditorSettings() = TFadeEditorSettings();
  }
  // The old ribbon is destroyed before the new one is built, so that two never exist side by side.
  // Tests call this again to stand for a restart, since the sections read the stored settings when
  // they are made.
  void MakeRibbon()
  {
    m_ribbon.reset();
    m_ribbon = std::make_unique<TRibbonControl>(&m_host, nullptr, nullptr, &m_registry);
    m_ribbon->resize(1600, 140);
  }
  TMontageFadeSection& Fade() const { return *FindMontageFadeSection(*m_ribbon); }
  // Key 19 is the fade section and 21 the envelope section; PanelsOfBothSections checks both by
  // name.
  TRibbonSection* Section() const { return m_ribbon->SectionOfKey(19); }
  TTimeEditControl* TimeField(bool fadeOut) const
  {
    return Section()->findChild<TTimeEditControl*>(fadeOut ? "FadeOutTime" : "FadeInTime");
  }
  // The zoom, shape and time panels of one fade direction.
  QList<TRibbonPanel*> DirectionPanels(bool fadeOut) const
  {
    // The object names are put together, for example "Zoom" and "FadeOut" to "ZoomFadeOut". A
    // panel that is not found enters the list as null, so callers have to check before using it.
    QList<TRibbonPanel*> panels;
    for (char const* name : {"Zoom", "Shape", "Time"})
      panels << Section()->findChild<TRibbonPanel*>(QString::fromLatin1(name) +
                                                    (fadeOut ? "FadeOut" : "FadeIn"));
    return panels;
  }
  // Usable only while the ribbon's envelope state is of this type, as the result of the cast is
  // dereferenced unchecked; the tests activate section 21 first.
  TMontageEnvelopeRibbonData& Data() const
  {
    return *dynamic_cast<TMontageEnvelopeRibbonData*>(m_ribbon->GetEnvelopeRibbonState());
  }
  QStringList PanelTitles(int key) const
  {
    QStringList titles;
    for (TRibbonPanel* panel : m_ribbon->SectionOfKey(key)->Panels())
      titles << panel->GetTitle();
    return titles;
  }
  // Emits the selection signal itself, so the panels are brought up to date after the focus
  // changed. Null is accepted and means that no clip is focused.
  void FocusClip(TClip* clip)
  {
    m_montage.SetFocusedClip(clip);
    emit m_montage.SignalClipSelection();
  }
  // What the user sees once a clip of the active montage is focused and the "Fade" tab is chosen.
  void ShowFadeSection()
  {
    // The view is activated and the clip focused before the ribbon is configured, so the section
    // comes up with its panels enabled. The host has to be shown as well, because the tests then
    // send real mouse and key events.
    g_montageSignaler.ActivateView(&m_view);
    ASSERT_EQ(g_montageSignaler.GetActiveMontage(), &m_montage);
    FocusClip(m_clip);
    m_ribbon->SetMinimized(false);
    m_host.resize(1600, 160);
    m_host.show();
    m_ribbon->show();
    m_ribbon->ConfigureForDocument(&m_montage);
    m_ribbon->ActivateSectionByKey(19, true, true);
    ASSERT_EQ(m_ribbon->CurrentSection(), m_ribbon->SectionOfKey(19));
    ASSERT_TRUE(m_ribbon->SectionOfKey(19)->isVisible());
  }
  void Click(char const* buttonName)
  {
    // The toggle buttons are found by object name, which is the key of their action.
    auto* button = m_ribbon->SectionOfKey(19)->findChild<QToolButton*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Parent of the ribbon, which m_ribbon owns too. The ribbon has to be destroyed first, or the
  // host would delete it as a child; the order of these members ensures that even without
  // TearDown.
  QWidget m_host;
  TActionRegistry m_registry;
  std::unique_ptr<TRibbonControl> m_ribbon;
  TMontage m_montage;
  montage_test::TFakeMedia m_media{nullptr, 44100};
  // Refers to m_montage, so it is declared after it and destroyed before it.
  TMontageView m_view{&m_montage};
  TClip* m_clip = nullptr;
  TClip* m_other = nullptr;
};
} // namespace

TEST_F(MontageFadeSectionTest, ShownOnlyForAMontageAndSubscribedToItOnce)
{
  auto wave =
      std::make_unique<TWave>(TSamplePattern(MakeBitFormatFlags(16, 1), 2, true, 44100), false, "wave");
  TRibbonSection* const fade = m_ribbon->SectionOfKey(19);
  TRibbonSection* const envelope = m_ribbon->SectionOfKey(21);
  int reached = 0;
  QObject::connect(envelope, &TRibbonSection::SignalGenericEvent, envelope, [&reached] { ++reached; });
  // How many of the sections' five events each section holds at a montage.
  auto subscriptions = [&](TMontage& montage)
  {
    int n = 0;
    for (TRibbonSection* section : {fade, envelope})
      for (int event : {41, 105, 42, 54, 63})
        n += montage.Find(event, *section) != nullptr;
    return n;
  };
  m_ribbon->ConfigureForDocument(&m_montage);
  // Configured twice for the same montage on purpose: a second subscription would raise the count
  // below or make one notification arrive twice.
  m_ribbon->ConfigureForDocument(&m_montage);
  EXPECT_TRUE(fade->IsShown());
  EXPECT_TRUE(envelope->IsShown());
  // Each section is a subscriber of its own: five events each, once (one notification, one call).
  EXPECT_EQ(subscriptions(m_montage), 10);
  for (TRibbonSection* section : {fade, envelope})
    EXPECT_EQ(SubscribedMontageOf(section), &m_montage);
  // Both sections are subscribed, but only the envelope section's signal is counted, so one
  // notification gives 1.
  m_montage.SendNotification(41, 0, 0, m_clip);
  EXPECT_EQ(reached, 1);

  // Another montage shown: the sections follow it alone.
  TMontage other;
  m_ribbon->ConfigureForDocument(&other);
  EXPECT_EQ(subscriptions(m_montage), 0);
  EXPECT_EQ(subscriptions(other), 10);
  EXPECT_EQ(SubscribedMontageOf(envelope), &other);
  // Also takes the sections off the local montage before it is destroyed at the end of the test.
  m_ribbon->ConfigureForDocument(&m_montage);
  EXPECT_EQ(subscriptions(other), 0);

  // The ribbon lets the montage go for an audio file: no notification of it reaches the sections.
  m_ribbon->DetachFromDocument(&m_montage);
  m_ribbon->ConfigureForDocument(wave.get());
  EXPECT_FALSE(fade->IsShown());
  EXPECT_FALSE(envelope->IsShown());
  EXPECT_EQ(subscriptions(m_montage), 0);
  EXPECT_EQ(SubscribedMontageOf(envelope), nullptr);
  // Two of the events the sections had subscribed to; the count staying at 1 shows that neither
  // arrives any more.
  m_montage.SendNotification(41, 0, 0, m_clip);
  m_montage.SendNotification(54, 0, 1);
  EXPECT_EQ(reached, 1);
  // The ribbon lets the wave go before the wave is destroyed.
  m_ribbon->ConfigureForDocument(nullptr);
  wave.reset();
  DeleteCondemnedAudioFiles();
}

TEST_F(MontageFadeSectionTest, PanelsOfBothSections)
{
  EXPECT_EQ(m_ribbon->SectionOfKey(19)->GetName(), QByteArray("MontageFade"));
  EXPECT_EQ(m_ribbon->SectionOfKey(21)->GetName(), QByteArray("MontageEnvelope"));
  // The panels of both directions are always in the list, which is why three titles come twice;
  // the toggle only hides one set.
  EXPECT_EQ(PanelTitles(19),
            QStringList({"Edit", "Zoom", "Shape", "Time", "Zoom", "Shape", "Time", "Options"}));
  EXPECT_EQ(PanelTitles(21), QStringList({"Selector", "Zoom", "Level"}));
  for (bool fadeOut : {false, true})
  {
    TFadeShapePart& part = fadeOut ? Fade().FadeOutPart() : Fade().FadeInPart();
    EXPECT_EQ(part.group->GetSize(), QSize(40, 40));
    ASSERT_EQ(part.group->Items().size(), 7);
    EXPECT_EQ(part.group->Items().at(0).GetIconSize(), 32);
    // expandedTo takes the larger value in each dimension, so this holds when the size hint is at
    // least 280 by 41.
    EXPECT_EQ(part.gallery->sizeHint().expandedTo(QSize(280, 41)), part.gallery->sizeHint());
    EXPECT_EQ(part.actions.value(6), QByteArray(fadeOut ? "ActClipFadeOutExpPlus" : "ActClipFadeInExpPlus"));
    TTimeEditControl* field = TimeField(fadeOut);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetMinMs(), 1);
    EXPECT_EQ(field->GetMaxMs(), 10000);
  }
}

TEST_F(MontageFadeSectionTest, FadePanelsNeedAFocusedClipAndOptionsNever)
{
  ASSERT_TRUE(g_montageSignaler.ActivateView(&m_view));
  m_ribbon->ConfigureForDocument(&m_montage);
  FocusClip(nullptr);
  // The Edit panel and both directions' three, then the options.
  QList<TRibbonPanel*> const panels = Section()->Panels();
  ASSERT_EQ(panels.size(), 8);
  // The first seven are Edit and the three panels of each direction, whether shown or hidden; the
  // eighth, Options, has to stay enabled without a clip.
  for (TRibbonPanel* panel : panels.mid(0, 7))
    EXPECT_FALSE(panel->isEnabled()) << panel->GetTitle().toStdString();
  EXPECT_TRUE(panels.last()->isEnabled());

  FocusClip(m_clip);
  for (TRibbonPanel* panel : m_ribbon->SectionOfKey(19)->Panels())
    EXPECT_TRUE(panel->isEnabled()) << panel->GetTitle().toStdString();
}

TEST_F(MontageFadeSectionTest, TheFadeToggleSwapsTheDirectionsPanels)
{
  ShowFadeSection();
  auto const shown = [](QList<TRibbonPanel*> const& panels, bool visible)
  {
    for (TRibbonPanel* panel : panels)
      if (panel->isHidden() == visible)
        return false;
    return true;
  };
  QList<TRibbonPanel*> const fadeIn = DirectionPanels(false);
  QList<TRibbonPanel*> const fadeOut = DirectionPanels(true);
  // The helper above dereferences every panel, so missing ones have to be ruled out first.
  ASSERT_FALSE(fadeIn.contains(nullptr) || fadeOut.contains(nullptr));
  EXPECT_TRUE(shown(fadeIn, true));
  EXPECT_TRUE(shown(fadeOut, false));
  Click("ActEditFadeOut");
  EXPECT_TRUE(shown(fadeIn, false));
  EXPECT_TRUE(shown(fadeOut, true));
  EXPECT_TRUE(m_ribbon->IsSecondEnvelopePartChecked());
  Click("ActEditFadeIn");
  EXPECT_TRUE(shown(fadeIn, true));
  EXPECT_TRUE(shown(fadeOut, false));
  EXPECT_TRUE(m_ribbon->IsFirstEnvelopePartChecked());
}

TEST_F(MontageFadeSectionTest, TheFadeOutTimeTypedSurvivesARestart)
{
  ShowFadeSection();
  Click("ActEditFadeOut");
  TTimeEditControl* field = TimeField(true);
  ASSERT_TRUE(field);
  field->setFocus();
  field->selectAll();
  // The field shows seconds and milliseconds (" 0 s  20 ms"); the user types over them.
  QTest::keyClicks(field, "0 s 350 ms");
  // Return commits the text, here 0 * 1000 + 350 ms. The fade-in time keeps its default of 20,
  // which shows that the two directions are stored apart.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(FadeEditorSettings().fadeOutTime, 350);
  EXPECT_EQ(FadeEditorSettings().fadeInTime, 20);

  // Quit writes the group, the next start reads it before the ribbon is made.
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  {
    // The group is closed at the end of this block, before the bytes are taken; the reader has to
    // open a group of the same name.
    TTaggedOutputStream::TScopedGroup const group(out, "FadeEditor");
    WriteFadeEditorSettings(out);
  }
  QByteArray const stored = out.GetAsByteArray();
  // Back to the defaults, so that the 350 found afterwards can only come from the stored bytes.
  FadeEditorSettings() = TFadeEditorSettings();
  TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ENoException);
  {
    TTaggedInputStream::TScopedGroup const group(in, "FadeEditor");
    ReadFadeEditorSettings(in);
  }
  EXPECT_EQ(FadeEditorSettings().fadeOutTime, 350);
  MakeRibbon();
  ShowFadeSection();
  EXPECT_EQ(TimeField(true)->GetValueMs(), 350);
  EXPECT_EQ(TimeField(false)->GetValueMs(), 20);

  // Outside 1..10000 ms the field keeps to its range.
  for (char const* typed : {"0 s 0 ms", "20 s 0 ms"})
  {
    // Fetched again because MakeRibbon destroyed the ribbon that the earlier pointer belonged to.
    field = TimeField(false);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    // 0 ms lies below the range and 20 s, or 20000 ms, above it. Only the limits are checked, so
    // the field may either clamp the value or refuse it.
    EXPECT_GE(FadeEditorSettings().fadeInTime, 1) << typed;
    EXPECT_LE(FadeEditorSettings().fadeInTime, 10000) << typed;
    EXPECT_GE(field->GetValueMs(), 1) << typed;
    EXPECT_LE(field->GetValueMs(), 10000) << typed;
  }
}

TEST_F(MontageFadeSectionTest, GalleriesAreDrawnAgainOnAThemeChangeAndAfterAFadeChange)
{
  TFadeShapePart& in = Fade().FadeInPart();
  TFadeShapePart& out = Fade().FadeOutPart();
  struct TCase
  {
    TFadeShapePart* part;
    int index;
    char const* name;
  } const cases[] = {{&in, 0, "@fade_in_linear"},
                     {&in, 2, "@fade_in_square_root"},
                     {&out, 6, "@fade_out_exp_plus"},
                     {&out, 3, "@fade_out_sinusoid"}};
  for (TCase const& c : cases)
    EXPECT_EQ(ImageOf(c.part->group->Items().at(c.index).GetIcon()),
              DrawFadeShapeIcon(c.name, 32).toImage().convertToFormat(QImage::Format_ARGB32))
        << c.name;

  // Each drawing gives both galleries' items new icons.
  auto const iconKeys = [&]
  {
    std::vector<qint64> keys;
    for (TFadeShapePart const* part : {&in, &out})
      for (int index = 0; index < 7; ++index)
        keys.push_back(part->group->Items().at(index).GetIcon().cacheKey());
    return keys;
  };
  std::vector<qint64> const before = iconKeys();
  RunFunctionsCalledOnUpdatedTheme();
  std::vector<qint64> const themed = iconKeys();
  for (size_t k = 0; k < before.size(); ++k)
    EXPECT_NE(themed[k], before[k]) << "item " << k;

  // A change of the focused clip's fade-in variant reaches the gallery through the fade hint.
  ASSERT_TRUE(g_montageSignaler.ActivateView(&m_view));
  FocusClip(m_clip);
  int const level = m_clip->m_envelopes.IndexOf(m_clip->m_envelopes.FindLevelEnvelope(true));
  ASSERT_GE(level, 0);
  // With these variant bits the gallery has to take up the bits and draw item 1 with its "_ep"
  // picture in place of the plain one.
  m_clip->m_envelopes[level].SetFadeInShape(0x80000, false);
  TellFadeChanged(m_montage, *m_clip, 4);
  EXPECT_EQ(in.bits, 0x80000u);
  EXPECT_EQ(ImageOf(in.group->Items().at(1).GetIcon()),
            DrawFadeShapeIcon("@fade_in_sinus_ep", 32).toImage().convertToFormat(QImage::Format_ARGB32));
  // Another clip's change leaves it alone.
  std::vector<qint64> const changed = iconKeys();
  EXPECT_NE(changed.front(), themed.front());
  // m_other is not the focused clip, so not one of the fourteen icons may be replaced.
  TellFadeChanged(m_montage, *m_other, 4);
  EXPECT_EQ(iconKeys(), changed);
}

TEST_F(MontageFadeSectionTest, AClickOnAShapeTriggersItsActionWhileAMontageIsActive)
{
  QSignalSpy triggered(m_registry.GetAction("ActClipFadeOutLog"), &QAction::triggered);
  ShowFadeSection();
  Click("ActEditFadeOut");
  // Item 4 is the log shape, the one whose action the spy watches.
  QWidget* item = test_support::GalleryItemButton(Fade().FadeOutPart().gallery, 4);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isVisible());
  QTest::mouseClick(item, Qt::LeftButton);
  EXPECT_EQ(triggered.count(), 1);
  // With no montage active the click does nothing.
  g_montageSignaler.ActivateView(nullptr);
  // Qt does not deliver clicks to disabled widgets. Item, parent and panel are enabled by hand so
  // that the click gets through and the missing montage alone has to keep the action from being
  // triggered.
  item->setEnabled(true);
  item->parentWidget()->setEnabled(true);
  Section()->findChild<TRibbonPanel*>("ShapeFadeOut")->setEnabled(true);
  QTest::mouseClick(item, Qt::LeftButton);
  EXPECT_EQ(triggered.count(), 1);
}

TEST_F(MontageFadeSectionTest, CrossfadeModesMapToTheirActions)
{
  // 3, 5 and 9 have actions of their own, while 0 and a mode without one, here 7, both give
  // "ActNoAutoXFading".
  struct TCase
  {
    int32_t mode;
    char const* key;
  } const cases[] = {{3, "ActNoXFadingFreeOverlap"},
                     {5, "ActNoXFadingFadeInConstraint"},
                     {9, "ActNoXFadingFadeOutConstraint"},
                     {0, "ActNoAutoXFading"},
                     {7, "ActNoAutoXFading"}};
  for (TCase const& c : cases)
    EXPECT_EQ(CrossfadeModeActionKey(c.mode), QByteArray(c.key)) << c.mode;
  // The mode is a global option that TearDown does not reset, so the test puts it back itself.
  int32_t const kept = GlobalMontageOptions().autoCrossfadeMode;
  GlobalMontageOptions().autoCrossfadeMode = 3;
  // The combo box takes its entry from the option when the ribbon is built, so a new ribbon is
  // needed after each change of the mode.
  MakeRibbon();
  EXPECT_EQ(Section()->findChild<QComboBox*>("CrossfadeMode")->currentData().toByteArray(),
            QByteArray("ActNoXFadingFreeOverlap"));
  GlobalMontageOptions().autoCrossfadeMode = 0;
  MakeRibbon();
  EXPECT_EQ(Section()->findChild<QComboBox*>("CrossfadeMode")->currentData().toByteArray(),
            QByteArray("ActNoAutoXFading"));
  GlobalMontageOptions().autoCrossfadeMode = kept;
}

TEST_F(MontageFadeSectionTest, ActivatingTheFadeSectionEditsTheLevelEnvelopeOfEveryAudioClip)
{
  montage_test::TEventCounter counter;
  m_montage.Subscribe(nullptr, 80, counter, true);
  ASSERT_TRUE(g_montageSignaler.ActivateView(&m_view));
  FocusClip(m_clip);
  // Starts from a value other than the expected 0, so that the check below shows that the
  // activation set it.
  m_montage.GetOptions().m_ves = -1;
  m_ribbon->ConfigureForDocument(&m_montage);
  ASSERT_TRUE(m_ribbon->ActivateSectionByKey(21, true, true));
  QComboBox* types = Data().m_typeSelector;
  ASSERT_NE(types, nullptr);
  EXPECT_GE(types->findData(0x20002), 0);
  // Comes from the envelope section, so the activation is a real change of section. It has to make
  // 0x20002, the kind listed as "Volume envelope", the edited one.
  ASSERT_TRUE(m_ribbon->ActivateSectionByKey(19, true, true));
  EXPECT_EQ(m_montage.GetOptions().m_vet, 0x20002);
  EXPECT_EQ(m_montage.GetOptions().m_ves, 0);
  EXPECT_EQ(counter.Count(80), 2);
  // m_other is neither focused nor given a level envelope by SetUp, which shows that the choice
  // reaches beyond the focused clip.
  for (TClip* clip : {m_clip, m_other})
    EXPECT_TRUE(clip->HasEnvelopeOfKind(0x20002, 0));
  // The counter is local and the montage outlives it, so the subscription must not stay.
  m_montage.Unsubscribe(80, counter);
}

TEST_F(MontageFadeSectionTest, TheTypeSelectorListsTheFocusedClipsKindsAndTheChoiceIsEdited)
{
  // A second kind beside the level envelope, which gives the selector its two entries.
  m_clip->AddEnvelope(0x10001);
  ASSERT_TRUE(g_montageSignaler.ActivateView(&m_view));
  FocusClip(m_clip);
  m_host.resize(1600, 160);
  m_host.show();
  m_ribbon->show();
  m_ribbon->ConfigureForDocument(&m_montage);
  ASSERT_TRUE(m_ribbon->ActivateSectionByKey(21, true, true));
  QComboBox* types = Data().m_typeSelector;
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0), QString("Volume envelope"));
  EXPECT_EQ(types->itemText(1), QString("Pan envelope"));
  EXPECT_EQ(types->currentData().toInt(), 0x20002);
  EXPECT_TRUE(Data().m_zoomPanel->isEnabled());
  EXPECT_TRUE(Data().m_levelPanel->isEnabled());

  types->setFocus();
  // Moves from entry 0 to entry 1 as a user would, instead of setting the index by code.
  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(m_montage.GetOptions().m_vet, 0x10001);
  EXPECT_EQ(m_montage.GetOptions().m_ves, 0);
  EXPECT_TRUE(m_clip->HasEnvelopeOfKind(0x10001, 0));
  // No envelope was removed; the answer turns false because the other kind is now the edited one.
  EXPECT_FALSE(m_clip->HasEnvelopeOfKind(0x20002, 0));
}

TEST_F(MontageFadeSectionTest, EditingAnEnvelopePartBringsItsSectionForward)
{
  ASSERT_TRUE(g_montageSignaler.ActivateView(&m_view));
  FocusClip(m_clip);
  m_ribbon->SetMinimized(false);
  m_ribbon->ConfigureForDocument(&m_montage);
  // The section current before the call, the part edited, the section expected afterwards and
  // whether the fade-in toggle is then checked. Part 0 leads to the fade section with fade-in,
  // part 1 to the same section with fade-out and part 2 to the envelope section. Part 7 changes
  // nothing, nor does a call while section 7 is current.
  struct TCase
  {
    int current;
    int part;
    int after;
    bool fadeIn;
  } const cases[] = {{21, 1, 19, false}, {19, 0, 19, true}, {19, 2, 21, true},
                     {21, 0, 19, true},  {19, 7, 19, true}, {7, 1, 7, true}};
  // The order of the cases counts, because the toggle carries over: the first leaves fade-out
  // checked, the second sets fade-in again, and the third expects that to be still so.
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.current << " part " << c.part);
    ASSERT_TRUE(m_ribbon->ActivateSectionByKey(c.current, true, true));
    m_ribbon->_EditEnvelope(m_clip, 0x20002, 0, c.part, 0);
    EXPECT_EQ(m_ribbon->CurrentSection(), m_ribbon->SectionOfKey(c.after));
    EXPECT_EQ(m_ribbon->IsFirstEnvelopePartChecked(), c.fadeIn);
  }
}

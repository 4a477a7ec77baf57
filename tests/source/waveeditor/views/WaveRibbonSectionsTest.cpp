// The audio file's processing section of the ribbon: its panels, the seven shapes of each fade menu,
// shown only for audio files, and a shape chosen with no audio file active changes nothing.
#include "source/waveeditor/views/WaveRibbonSections.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/FadeShapes.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(WaveRibbonSections, WaveProcessSectionAndItsFadeMenus)
{
  RegisterWaveRibbonSections();
  QWidget host;
  TRibbonControl ribbon(&host, nullptr, nullptr);
  TRibbonSection* section = ribbon.SectionOfKey(16);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetName(), QByteArray("WaveProcess"));
  EXPECT_EQ(section->Title(), QStringLiteral("Process"));
  QStringList titles;
  for (TRibbonPanel* panel : section->Panels())
    titles << panel->GetTitle();
  EXPECT_EQ(titles, QStringList({"Level", "Normalizing", "Fading", "Other"}));
  for (char const* name : {"FadeInShapes", "FadeOutShapes"})
  {
    auto* menu = section->findChild<QMenu*>(name);
    ASSERT_NE(menu, nullptr) << name;
    ASSERT_EQ(menu->actions().size(), 7) << name;
    for (int shape = 0; shape < 7; ++shape)
    {
      EXPECT_EQ(menu->actions().at(shape)->data().toInt(), shape);
      EXPECT_EQ(menu->actions().at(shape)->text(), FadeShapeName(shape));
    }
    // The curves are drawn on the first show only.
    EXPECT_TRUE(menu->actions().at(3)->icon().isNull()) << name;
    emit menu->aboutToShow();
    for (QAction const* const entry : menu->actions())
      EXPECT_FALSE(entry->icon().isNull()) << name;
  }
  TWave wave(nullptr);
  ribbon.ConfigureForDocument(&wave);

  // Gain, level envelope and normalizer carry a preset menu that the provider fills as it opens.
  TActionRegistry registry;
  QObject owner;
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope", "ActEliminateDcOffset", "ActNormalizer"})
    registry.Register(name, new QAction(QString::fromLatin1(name), &owner));
  TRibbonControl withActions(&host, nullptr, nullptr, &registry);
  QList<QByteArray> asked;
  TRibbonPanel::SetPresetMenuProvider(
      [&asked](QByteArray const& name, QMenu& menu)
      { asked << name, menu.addAction(QStringLiteral("Preset of ") + name); });
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope", "ActNormalizer"})
  {
    auto* presets = withActions.SectionOfKey(16)->findChild<QMenu*>(QString::fromLatin1(name) + "Presets");
    ASSERT_NE(presets, nullptr) << name;
    auto* button = qobject_cast<QToolButton*>(presets->parent());
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << name;
    emit presets->aboutToShow();
    emit presets->aboutToShow();
    ASSERT_EQ(presets->actions().size(), 1) << name << ": refilled, not appended";
    EXPECT_EQ(presets->actions().at(0)->text(), QStringLiteral("Preset of ") + name);
  }
  EXPECT_EQ(asked.size(), 6);
  EXPECT_EQ(withActions.SectionOfKey(16)->findChild<QMenu*>("ActEliminateDcOffsetPresets"), nullptr);
  TRibbonPanel::SetPresetMenuProvider(nullptr);
  EXPECT_TRUE(section->IsShown());
  EXPECT_FALSE(ribbon.SectionOfKey(15)->IsShown());
  ribbon.ConfigureForDocument(nullptr);
  EXPECT_FALSE(section->IsShown());
  EXPECT_TRUE(ribbon.SectionOfKey(15)->IsShown());

  // No audio file view is active: the shape stays.
  int const before = g_fadeInShape;
  section->findChild<QMenu*>("FadeInShapes")->actions().at(4)->trigger();
  EXPECT_EQ(g_fadeInShape, before);
  EXPECT_EQ(FadeShapeName(7), QString());
}

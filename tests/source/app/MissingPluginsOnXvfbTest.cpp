// A montage whose clip names a plug-in this machine lacks, opened as a user opens it on a real X server
// (run by the test "MissingPluginsOnXvfb" under xvfb-run, without GL): the missing plug-ins dialog
// lists it, used once by the clip; the user clicks its replacement cell, picks TestGain.vst3 from the
// clip plug-in menu that pops up (the screenshot MissingPluginsOnXvfb.png) and accepts; the montage
// opens with Gain on the clip, is saved with Ctrl+S and closed, and opens again without the dialog,
// the clip's slot running Gain. Skipped on other platforms.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/app/TVarneloApplication.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/vst/TDspUnit.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/VstModules.h"
#include "source/vst/ui/TMissingPluginsDialog.h"
#include "support/MainWindowHarness.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace
{
// A plug-in no registry entry has.
TPluginRef const kReverbGone = TPluginRef::Create(QStringLiteral("Old Reverb"), 7, "1869571428");

TMontage* MontageNamed(QString const& path)
{
  for (TDocument* const document : GetProject().GetDocuments())
    if (auto* const montage = qobject_cast<TMontage*>(document))
      if (montage->GetFileName(0).qString() == path)
        return montage;
  return nullptr;
}

TMissingPluginsDialog* ShownDialog()
{
  auto* const dialog = qobject_cast<TMissingPluginsDialog*>(QApplication::activeModalWidget());
  return dialog && TMainWindowHarness::IsSeenAt(dialog) ? dialog : nullptr;
}

// A montage of one clip of the file, the clip's chain holding the missing plug-in with a state of its
// own, saved as the program saves it and closed.
bool SaveMontageWithMissingPlugin(QString const& wav, QString const& monPath)
{
  TFileNameList files;
  files.Append(new TFileName(wav));
  TMontage* const made = CreateMontageFromFiles(&files, nullptr, nullptr, nullptr, 0,
                                                TFilePlacement::DefaultValid(), QStringLiteral("Show"));
  if (!made || made->GetClips().size() != 1u)
    return false;
  TPluginSlot slot;
  slot.pluginRef = kReverbGone;
  slot.preset.isValid = true;
  slot.preset.isChunk = true;
  slot.preset.data = "reverb state";
  made->GetClips().front()->m_slots = {slot};
  TFileName name(monPath);
  TSaveMode mode(1);
  bool const saved = made->SaveToFile(nullptr, nullptr, name, mode, QString());
  made->_SetChangedStatus(false);
  made->DeleteSelf();
  return saved && TMainWindowHarness::WaitFor([&] { return MontageNamed(monPath) == nullptr; });
}

TPluginSlot const* ClipSlot(TMontage const* montage)
{
  if (!montage || montage->GetClips().size() != 1u || montage->GetClips().front()->m_slots.size() != 1u)
    return nullptr;
  return &montage->GetClips().front()->m_slots.front();
}
} // namespace

TEST(MissingPluginsOnXvfb, AMissingPlugInIsReplacedFromTheClipMenuAndRemembered)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  ASSERT_TRUE(TMainWindowHarness::HasXdoTool());
  QTemporaryDir folder;
  QStringList const wavs = TMainWindowHarness::SoxSines(folder.path(), {"one.wav"}, 2, 2);
  ASSERT_EQ(wavs.size(), 1);
  QString const show = folder.filePath("Show.mon");

  // The module as the start-up scan registers a VST3 class: by the class's name and id.
  char cid[40] = {};
  Gain::kProcessorCid.toRegistryString(cid);
  TPluginRef const gain = TPluginRef::Create(QStringLiteral("Gain"), 5, QByteArray(cid));
  ASSERT_NE(nullptr, g_audioEngine);
  g_audioEngine->RegisterVstPlugin(gain, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3"),
                                   QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  emit g_varneloApplication->SignalUpdatedPluginOrganization();
  {
    TMainWindowHarness harness;
    ASSERT_TRUE(harness.IsShown());
    ASSERT_TRUE(SaveMontageWithMissingPlugin(wavs[0], show));

    TMissingPluginsDialog* dialog = nullptr;
    auto const replacementKey = [&dialog]
    { return dialog->m_table->item(0, 1)->data(Qt::UserRole).toByteArray(); };
    using TStep = TMainWindowHarness::TStep;
    std::vector<TStep> steps{
        {nullptr,
         [&]
         {
           dialog = ShownDialog();
           return dialog && dialog->m_table->rowCount() == 1 &&
                  dialog->m_pluginInfo->toPlainText().contains(QStringLiteral("Used once:"));
         }},
        // The replacement cell of the missing plug-in's row pops up the clip plug-in menu.
        {[&]
         {
           QTableWidget* const table = dialog->m_table;
           return TMainWindowHarness::ClickOn(table->viewport(),
                                              table->visualItemRect(table->item(0, 1)).center());
         },
         [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }},
    };
    for (TStep const& step : TMainWindowHarness::ChooseInOpenMenu(
             gain.GetKey(),
             [&] { return !QApplication::activePopupWidget() && replacementKey() == gain.GetKey(); }))
      steps.push_back(step);
    steps.push_back({nullptr, [&]
                     {
                       TMainWindowHarness::Screenshot("MissingPluginsOnXvfb.png");
                       return true;
                     }});
    steps.push_back(
        {[&] { return TMainWindowHarness::ClickOn(dialog->m_buttonBox->button(QDialogButtonBox::Ok)); },
         [] { return ShownDialog() == nullptr && !QApplication::activeModalWidget(); }});
    QTimer::singleShot(0, [&] { harness.OpenFiles({show}); });
    ASSERT_TRUE(TMainWindowHarness::RunSteps(steps));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return MontageNamed(show) != nullptr; }));

    TMontage* opened = MontageNamed(show);
    TPluginSlot const* slot = ClipSlot(opened);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->pluginRef.GetKey(), gain.GetKey());
    EXPECT_FALSE(slot->preset.isValid) << "the missing plug-in's state is not the replacement's";
    EXPECT_TRUE(opened->IsChanged());

    // Saved with the key of the save command, closed with the close command's.
    ASSERT_TRUE(harness.Activate());
    ASSERT_TRUE(TMainWindowHarness::WaitFor(
        [&] { return harness.IsTabInFront("Show.mon") || harness.IsTabInFront("Show"); }));
    ASSERT_TRUE(harness.PressKeyOf("ActSave"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !opened->IsChanged(); }));
    ASSERT_TRUE(harness.PressKeyOf("ActCloseWindow"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return MontageNamed(show) == nullptr; }));

    // Opened again: no question, and the clip's chain runs Gain.
    int asked = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                       if (auto* const again =
                               qobject_cast<TMissingPluginsDialog*>(QApplication::activeModalWidget()))
                       {
                         ++asked;
                         again->reject();
                       }
                     });
    watch.start(10);
    ASSERT_TRUE(harness.OpenFiles({show}));
    opened = MontageNamed(show);
    ASSERT_TRUE(opened);
    watch.stop();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(opened->IsChanged());
    slot = ClipSlot(opened);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->pluginRef.GetKey(), gain.GetKey());
    // The play command loads the chain and plays the clip through it.
    ASSERT_TRUE(harness.Window().GetActionRegistry().TriggerAction("ActTogglePlayback"));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return opened->IsBeingPlayed(); }));
    EXPECT_TRUE(opened->AreEffectsInstantiated());
    slot = ClipSlot(opened);
    ASSERT_TRUE(slot && slot->instance);
    EXPECT_FALSE(slot->missing);
    EXPECT_TRUE(slot->instance->Shell());
    EXPECT_TRUE(TDspUnit::IsActiveSlot(*slot));
    ASSERT_TRUE(TMainWindowHarness::WaitFor([&] { return !opened->IsBeingPlayed(); }));
  }
  CleanupVstDlls();
}

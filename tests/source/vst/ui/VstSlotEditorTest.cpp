// A VST2 plug-in in a Master Section slot gets its own editor through the engine when the slot is
// shown: the editor factories installed as at start make a TVstPluginUi for a plug-in with an editor
// (its window sized to the editor's rectangle, the editor the element's observer), host-drawn rows
// for a plug-in without one, and an editor that fails to open stays with an empty view; on a real X server a
// VST3 plug-in's own view is attached the same way and released with the editor.
#include "tests/source/mastersection/MasterSectionEditorFixture.h"

#include "platform/ambrel/TDisplayNotifier.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/ui/TGenericVstPluginUi.h"
#include "source/vst/ui/TVstPluginUi.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace
{
class VstSlotEditor : public TMasterSectionEditorFixture
{
protected:
  void SetUp() override
  {
    TMasterSectionEditorFixture::SetUp();
    InstallVstEditorFactories();
    SetPluginErrorObserver([this](int, QString const&, int code) { errors.push_back(code); });
  }
  void TearDown() override
  {
    SetPluginErrorObserver(nullptr);
    for (int const kind : {5, 7})
    {
      SetPluginEditorFactory(kind, nullptr);
      SetPluginEditorFactory(HostDrawnEditorKind(kind), nullptr);
    }
    TMasterSectionEditorFixture::TearDown();
    qunsetenv("VARNELO_TEST_VST2_EDITOR");
  }

  // The test module registered as the scan registers it, inserted into the slot with the editor the
  // text asks for (none without).
  TPlugin* InsertVst(int slot, char const* editor)
  {
    if (editor)
      qputenv("VARNELO_TEST_VST2_EDITOR", editor);
    else
      qunsetenv("VARNELO_TEST_VST2_EDITOR");
    QString const path = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/TestVst2.so");
    TPluginRef const ref = TPluginRef::Create(QStringLiteral("TestVst2"), 7, QByteArray());
    g_audioEngine->RegisterVstPlugin(ref, path, QStringLiteral("Tests"), QString(), QString(), false, false,
                                     &CreateVstElement, &CreateVstOpcodes);
    return section->InsertSlotPlugin(slot, ref, true, false, false, 0);
  }

  std::vector<int> errors;
};

// TestGain's view "X11 view" makes an X11 child window: this one runs on a real X server only.
class PluginViewOnXvfbSlot : public VstSlotEditor
{
};
} // namespace

TEST_F(VstSlotEditor, ShowingTheSlotOpensThePluginsOwnEditorInItsWindow)
{
  TPlugin* element = InsertVst(0, "0,0,300,400");
  ASSERT_NE(nullptr, element);
  section->ShowSlotPlugin(0, true);
  auto* editor = qobject_cast<TVstPluginUi*>(section->GetSlotEditor(0));
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(element, editor->GetPlugin());
  EXPECT_EQ(editor, element->observer.data());
  ASSERT_EQ(1u, windows.size());
  EXPECT_EQ(windows[0].get(), editor->GetWindow());
  EXPECT_EQ(QSize(400, 300), windows[0]->viewSize);
  EXPECT_EQ((std::vector<int>{0}), windows[0]->installedSlots);
  EXPECT_TRUE(errors.empty());
  // The element shares its instance with the editor.
  TVstShell* shell = nullptr;
  element->Dispatch(256, &shell);
  ASSERT_NE(nullptr, shell);
  EXPECT_EQ(shell->GetEffect(), editor->GetVst2Effect());
}

TEST_F(VstSlotEditor, APluginWithoutEditorGetsHostDrawnRowsAndABrokenEditorAnEmptyView)
{
  TPlugin* const element = InsertVst(0, nullptr);
  ASSERT_NE(nullptr, element);
  section->ShowSlotPlugin(0, true);
  auto* generic = qobject_cast<TGenericVstPluginUi*>(section->GetSlotEditor(0));
  ASSERT_NE(nullptr, generic);
  EXPECT_EQ(10, generic->GetParameterCount());
  EXPECT_EQ(element, generic->GetPlugin());
  EXPECT_EQ(generic, element->observer.data());
  ASSERT_EQ(1u, windows.size());
  EXPECT_EQ(windows[0].get(), generic->GetWindow());
  EXPECT_EQ(QStringLiteral("Param0"), generic->GetParameter(0).name);
  EXPECT_EQ(QStringLiteral("dB"), generic->GetParameter(1).unit);

  ASSERT_NE(nullptr, InsertVst(1, "throw"));
  section->ShowSlotPlugin(1, true);
  auto* editor = qobject_cast<TVstPluginUi*>(section->GetSlotEditor(1));
  ASSERT_NE(nullptr, editor);
  ASSERT_EQ(2u, windows.size());
  EXPECT_EQ(windows[1].get(), editor->GetWindow());
  EXPECT_EQ((std::vector<int>{1017}), errors);
  // The broken editor takes no display ticks at either rate.
  if (TDisplayNotifier* notifier = TDisplayNotifier::GetApplicationNotifier())
  {
    EXPECT_FALSE(notifier->IsSubscribed(editor, 1));
    EXPECT_FALSE(notifier->IsSubscribed(editor, 2));
  }
}

// A window maker that refuses its first window, as when the plug-in's own view has nowhere to go.
TPluginUiWindow* RefuseFirstWindow(TPluginWindowParams const& request)
{
  static int s_calls = 0;
  if (request.slot == 0 && s_calls++ == 0)
    return nullptr;
  return TMasterSectionEditorFixture::MakeWindow(request);
}

TEST_F(VstSlotEditor, AnOwnEditorThatCannotOpenGivesWayToHostDrawnRows)
{
  SetPluginWindowMaker(&RefuseFirstWindow);
  TPlugin* const element = InsertVst(0, "0,0,300,400");
  ASSERT_NE(nullptr, element);
  section->ShowSlotPlugin(0, true);
  auto* const generic = qobject_cast<TGenericVstPluginUi*>(section->GetSlotEditor(0));
  ASSERT_NE(nullptr, generic);
  EXPECT_EQ(10, generic->GetParameterCount());
  EXPECT_EQ(generic, element->observer.data());
  ASSERT_EQ(1u, windows.size());
  EXPECT_EQ(windows[0].get(), generic->GetWindow());
}

TEST_F(PluginViewOnXvfbSlot, AShownSlotAttachesTheVst3PluginsOwnViewAndReleasesItWithTheEditor)
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs an X server";
  char id[40] = {};
  Gain::kProcessorCid.toRegistryString(id);
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("TestGain"), 5, QByteArray(id));
  g_audioEngine->RegisterVstPlugin(ref, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3"),
                                   QStringLiteral("Tests"), QString(), QString(), false, false,
                                   &CreateVstElement, &CreateVstOpcodes);
  ASSERT_NE(nullptr, section->InsertSlotPlugin(0, ref, true, false, false, 0));
  section->ShowSlotPlugin(0, true);
  auto* editor = qobject_cast<TVstPluginUi*>(section->GetSlotEditor(0));
  ASSERT_NE(nullptr, editor);
  TVst3Plugin* const plugin = editor->GetVst3Plugin();
  ASSERT_NE(nullptr, plugin);
  ASSERT_EQ(1u, windows.size());
  EXPECT_EQ(QSize(400, 300), windows[0]->viewSize);
  EXPECT_EQ(QSize(400, 300), editor->GetViewSize());
  EXPECT_TRUE(errors.empty());
  // The editor's view goes with the editor: the plug-in keeps no view attached to a gone window.
  editor->DestroyPluginView();
  EXPECT_FALSE(plugin->HasView());
}

// A Master Section on a playback queue of test elements, with slot plug-ins whose editor factory
// makes test editors: each editor opens in a recording window of its own from the fixture's window
// maker, or in a test chain window. Used by the editor tests and by the chain window's tab tests.
#pragma once

#include "tests/source/AudioEngine/QueueTestElements.h"
#include "tests/source/mastersection/TestMasterSectionQueue.h"

#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TPluginSettingCache.h"

#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TTestPluginWindow : public TPluginChainWindow
{
public:
  QByteArray SaveGeometry() const override { return geometry; }
  void RestorePlacement(QByteArray const& g, bool s) override
  {
    geometry = g;
    shaded = s;
    ++restores;
  }
  bool IsShaded() const override { return shaded; }
  void SetShaded(bool s) override { shaded = s; }
  bool IsWindowVisible() const override { return visible; }
  void ShowWindow() override { visible = true; }
  void HideWindow() override { visible = false; }
  void RaiseWindow() override { ++raises; }
  void SetWindowTitleText(QString const& t) override { title = t; }
  void MoveBy(QPoint const& offset) override { moved += offset; }
  // Chain window only.
  void ShowNoEditor(int slot) override { noEditorSlots.push_back(slot); }
  void RefreshTabs() override { ++tabRefreshes; }
  void SelectTab(int slot) override { selectedTab = slot; }
  bool IsTabShown(int slot) const override { return visible && selectedTab == slot; }
  bool HasTabBar() const override { return tabBar; }
  void CloseWindow() override { visible = false; }
  void ConnectEditor(TPluginUi*, int kind) override { connectedKinds.push_back(kind); }
  // Editor side: records what the editor hands over; the chain window keeps no editor of its own,
  // so that every slot's editor lives on.
  void AttachUi(TPlugin*, TPluginUi* editor, int kind, int slot) override;
  void BuildDecorations(TPluginRef const&, int) override {}
  void CreateViewWidget(int, QSize*, void*, bool) override {}
  void PluginViewResized(QSize size, bool, bool) override { viewSize = size; }
  void PrepareUiRemoval(bool, bool) override {}
  void UiRemoved(bool, bool) override { ++removals; }
  TPluginUi* GetEditor() const override { return nullptr; }
  QWidget* GetViewWidget() const override { return nullptr; }
  QPoint FrameTopLeft() const override { return QPoint(); }
  void SetPresetNameText(QString const& name) override { presetName = name; }
  void RefreshChannelIcon() override { ++channelIconRefreshes; }

  QByteArray geometry;
  bool shaded = false;
  bool visible = false;
  bool tabBar = true;
  int restores = 0;
  int raises = 0;
  int tabRefreshes = 0;
  int selectedTab = -1;
  QString title;
  QPoint moved;
  std::vector<int> noEditorSlots;
  std::vector<int> connectedKinds;
  std::vector<int> installedSlots;
  int windowKind = -1;
  QSize viewSize;
  int removals = 0;
  int channelIconRefreshes = 0;
  QString presetName;
};

class TTestEditor : public TPluginUi
{
public:
  explicit TTestEditor(TPluginRef const& ref) : TPluginUi(ref) {}
  void OnStartProcessing() override { ++processingStarts; }
  TTestPluginWindow* Window() const { return static_cast<TTestPluginWindow*>(GetWindow()); }

  int windowKind = -1;
  int slot = -1;
  int processingStarts = 0;
};

inline void TTestPluginWindow::AttachUi(TPlugin*, TPluginUi* editor, int kind, int slot)
{
  windowKind = kind;
  installedSlots.push_back(slot);
  if (auto* test = dynamic_cast<TTestEditor*>(editor))
  {
    test->windowKind = kind;
    test->slot = slot;
  }
}

class TMasterSectionEditorFixture : public TQueueFixture
{
public:
  static constexpr int kTestKind = 64;

  void SetUp() override
  {
    TQueueFixture::SetUp();
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    {
      // The fixture's own settings root stays for its life; the scan sees no installed plug-in.
      bool const shared = g_useSharedVstFolder;
      g_useSharedVstFolder = false;
      InitPlugIns();
      g_useSharedVstFolder = shared;
    }
    s_windows = &windows;
    SetPluginWindowMaker(&MakeWindow);
    Register("File Real-time Reader", kTestKind);
    Register("Playback Output", kTestKind);
    section.reset(new TMasterSection());
    ASSERT_TRUE(InitTestMasterSection(*section, kTestKind));
  }

  void TearDown() override
  {
    SetSharedChainWindowMaker(nullptr);
    SetPluginUiSelection(EPluginUiSelectionWindows);
    for (QPointer<TTestEditor> const& editor : editors)
      delete editor.data();
    SetPluginWindowMaker(nullptr);
    s_windows = nullptr;
    if (section)
    {
      EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
    }
    section.release();
    SavePluginPlacements();
    qunsetenv("XDG_CONFIG_HOME");
    TQueueFixture::TearDown();
  }

  // A pass-through slot plug-in; with an editor factory making test editors when asked.
  // Through the key, as the slot menu inserts (the editor is shown), or quietly without showing.
  TPlugin* Insert(int slot, QString const& name, bool withEditor = true, bool byKey = true)
  {
    TPluginRef const ref(name, kTestKind);
    records.emplace_back(new TTestRecord);
    TTestRecord* record = records.back().get();
    FnCreateEditor editor;
    if (withEditor)
    {
      editor = [this](TRefOpcodes*, TPluginRef const& r) -> TPluginUi*
      {
        auto* made = new TTestEditor(r);
        editors.push_back(made);
        return made;
      };
    }
    g_audioEngine->RegisterBuiltInPlugins(
        ref, QStringLiteral("Tolvarine"), QString(),
        [ref, record](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
        { return &(new TTestElement(callback, userData, ref, TTestConfig(), record))->handle; },
        editor, nullptr, QString());
    if (!byKey)
      return section->InsertSlotPlugin(slot, ref, true, false, false, 0);
    return section->InsertPluginByKey(slot, ref.GetKey());
  }

  TTestEditor* Editor(int slot) const { return static_cast<TTestEditor*>(section->GetSlotEditor(slot)); }

  // The editors' own windows, kept by the fixture for its life as the main window keeps real ones.
  static TPluginUiWindow* MakeWindow(TPluginWindowParams const&)
  {
    s_windows->emplace_back(new TTestPluginWindow);
    return s_windows->back().get();
  }
  static inline std::vector<std::unique_ptr<TTestPluginWindow>>* s_windows = nullptr;

  QTemporaryDir settings;
  std::unique_ptr<TMasterSection> section;
  std::vector<QPointer<TTestEditor>> editors;
  std::vector<std::unique_ptr<TTestPluginWindow>> windows;
};

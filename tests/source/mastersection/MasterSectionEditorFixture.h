// A Master Section on a playback queue of test elements, with slot plug-ins whose editor factory
// makes test editors: each editor opens a recording window of its own, or installs itself in a test
// chain window. Used by the editor tests and by the chain window's tab tests.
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
  void InstallEditor(TPluginUi*, int slot) override { installedSlots.push_back(slot); }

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
};

class TTestEditor : public TPluginUi
{
public:
  explicit TTestEditor(TPluginRef const& ref) : TPluginUi(ref) {}
  bool OpenWindow(TPluginChainWindow* chain, int kind, int s) override
  {
    windowKind = kind;
    slot = s;
    if (chain)
    {
      chain->InstallEditor(this, s);
      return true;
    }
    own.reset(new TTestPluginWindow);
    SetWindow(own.get());
    return true;
  }
  void OnProcessingStarted() override { ++processingStarts; }
  TTestPluginWindow* Window() const { return own.get(); }

  int windowKind = -1;
  int slot = -1;
  int processingStarts = 0;
  std::unique_ptr<TTestPluginWindow> own;
};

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

  QTemporaryDir settings;
  std::unique_ptr<TMasterSection> section;
  std::vector<QPointer<TTestEditor>> editors;
};

// The pane command tests' window: a sox-made 1000-frame 24-bit stereo file at 44.1 kHz (sines of 441
// and 882 Hz at half scale) shown in a 1000 x 600 window past its first layout, under a document
// manager of the test's own with the audio file factory, and a registry whose actions are the main
// pane's command slots, found by name as the registry finds them. Main thread.
#pragma once

#include "../../support/SoxWave.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/PeakFiles.h"
#include "source/documents/WaveFactories.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/AudioFactorySettings.h"

#include <QAction>
#include <QApplication>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <memory>

// A table row naming a command slot by its action and pointing at it, so that a slot the pane lacks
// fails to compile: SLOT_ROW(ActUndo).
using TSlot = void (TWaveControl::*)(TActionRegistry const*);
struct TSlotRow
{
  char const* name;
  TSlot slot;
};
#define SLOT_ROW(name)                                                                                       \
  {                                                                                                          \
#name, &TWaveControl::_##name                                                                            \
  }

// Every slot "_ActX(const TActionRegistry*)" of the pane as the checkable action "ActX".
inline void RegisterCommandSlots(TActionRegistry& registry, TWaveControl* pane, QObject* parent)
{
  QMetaObject const& meta = TWaveControl::staticMetaObject;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
  {
    QMetaMethod const method = meta.method(i);
    if (method.methodType() != QMetaMethod::Slot || !method.name().startsWith("_Act") ||
        method.parameterCount() != 1)
      continue;
    QByteArray const name = method.name().mid(1);
    auto* const action = new QAction(QString::fromLatin1(name), parent);
    action->setCheckable(true);
    registry.RegisterHandler(
        name, action,
        [pane, method](TActionRegistry& r)
        {
          TActionRegistry const* const argument = &r;
          EXPECT_TRUE(method.invoke(pane, Qt::DirectConnection, Q_ARG(const TActionRegistry*, argument)));
        });
  }
}

class PaneCommandFixture : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    s_path = s_folder->filePath("stereo.wav");
    EXPECT_TRUE(RunTool("sox", {"-D", "-r", "44100", "-n", "-b", "24", "-c", "2", s_path, "synth", "1000s",
                                "sine", "441", "sine", "882", "vol", "0.5"})
                    .Ok());
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
    delete s_folder;
    s_folder = nullptr;
  }
  void SetUp() override
  {
    SetApplicationDocManager(&manager);
    // The audio file kind's factory, as the settings make it at start.
    ownFactories = !g_waveFactory;
    if (ownFactories)
      LoadAudioFactorySettings();
    document = OpenDocument(s_path);
    ASSERT_TRUE(document);
    view = std::make_unique<TWaveView>(document.get(), nullptr, nullptr);
    view->resize(1000, 600);
    view->show();
    for (int i = 0; i < 200 && !view->GetMainControl()->IsInitialised(); ++i)
      QApplication::processEvents();
    ASSERT_TRUE(view->GetMainControl()->IsInitialised());
    RegisterCommandSlots(registry, view->GetMainControl(), view.get());
  }
  void TearDown() override
  {
    view.reset();
    document.reset();
    for (TDocument* other : QList<TDocument*>(manager.GetDocuments()))
      delete other;
    DeleteCondemnedAudioFiles();
    if (ownFactories)
      SaveAudioFactorySettings();
    SetApplicationDocManager(nullptr);
  }

  TWaveControl* Main() const { return view->GetMainControl(); }

  static inline QTemporaryDir* s_folder = nullptr;
  static inline QString s_path;
  TDocManager manager;
  bool ownFactories = false;
  std::unique_ptr<TWave> document;
  std::unique_ptr<TWaveView> view;
  TActionRegistry registry;
};

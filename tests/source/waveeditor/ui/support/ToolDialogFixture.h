// Documents over sox-made files, each with an editor window (not shown) that g_waveSignaler can make
// the active one, for the tests of the processing dialogs; the dialogs' parent stands for the main
// workspace, or a real one is made on demand. Leaves no active view, no dialog, no workspace, no seed
// tables and no remembered resample rate behind, and writes no setting of the user's. Main thread.
#pragma once

#include "platform/ambrel/ActionSeeds.h"
#include "source/audiofile/PeakFiles.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/support/EditFixture.h"
#include "source/waveeditor/ui/TSampleRateDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"
#include "tests/support/TScopedConfigHome.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

class ToolDialogFixture : public EditFixture
{
protected:
  static void SetUpTestSuite() { CreateWaveColumnSpares(); }
  static void TearDownTestSuite()
  {
    ReleaseWaveColumnSpares();
    EndPeakFileSystem();
  }
  void TearDown() override
  {
    g_lastResampleRate = 0;
    g_waveSignaler.ActivateView(nullptr);
    if (m_main)
    {
      m_main.reset();
      ClearSeedTables();
    }
    m_workspace.reset();
    m_views.clear();
    EditFixture::TearDown();
  }
  // The document's window becomes the active one.
  void Activate(TWave& document)
  {
    for (auto const& view : m_views)
      if (view->GetWave() == &document)
      {
        g_waveSignaler.ActivateView(view.get());
        return;
      }
    m_views.push_back(std::make_unique<TWaveView>(&document));
    g_waveSignaler.ActivateView(m_views.back().get());
  }
  // The document's window goes, as when the file is closed.
  void CloseView(TWave& document)
  {
    for (auto it = m_views.begin(); it != m_views.end(); ++it)
      if ((*it)->GetWave() == &document)
      {
        m_views.erase(it);
        return;
      }
  }
  static bool ApplyEnabled(QWidget* dialog)
  {
    auto* box = dialog->findChild<QDialogButtonBox*>("m_buttonBox");
    return box && box->button(QDialogButtonBox::Apply)->isEnabled();
  }
  static void PressApply(QWidget* dialog)
  {
    dialog->findChild<QDialogButtonBox*>("m_buttonBox")->button(QDialogButtonBox::Apply)->click();
  }

  // The main workspace with the program's actions, made on first use.
  TMainWorkspace& MainWorkspace()
  {
    if (!m_main)
    {
      RegisterProgramActionSeedTables();
      m_main = std::make_unique<TMainWorkspace>();
    }
    return *m_main;
  }

  // The dialogs keep their last-used presets in the settings folder: never the user's own.
  TScopedConfigHome m_configHome;
  std::unique_ptr<QWidget> m_workspace = std::make_unique<QWidget>();
  std::unique_ptr<TMainWorkspace> m_main;
  std::vector<std::unique_ptr<TWaveView>> m_views;
};

// Documents over sox-made files, each with an editor window (not shown) that g_waveSignaler can make
// the active one, for the tests of the processing dialogs; the dialogs' parent stands for the main
// workspace. Leaves no active view and no dialog behind. Main thread.
#pragma once

#include "source/audiofile/PeakFiles.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/support/EditFixture.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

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
    g_waveSignaler.ActivateView(nullptr);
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

  std::unique_ptr<QWidget> m_workspace = std::make_unique<QWidget>();
  std::vector<std::unique_ptr<TWaveView>> m_views;
};

// A main window with its backstage for the backstage tests: the audio file factory, a recorder for
// the open dialog, and every switch put back.
#pragma once

#include "platform/ambrel/OpenDocuments.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TProject.h"
#include "source/audiofile/TAudioFile.h"
#include "source/devices/KestroEngine.h"
#include "source/documents/WaveFactories.h"
#include "source/preferences/GeneralPref.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceApplication.h"
#include "support/AudioFactorySettings.h"
#include "support/PresetBoxLook.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

class TQuietApplication : public TWorkspaceApplication
{
public:
  void AddAppMiscMenuReference(TMenuReferenceList&) override {}
  void StartRegularTimer() override {}
  void MasterSectionWindowCreated(QWidget*) override {}
  bool IsSequencerDocument(QUuid const&) const override { return false; }
};

class BackstageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetWorkspaceApplication(&m_application);
    // The audio file kind's factory, as the settings make it at start.
    m_ownFactories = !g_waveFactory;
    if (m_ownFactories)
      LoadAudioFactorySettings();
    m_workspace = new TMainWorkspace;
    m_workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    m_workspace->resize(1200, 800);
    SetOpenFilesDialog(
        [this](QWidget*, QString const&, QString const&, QString const& filter, bool)
        {
          commands << (filter.contains(QLatin1String("*.wav")) ? "dialog wav" : "dialog");
          return QStringList();
        });
  }
  void TearDown() override
  {
    g_useSaveDialogForShortcut = false;
    g_useStandardOpenDialogForShortcut = false;
    SetOpenFilesDialog(nullptr);
    g_sharedFileBrowserLayout.clear();
    CloseDocuments();
    delete m_workspace;
    SetWorkspaceApplication(nullptr);
    StopKestroEngineThread();
    if (m_ownFactories)
      SaveAudioFactorySettings();
  }
  // Closes the documents a test made.
  void CloseDocuments()
  {
    // Montages first: their clips use the audio file documents.
    QList<TDocument*> documents = GetProject().GetDocuments();
    std::stable_partition(documents.begin(), documents.end(),
                          [](TDocument const* document) { return document->inherits("TMontage"); });
    for (TDocument* const document : documents)
      delete document;
    DeleteCondemnedAudioFiles();
  }
  TVarneloBackstageView& View() { return *m_workspace->GetBackstageView(); }

  TQuietApplication m_application;
  TMainWorkspace* m_workspace = nullptr;
  QStringList commands;
  bool m_ownFactories = false;
};

// Picks the format as the user does: the entry of the selector's Load menu; false without one.
inline bool ChooseFormat(TPresetBox& selector, QString const& name)
{
  test_support::OpenAndClose(selector.GetMenu());
  QAction* const load = selector.GetMenu()->actions().value(0);
  if (!load || !load->menu())
    return false;
  for (QAction* const entry : load->menu()->actions())
    if (entry->text() == name)
    {
      entry->trigger();
      return true;
    }
  return false;
}

using BackstageViewTest = BackstageTest;

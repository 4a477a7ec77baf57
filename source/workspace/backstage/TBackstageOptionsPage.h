// TBackstageOptionsPage: the Preferences page of the File backstage: its navigator lists the
// preference areas, and choosing one embeds that area's editor in the page. One editor exists at a
// time; switching areas or leaving the page keeps its edits and deletes it, so an area always starts
// from a fresh editor. Main thread only; the page belongs to its backstage view.
#pragma once

#include "platform/ambrel/TBackstagePage.h"
#include "platform/ambrel/TDialog.h"

#include <QMap>
#include <QPointer>

class QAction;
class QFrame;
class QGridLayout;
class QScrollArea;

namespace Ui
{
// The page's form, built in code.
struct Backstage_Options
{
  void setupUi(QWidget* page);

  QWidget* m_menuParentWidget = nullptr;
  QWidget* m_menuPlaceHolder = nullptr;
  QFrame* m_container = nullptr;
  QScrollArea* m_containerScroll = nullptr;
};
} // namespace Ui

class TBackstageOptionsPage : public TBackstagePage, public Ui::Backstage_Options
{
  Q_OBJECT

public:
  explicit TBackstageOptionsPage(TBackstageView* view);
  ~TBackstageOptionsPage() override;

  // 11 "Global", 12 "VSTAudioConnections", 13 "Shortcuts", 14 "PlugIns", 15 "Remote", 16
  // "Folders", 17 "Variables", 19 "Wave" (Audio Files), 20 "AudioMontage"; any other id changes
  // nothing.
  void ActivateSubPage(int subPage, int how) override;
  void ConfigureForDocType(int) override {}
  // With "Audio Montages" open, its editor follows the active document.
  void ConfigureForDocument(TDocument* document) override;

  // The embedded editor, or null.
  TDialogAdapter* GetEditor() const { return m_editor.data(); }

public slots:
  void _LetUserEditGeneralPreferences();
  // Refused (a notice, back to "Global") while playback, recording or monitoring run.
  void _LetUserEditVstAudioConnections();
  void _LetUserEditShorcuts();
  void _LetUserEditPlugins();
  void _LetUserEditRemoteDevices();
  void _LetUserEditFolders();
  void _LetUserEditVariables();
  // With Ctrl held the backstage closes and the modal form runs instead of the embedded one.
  void _LetUserEditWavePreferences();
  void _LetUserEditMontageSettings();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void SetupNavigator();
  void OnFolderOpened(QByteArray const& key);
  void SwitchEditor(TDialogAdapter* (*create)(QWidget* parent));
  void RemoveEditor();
  void ShowEditor(TDialogAdapter* editor);
  // The editor's area back at its left and top edges.
  void ScrollEditorHome();
  void ShowGlobalSubPage();
  // Any start or stop of playback closes the audio connections editor.
  void OnPlayStopChange();
  void ConnectPlayback();

  QGridLayout* m_editorLayout = nullptr;
  QPointer<TDialogAdapter> m_editor;
  QMap<int, QAction*> m_subPageActions;
  QPointer<QWidget> m_audioConnectionsWidget;
  QPointer<QObject> m_playbackEngine;
};

// TPodcastView: the editor window of a podcast document: the field editors of one item above, the
// episode list below (row 0 the feed). Every edit is written back into the item, and the document
// counts as changed while it differs from the window's snapshot. It answers the podcast actions that
// the workspace routes to the active podcast window, and the play command. Main thread only. The
// framework opens podcasts in it (the view kind "Podcast").
#pragma once

#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TView.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/podcast/TPodcast.h"
#include "source/podcast/views/Ui_PodcastWindow.h"

#include <QDateTime>
#include <QModelIndex>
#include <QString>

class TActionRegistry;
class TDocument;
class TEpisodeModel;
class TPodcastDoc;
class TPodcastItem;

class TPodcastView : public TView, public Ui::PodcastWindow
{
  Q_OBJECT

public:
  explicit TPodcastView(TPodcastDoc* podcast, QWidget* parent = nullptr);
  ~TPodcastView() override;

  TPodcastDoc* GetPodcast() const;
  TPodcast& GetSnapshot() { return m_snapshot; }

  // Set by the first change of a burst, cleared when the main fields are saved: a burst saves once.
  bool IsMainChangePending() const { return m_mainChangePending; }
  void SetMainChangePending(bool pending) { m_mainChangePending = pending; }
  // Above 0 while an item is loaded into the editors; nothing is saved then.
  void RaiseLoadingDepth() { ++m_loadingDepth; }
  void LowerLoadingDepth() { --m_loadingDepth; }
  // The list's current row, -1 when none.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // The document's changed state becomes whether its podcast differs from the snapshot.
  void RecomputeChangedStatus();

  // Empties the episode clipboard shared by every podcast window (it holds the feed or an episode
  // after the first cut or copy); done when the "PodcastView" settings are written.
  static void ReleaseEpisodeClipboard();

signals:
  // The fields of row iItem changed; tab 0 is the main page.
  void SignalChange(int iItem, int tab);

public slots:
  QString _Play(QString hint, EPlayRangeOptions mode);
  QString _Play(QString hint);
  void _EpisodeSelected(QModelIndex const& newIndex, QModelIndex const& oldIndex);
  void _GotoUrl();
  void _PlayMedia();
  void _SetCurrentTime();
  void _MainChanged();
  void _SaveData(int iItem, int tab);
  void _DocMenuRequested();
  void _DateColumnChanged();
  void _UpdatedCurrentRow();

  void _ActNewEpisode(TActionRegistry const* ar);
  void _ActDuplicateEpisode(TActionRegistry const* ar);
  void _ActDeleteEpisode(TActionRegistry const* ar);
  void _ActCutPodcast(TActionRegistry const* ar);
  void _ActCopyPodcast(TActionRegistry const* ar);
  void _ActPastePodcast(TActionRegistry const* ar);
  void _ActMoveEpisodeUp(TActionRegistry const* ar);
  void _ActMoveEpisodeDown(TActionRegistry const* ar);
  void _ActUpdateAllItems(TActionRegistry const* ar);
  void _ActUpdateSelectedItem(TActionRegistry const* ar);
  void _ActUploadAllItems(TActionRegistry const* ar);
  void _ActUploadSelectedItem(TActionRegistry const* ar);
  void _ActViewPublishedPodcast(TActionRegistry const* ar);
  void _ActFtpSite(TActionRegistry const* ar);
  void _ActClonePodcast(TActionRegistry const* ar);

private:
  void LoadItem(int row);
  void RefreshAll();
  void UpdateMappedActions(TActionRegistry const* ar);
  void CopyToClipboard(int row);
  void RemoveRow(int row);
  void Publish(int selectedRow, int mode);

  TPodcast m_snapshot;
  TEpisodeModel* m_model = nullptr;
  TFileSelector m_mediaSelector;
  TFileSelector m_pictureSelector;
  bool m_mainChangePending = false;
  int m_loadingDepth = 0;
  int m_currentItemId = -1;
  // What the description and date editors showed right after the last load.
  QString m_loadedDescription;
  QDateTime m_loadedDate;
};

// The editor window of the document, without a parent; the workspace is not used.
TPodcastView* CreatePodcastView(QObject* workspace, TDocument& document);

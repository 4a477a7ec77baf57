// TPodcastDoc: the podcast document (kind "Podcast", ".pdc" files): the framework's document holding
// a TPodcast. Its editor window registers itself with its snapshot, which a save refreshes while the
// window lives. Main thread only.
#pragma once

#include "platform/ambrel/TDocument.h"
#include "source/podcast/TPodcast.h"

#include <QPointer>

#include <functional>

class TActionRegistry;
class TFileNameList;

class TPodcastDoc : public TDocument, public TPodcast
{
  Q_OBJECT

public:
  // The identification of ".pdc" files.
  static char const* const kRootName;

  // A document of the podcast factory without a file, untitled.
  TPodcastDoc();
  // For the file; with template mode 1 or 2 file-less, untitled (1) or titled after the file (2).
  TPodcastDoc(TFileName const& name, int templateMode);
  // A copy under a new id, its items with new guids.
  TPodcastDoc(TPodcastDoc const& other);
  ~TPodcastDoc() override;

  // The editor window and its snapshot; the window going drops both.
  void SetEditorWindow(QObject* window, TPodcast* snapshot);
  QObject* GetEditorWindow() const { return m_window.data(); }
  TPodcast* GetSnapshot() const { return m_window ? m_snapshot : nullptr; }

  TPodcastDoc* CreateCopy() const;
  // The copy with an editor window of its own (when one could be made).
  TPodcastDoc* CreateCopyWithView(QObject* parent) const;
  TDocument* CreateTemplate(QWidget* parent, QString* name, bool* made) const override;

  // Writes the ".pdc" file; false, the user told why, when it could not be written.
  bool SaveToFile(TFileName const& name);
  bool SaveToFile(QObject* parent, TFileFormat* format, TFileName& name, TSaveMode& mode,
                  QString const& writingOptions) override;
  // Under its own name the podcast writes its file and counts as unchanged; an untitled one asks for a
  // name as every document does. 0 when saved, 2 when not.
  int SaveDocument(QObject* parent, int exitContext) override;

  // The document's file and every file it refers to; with check, each must lie in the document's
  // folder or below (false at the first that does not, with warn after telling the user).
  bool GetBackupFileList(TFileNameList& list, bool check, bool warn) const;

  // The document's action maps on the workspace's registry (defined with the views).
  void RegisterActionMaps(TActionRegistry& registry);
  void UnregisterActionMaps(TActionRegistry& registry);
  // The main window installs how an active podcast reaches its registry: the framework's
  // ConnectActions and DisconnectActions then register and remove the maps once each.
  struct TActionHooks
  {
    std::function<void(TPodcastDoc&)> connect;
    std::function<void(TPodcastDoc&)> disconnect;
  };
  static void SetActionHooks(TActionHooks hooks);
  void ConnectActions() override;
  void DisconnectActions(QObject* firstView) override;

signals:
  void SignalSelectionChange();
  void SignalUpdatedChangeStatus();

private:
  void RelayChangedStatus();

  QPointer<QObject> m_window;
  TPodcast* m_snapshot = nullptr;
  bool m_actionsConnected = false;
};

// The podcast of a ".pdc" file, or null: silently for a file of another kind, after telling the
// user for a damaged or unreadable one. With template mode 1 or 2 every date becomes now.
TPodcastDoc* ReadPodcastFile(TFileName const& name, int templateMode);

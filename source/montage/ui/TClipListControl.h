// TClipListControl: the Clip List tool window. It shows the clip list model of the focused montage
// in a table below its menu bar and command bar (registry "ClipListControlRegistry"): selecting rows
// selects clips, the current row becomes the montage's focused clip, the
// focused clip's row is kept in view, and Play plays the current clip. The window installs what the
// headless model asks of it (its view, the play symbol, the transport). Main thread only.
#pragma once

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TTableView.h"
#include "platform/ambrel/TToolPanel.h"

#include <QItemSelection>
#include <QPointer>

#include <functional>

class QGridLayout;
class QMenuBar;
class QToolBar;
class TClip;
class TDocument;
class TMontage;

class TClipListControl : public TToolPanel
{
  Q_OBJECT

public:
  // The track area's answers until the montage window has one (each may be empty: nothing happens).
  struct TTrackAreaHooks
  {
    std::function<void(TMontage& montage, TClip& clip)> zoomToClip;
    std::function<void(TMontage& montage, TClip& clip)> revealClip;
    std::function<void(TMontage& montage, TClip& clip)> showClip;
  };
  static TTrackAreaHooks& TrackAreaHooks();

  static constexpr char const* kRegistryName = "ClipListControlRegistry";
  // The keys the table keeps from the window's shortcuts.
  static constexpr int kShortcutFlags = 927;
  // Closable, movable and floatable, and the framework's bits 2 and 64.
  static constexpr int kDockFeatures = 91;

  explicit TClipListControl(QWidget* parent = nullptr);
  ~TClipListControl() override;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Stacked: the menu bar, the command bar and the table each on a row; else the two bars share
  // the first row and the table spans both columns below them.
  void ArrangeBars(bool stacked) override;

  TTableView* GetTable() const { return m_table; }
  QToolBar* GetCommandBar() const { return m_commandBar; }
  TActionRegistry& GetActionRegistry() { return m_registry; }
  TMontage* GetShownMontage() const;
  // The clip of the index when the shown montage holds it, else null.
  TClip* ClipOfIndex(QModelIndex const& index) const;

public slots:
  void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* document);
  void _CurrentChanged(QModelIndex const& current, QModelIndex const& previous);
  void _OnUpdatedSelectionModel(QItemSelection const& selected, QItemSelection const& deselected);
  // The global Play command: the current clip's id as the answer; plays it, or stops when it plays.
  QString _Play(QString const& hint);

protected:
  // Shown again, the columns fit the rows they hold now.
  void showEvent(QShowEvent* event) override;

private slots:
  void _EnsureVisibleSelection();
  void _RowHeaderClicked(int section);
  void _HeaderDoubleClicked(int section);
  void _ActCustomizeClipListMenu();

private:
  void Disconnect(TMontage& montage);

  TActionRegistry m_registry;
  QGridLayout* m_grid;
  QMenuBar* m_menuBar = nullptr;
  QToolBar* m_commandBar = nullptr;
  TTableView* m_table;
  TTableViewMememtoMap m_topIndexMemory;
  QPointer<TDocument> m_shown;
};

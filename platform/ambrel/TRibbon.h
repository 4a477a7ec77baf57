// TRibbon: the framework's ribbon: a tab bar over a stack of sections, each section a row of panels
// of tool buttons. Several sections may share a tab title (a group); the tab bar shows one tab per
// shown section. It has a main button, a quick-access bar (the command bar) and a menu that places
// the bars. TRibbonSection and TRibbonPanel are its parts. Main thread.
#pragma once

#include "core/runtime/TEventSubscriber.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class TBackstageView;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TRibbon;
class TTaggedInputStream;
class TTaggedOutputStream;

// A ribbon button whose arrow opens the saved presets of its action, listed by the preset-menu
// provider afresh whenever the button shows, the pointer enters it or the menu opens. Without a preset
// the arrow is greyed and opens nothing.
class TPresetMenuButton : public QToolButton
{
  Q_OBJECT

public:
  TPresetMenuButton(QByteArray const& actionName, QWidget* parent);
  // Asks the provider for the presets again; the arrow follows.
  void Refill();

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QRect ArrowRect() const;

  QByteArray m_actionName;
  QMenu* m_presets;
  bool m_hasPresets = false;
};

class TRibbonPanel : public QWidget
{
  Q_OBJECT

public:
  // Layout 3 places the buttons in a grid of two rows; the others in one row.
  TRibbonPanel(QString const& title, int layout, QWidget* parent);
  ~TRibbonPanel() override;

  QString const& GetTitle() const { return m_title; }
  // What the title line shows now (the title unless something stands in for it) and its alignment.
  QString ShownTitle() const;
  void SetShownTitle(QString const& text, Qt::Alignment alignment);
  // A button for the action (null actions are skipped); in a grid at the cell given.
  QToolButton* AddAction(QAction* action, int row = -1, int column = -1);
  QList<QToolButton*> Buttons() const { return m_buttons; }
  // The button of the action: icon size 0 small, 1 medium, 2 large, and the button's style.
  QToolButton* AddActionKey(QAction* action, int iconSize, Qt::ToolButtonStyle style);
  // The same button with an arrow that opens the action's preset menu (a TPresetMenuButton): a click
  // runs the action, the menu is filled by the preset-menu provider (empty without one).
  QToolButton* AddActionWithPresetMenu(QAction* action, int iconSize, Qt::ToolButtonStyle style);
  // Fills a menu with the presets of the named action; its entries apply them.
  using TPresetMenuProvider = std::function<void(QByteArray const& actionName, QMenu& menu)>;
  static void SetPresetMenuProvider(TPresetMenuProvider provider);
  void AddSeparator();
  void AddWidget(QWidget* widget);
  // A button that opens the menu at once.
  QToolButton* AddMenu(QIcon const& icon, QString const& title, QMenu* menu, Qt::ToolButtonStyle style);
  // The grid cell of the next item (layout 3).
  void PrepareGridInsert(int x, int y) { m_cellX = x, m_cellY = y; }
  // The action's button (as AddActionKey) with the menu (may be null) and a QToolButton popup mode
  // (0 delayed, 1 menu button, 2 instant).
  QToolButton* AddActionKeyWithMenu(QAction* action, int iconSize, Qt::ToolButtonStyle style, QMenu* menu,
                                    int popupMode);
  // A button of its own action made from the icon and text, with the menu (may be null) and popup mode.
  QToolButton* AddAction(QIcon const& icon, QString const& text, Qt::ToolButtonStyle style, QMenu* menu,
                         int popupMode);
  // A check box that shows and toggles the checkable action (its text, checked and enabled states);
  // null for a null action.
  QCheckBox* AddCheckBox(QAction* action);
  // A radio button of the text (and icon, may be null); the panel's radio buttons exclude each other.
  QRadioButton* AddRadioButton(QIcon const& icon, QString const& text);
  // The widget in a row behind its caption (and icon, may be null), the caption aligned by the
  // alignment flags (Qt::Alignment); answers the row, which the panel owns with the widget.
  QWidget* AddWidgetWithCaption(QIcon const& icon, QString const& caption, QWidget* widget, int alignment);

  // A panel that works with allowed visibility shows exactly while it is allowed; its owner allows it
  // instead of showing or hiding it.
  void SetAllowedVisibility(bool allowed);

  // The widths (pixels, ascending) the panel can take; empty: its own size. The panel asks for the
  // widest of them.
  virtual QList<int> CandidateWidths() const { return {}; }
  QSize sizeHint() const override;

private:
  QString m_title;
  int m_layout;
  QLabel* m_titleLabel = nullptr;
  QHBoxLayout* m_row = nullptr;
  QGridLayout* m_grid = nullptr;
  QList<QToolButton*> m_buttons;
  int m_cellX = -1;
  int m_cellY = -1;

  void Place(QWidget* widget);
  // An action's button as AddActionKey makes it, placed in the panel.
  void SetUpActionButton(QToolButton* button, QAction* action, int iconSize, Qt::ToolButtonStyle style);
};

// A notification a ribbon section received as a subscriber, as its SignalGenericEvent hands it on;
// valid during the signal only.
class TGenericEvent
{
public:
  int eventId = 0;
  long value = 0;
  double number = 0;
  void* data = nullptr;
  TEventPublisher* publisher = nullptr;
  int extra = 0;
};

// A section is a notification subscriber: whoever subscribes it to a publisher gets the
// notifications through SignalGenericEvent and unsubscribes it before either goes.
class TRibbonSection : public QWidget, public TEventSubscriber
{
  Q_OBJECT

public:
  TRibbonSection(TRibbon* ribbon, QByteArray const& name, QIcon const& icon, QString const& title,
                 QByteArray const& actionName, int type);
  ~TRibbonSection() override;

  QByteArray const& GetName() const { return m_name; }
  QString const& Title() const { return m_title; }
  QIcon const& GetIcon() const { return m_icon; }
  QByteArray const& GetActionName() const { return m_actionName; }
  // 0 a document's section, 1 a placeholder.
  int GetType() const { return m_type; }
  TRibbonPanel* AddPanel(QString const& title, int layout = 0);
  // A panel made by the caller (a panel of its own kind); the section takes it over.
  TRibbonPanel* AddPanel(TRibbonPanel* panel);
  QList<TRibbonPanel*> Panels() const { return m_panels; }
  // Whether the section has its tab; the ribbon rebuilds its tabs on a change.
  void SetShown(bool shown);
  bool IsShown() const { return m_shown; }
  // The ribbon calls it when the section becomes current, so that what it shows is up to date.
  virtual void RefreshContent() {}
  // Lays the panels out anew after some were shown or hidden, and lets the band fit the new width.
  void ResetLayoutFully();

  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

signals:
  // The section became the current one (after RefreshContent).
  void SignalActivated();
  void SignalGenericEvent(TGenericEvent* event, TRibbonSection* section);

protected:
  // Panels that offer widths ask again for the room the new width leaves them.
  void resizeEvent(QResizeEvent* event) override;

private:
  TRibbon* m_ribbon;
  QByteArray m_name;
  QIcon m_icon;
  QString m_title;
  QByteArray m_actionName;
  int m_type;
  bool m_shown = true;
  QHBoxLayout* m_panelsLayout = nullptr;
  QList<TRibbonPanel*> m_panels;
};

// The command bar.
class TQuickAccessBar : public QToolBar
{
  Q_OBJECT

public:
  explicit TQuickAccessBar(QWidget* parent);
  ~TQuickAccessBar() override;
  QAction* GetCustomizeAction() const { return m_customize; }
  // Adds the action under the name, after a separator when asked.
  void SetAction(QByteArray const& name, QAction* action, bool separatorBefore);
  QAction* FindAction(QByteArray const& name) const;

private:
  QAction* m_customize = nullptr;
};

// The band under the tabs: the current section at its size hint, scrolled sideways with an arrow at
// each end when it is wider than the band. Its height is the tallest section's, so it keeps its
// height when the tab changes.
class TRibbonBand : public QWidget
{
  Q_OBJECT

public:
  TRibbonBand(QStackedWidget* stack, QWidget* parent);
  ~TRibbonBand() override;

  // Scrolls so that the panel lies whole inside the band (as far as the band allows).
  void EnsurePanelVisible(QWidget const* panel);
  QToolButton* LeftArrow() const { return m_left; }
  QToolButton* RightArrow() const { return m_right; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public slots:
  void _ScrollLeft();
  void _ScrollRight();

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QStackedWidget* m_stack;
  QWidget* m_viewport;
  QToolButton* m_left;
  QToolButton* m_right;
  int m_offset = 0;
  // The width between the arrows.
  int m_room = 0;
  bool m_relayoutPosted = false;

  int BandHeight() const;
  int ContentWidth() const;
  void PostRelayout();
  void Relayout();
};

class TRibbon : public QWidget
{
  Q_OBJECT

public:
  explicit TRibbon(QWidget* parent);
  ~TRibbon() override;

  TRibbonSection* AddSection(QByteArray const& name, QIcon const& icon, QString const& title,
                             QByteArray const& actionName, int type);
  // A section made by the caller (a section of its own kind, made for this ribbon); the ribbon takes
  // it over.
  TRibbonSection* AddSection(TRibbonSection* section);
  TRibbonSection* SectionAt(int index) const { return m_sections.value(index); }
  int IndexOfSection(TRibbonSection* section) const { return m_sections.indexOf(section); }
  int CurrentSectionIndex() const { return m_current; }
  TRibbonSection* CurrentSection() const { return SectionAt(m_current); }
  // Makes the section current (shown sections only, unless forced).
  bool SetCurrentSection(int index, bool force);
  // The first shown section with the title becomes current.
  bool ActivateNamedSection(QString const& title, bool userAction);
  // A current section that is not shown gives way to the first shown one.
  void EnsureValidActiveSection();
  QTabBar* GetTabBar() const { return m_tabs; }
  // The height of the row of the File button and the tabs, from the ribbon's top.
  int TabRowHeight() const;

  bool IsMinimized() const { return m_minimized; }
  void SetMinimized(bool minimized);
  // Tabs of sections without commands for the document in front are hidden (a flag until the ribbon
  // hides them itself).
  bool AutoHideTabs() const { return m_autoHideTabs; }
  void SetAutoHideTabs(bool on) { m_autoHideTabs = on; }
  void SetSkipLayout(bool skip);

  QToolButton* AddMainButton(QIcon const& icon, QString const& text);
  QToolButton* GetMainButton() const { return m_mainButton; }
  // The main button shows and hides the backstage view (null: the button does nothing); a click on a
  // tab hides it, the tab's section is in front.
  void SetShowBackstageViewAction(TBackstageView* view);
  TQuickAccessBar* GetQuickAccessBar() const { return m_quickAccessBar; }
  void ShowQuickAccessBar() { m_quickAccessBar->show(); }
  // 0 top right, 2 top left, 1 bottom left.
  int QuickAccessBarPosition() const { return m_quickAccessBarPos; }
  // The logo at the band's right end, margin pixels from its edges; hidden unless shown and not null,
  // and with the band while the ribbon is minimised.
  void SetLogoPixmap(QPixmap const& pixmap, int margin, bool show);
  // The menu of the bars' positions, filled by AddBarPositionMenuItems.
  QMenu* CreateBarPositionMenu(QWidget* parent);
  // Where the backstage view's top lies.
  virtual int BackstageViewTopPos() const;
  // Called whenever a section's shown state changed.
  void SectionsChanged();

  // The ribbon's stored state as a stream: the framework's part (minimised, command bar position)
  // and what sections wrote. Nothing stored, or damaged bytes, give an empty stream: every read
  // yields its default.
  std::unique_ptr<TTaggedInputStream> CreateConfigInputStream() const;
  static std::unique_ptr<TTaggedInputStream> CreateConfigInputStream(QByteArray const& bytes);
  // Takes the framework's part from the stream; values out of range keep the current state.
  void RestoreConfig(TTaggedInputStream& stream);
  // Sections keep what they need across sessions; writers run in the order they were added.
  using TConfigWriter = std::function<void(TTaggedOutputStream&)>;
  void RegisterWriteStateTask(TConfigWriter writer);
  // The state as CreateConfigInputStream reads it back; empty when it cannot be written.
  QByteArray SaveConfig() const;
  // Keeps SaveConfig in the application's settings (nothing without an application). The
  // destructor calls it, so the state of the last ribbon closed is the one restored.
  void StoreConfig() const;

public slots:
  void _SetQuickAccessBarPos(int position);

signals:
  void SignalMinimizeChanged(bool minimized);
  void SignalCurrentSectionChanged(int index);

protected:
  virtual void AddBarPositionMenuItems(QMenu* menu) { (void)menu; }
  // Sections added from now on take this index, one after the other; -1 appends them.
  void SetSectionInsertIndex(int index) { m_insertIndex = index; }
  bool SkipsLayout() const { return m_skipLayout; }
  int m_reconfiguring = 0;

private:
  void RebuildTabs();

  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_stack = nullptr;
  TRibbonBand* m_band = nullptr;
  QToolButton* m_mainButton = nullptr;
  QMetaObject::Connection m_backstageConnection;
  QMetaObject::Connection m_backstageTabConnection;
  TQuickAccessBar* m_quickAccessBar = nullptr;
  QList<TRibbonSection*> m_sections;
  QList<int> m_tabSections; // section index of each tab
  int m_current = -1;
  int m_insertIndex = -1;
  int m_quickAccessBarPos = 0;
  bool m_minimized = false;
  bool m_skipLayout = false;
  bool m_rebuilding = false;
  QList<TConfigWriter> m_configWriters;
  QPixmap m_logo;
  QLabel* m_logoLabel = nullptr;
  bool m_logoShown = false;
  bool m_autoHideTabs = false;
};

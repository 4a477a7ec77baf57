// TRenderUiHelper: the render options of one host (the backstage render page or the Render ribbon
// section). The host builds its controls and hands them over; the object fills and follows them,
// keeps a working copy of the choices, stores it into the record of the document kind
// (GetRenderSettings) and starts the render of the active document. Also the output name and folder:
// automatic naming from the source, a region or a clip, and the hint menus of the two fields.
// Main thread only.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/THintSubMenu.h"
#include "source/markers/TMarkerSequence.h"
#include "source/render/RenderSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTimer;
class QWidget;
class TDocument;
class TFileTitleControl;
class TFolderNameControl;
class THintMenu;
class TLineEdit;
class TMenu;
class TPresetBox;

class TRenderUiHelper : public QObject
{
  Q_OBJECT

public:
  // inBackstage: the page's panels are enabled and disabled, the ribbon's shown and hidden.
  explicit TRenderUiHelper(bool inBackstage, QObject* parent = nullptr);
  ~TRenderUiHelper() override;

  void SetInPlaceButton(QRadioButton* button, QAction* action = nullptr);
  void SetUnnamedFileButton(QRadioButton* button);
  void SetNamedFileButton(QRadioButton* button);
  void SetPartControls(QAction* caption, QAction* autoSource, QComboBox* rangeList, QComboBox* regionList,
                       QAction* regionAction);
  void SetOutputPanel(QWidget* panel) { m_outputPanel = panel; }
  void SetOptionsPanel(QWidget* panel) { m_optionsPanel = panel; }
  // other (may be null) is hidden: the automatic name takes its place.
  void SetFileTitleControl(TFileTitleControl* control, QWidget* other);
  void SetFolderControl(TFolderNameControl* control);
  void SetFormatPresetBox(TPresetBox* box);
  void SetStartWidget(QWidget* widget);
  void SetOptionsMenu(TMenu* menu, bool embedded);
  // A second embedded list, shown for montages instead of the first: each kind keeps its entries, so
  // a switch between an audio file and a montage shows the other list instead of rebuilding one.
  void SetMontageOptionsMenu(TMenu* menu);

  // Loads the choices of the document's kind (when forced or the kind changed) and refreshes.
  void ConfigureForDocument(TDocument* doc, bool force);
  void RefreshControls();
  // The working settings become the stored record of the loaded kind.
  void StoreSettings();
  // Stores, checks and starts a render of the active document; true when a job was started.
  bool LaunchRendering();
  // The checks before a render (the warnings are shown); true to go on.
  bool CheckBeforeRender();

  TRenderSettings& GetWorkingSettings() { return m_settings; }

  // What the refresh timer runs each second while the Start control is shown.
  void RefreshTick();
  void UpdateAutoTitle();
  void UpdateDefaultFolder();

  // The hint sub-menus of the two fields as their menus offer them; the folder one is empty without
  // an active audio document. tempFolders: the application's temporary folders, in order.
  QList<THintSubMenu> GetNameHintSubMenus() const;
  QList<THintSubMenu> GetFolderHintSubMenus(QStringList const& tempFolders) const;

  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  void _SetupTimer();
  void _UpdateOptionsMenu();
  void _AutoTitle(bool on);
  void _NameAsSource();
  void _NameAsRegion();
  void _NameAsClipName();

private:
  void FillRangeList();
  void RangeChanged();
  void UpdateRegionList();
  void RegionChanged();
  void UpdateResultChoice();
  void UpdateOutputPanels();
  void SetResult(bool inPlace, bool named);
  // The result a checked button of the three stands for.
  void ConnectResultButton(QRadioButton* button, bool inPlace, bool named);
  void ShowPanel(QWidget* panel, bool show, bool enableInPage);
  void UpdateFormatBox();
  bool RegionListEnabled() const;
  int CurrentRegionType() const;
  // Writes the title control as the program (the user's edit is not counted).
  void ShowTitle(QString const& title);
  void SetChosenTitle(QString const& title);
  bool NameFromRegion(TMarkerSequence const& markers, TFrameRange bounds);
  void PrepareHints(THintMenu* menu, ShAbstractContextData* context, bool folder, QObject** target);
  // Return (and in the page Enter) starts the render; the field's hint menu offers the name or folder
  // hints.
  void ConnectField(TLineEdit* control, bool folder);
  void ApplyOpenResultRule(bool on);
  void ApplyCopyMarkersRule(bool on);

  bool const m_inBackstage;
  QPointer<QAbstractButton> m_modeButtons[2];
  QPointer<QRadioButton> m_inPlace;
  QPointer<QAction> m_inPlaceAction;
  QPointer<QRadioButton> m_unnamed;
  QPointer<QRadioButton> m_named;
  QPointer<QAction> m_caption;
  QPointer<QComboBox> m_rangeList;
  QPointer<QComboBox> m_regionList;
  QPointer<QAction> m_regionAction;
  QVector<TMarkerRegion> m_regions;
  QPointer<TFileTitleControl> m_title;
  QPointer<QLineEdit> m_notice;
  QPointer<TFolderNameControl> m_folder;
  QPointer<TPresetBox> m_formatBox;
  QPointer<QWidget> m_start;
  QPointer<QWidget> m_outputPanel;
  QPointer<QWidget> m_optionsPanel;
  QPointer<TMenu> m_optionsMenu;
  QPointer<TMenu> m_montageMenu;
  bool m_menuEmbedded = false;
  // What an embedded list was last built for: its entries are only checked again while that holds.
  struct TBuiltList
  {
    int shape = -1;
    int count = 0;
    std::vector<std::pair<QPointer<QAction>, bool*>> entries;
    QPointer<QAction> exclude;
  };
  TBuiltList m_built[2];
  // Sets the entries of a list built for shape from the settings; false when it must be rebuilt.
  bool RecheckBuiltList(TMenu const& menu, TBuiltList const& built, int shape);
  // The list's first two entries, "Bypass Master Section" and "Exclude Master Section Bypassed
  // Plug-ins" (which the first one greys while it is on); built: where an embedded list records them.
  void AddBypassOptions(TMenu& list, TBuiltList* built);
  // While above 0 the options list is not rebuilt; pending: it is due when the hold ends.
  int m_menuHold = 0;
  bool m_menuPending = false;
  TRenderSettings m_settings;
  int m_loadedKind = 0;
  int m_nameUpdate = 0;
  bool m_nameChosen = false;
  QTimer* m_timer = nullptr;
};

// A render of the document is running: the user confirms a new one (message option "RenderAgain").
// True to go on; true without a running render.
bool ConfirmRenderAgain(TDocument const& document);
// 1 to stop: the Master Section holds the own de-buzzing plug-in in its automatic mode and the user
// cancelled the warning; 0 to go on.
int ConfirmAutoModeNoiseReduction();

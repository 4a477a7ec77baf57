// TRibbonControl: the program's ribbon on the framework ribbon: seven section groups (View, Edit,
// Insert, Process, Fade, Envelope, Render), sections entered under integer keys 2 to 23, a disabled
// placeholder per group shown when no section of the group fits the active document, and the return
// to the section that was current when a document kind was last active. Sections are built by their
// owners' builders, each with a group function that shows its section for the documents it serves.
// Main thread.
#pragma once

#include "platform/ambrel/TAbstractContextData.h"
#include "platform/ambrel/TRibbon.h"

#include <QMap>
#include <QPointer>
#include <QSet>

#include <cstdint>
#include <functional>
#include <memory>

class QActionGroup;
class QCheckBox;
class TActionRegistry;
class TClip;
class THintMenu;
class TLineEdit;

class TRibbonControl : public TRibbon
{
  Q_OBJECT

public:
  // Shows the section for the documents it serves, hides it otherwise; answers whether it showed it.
  using TGroupFunction = std::function<bool(QObject* document)>;
  // Builds one section into the ribbon (AddSectionByKey, EnterSection, panels).
  using TSectionBuilder = std::function<void(TRibbonControl& ribbon)>;
  // The builders of the program's sections, by key; each registers once, before the ribbon is made.
  // A null builder takes the key's away.
  static void RegisterSectionBuilder(int key, TSectionBuilder builder);

  // The text-variable context of the ribbon's hint menus, made by the application: for the active
  // audio document, or for none. Without a factory the ribbon has no variables (null).
  using TVariableSetFactory = std::function<ShAbstractContextData(bool activeDocument)>;
  static void SetVariableSetFactory(TVariableSetFactory factory);

  // What the montage side keeps for the envelope and fade sections, made by the application for each
  // ribbon with the ribbon as its owner, and deleted before anything else of the ribbon.
  class TEnvelopeState
  {
  public:
    virtual ~TEnvelopeState();
    // The montage side's work behind the ribbon's members of the same names; nothing by default.
    virtual void ActiveClipChange() {}
    virtual void ReleaseMontageEnvelopeSection(QObject* document) { (void)document; }
    virtual void OnMontageEnvelopeEvent(TGenericEvent& event, TRibbonSection* section)
    {
      (void)event;
      (void)section;
    }
    virtual void SetupMontageFadePanels(TRibbonSection* section) { (void)section; }
    virtual void ReleaseMontageFadeSection(QObject* document) { (void)document; }
    virtual void EnableMontageFadePanels() {}
  };
  using TEnvelopeStateFactory = std::function<std::unique_ptr<TEnvelopeState>(TRibbonControl* owner)>;
  static void SetEnvelopeStateFactory(TEnvelopeStateFactory factory);

  // The document's kind (its EDocType) and the name of a kind ("Wave", "AudioMontage", ...).
  using TKindOf = std::function<int(QObject* document)>;

  // The registry (may be null) holds the actions the panels place by name.
  TRibbonControl(QWidget* editArea, QWidget* mainWindow, TKindOf kindOf, TActionRegistry* registry = nullptr);
  TActionRegistry* GetActionRegistry() const { return m_registry; }
  // The registry's action of the name (made from its seed when missing); null when it has none.
  QAction* FindAction(QByteArray const& name) const;
  ~TRibbonControl() override;

  TEnvelopeState* GetEnvelopeRibbonState() const { return m_envelopeRibbonState.get(); }
  ShAbstractContextData const& GetVariables() const { return m_variables; }
  // A new variable set for the active audio document; the old one lives on while others hold it.
  void RenewVariableSet();
  // The hint menu of a ribbon line edit asks the ribbon for its variables and action target.
  void ConnectHintMenu(THintMenu* menu);

  TRibbonSection* AddSectionByKey(QByteArray const& name, int group, int type);
  // The EDocType of a document object; 0 for null or an object of no known kind.
  static int DocTypeOf(QObject* document);
  // Enters the section under its key, hidden, with its group function.
  void EnterSection(int key, TRibbonSection* section, TGroupFunction groupFunction);
  // The section of the key; a group not built yet is built first.
  TRibbonSection* SectionOfKey(int key) const;
  int KeyOfSection(TRibbonSection* section) const;
  static int GroupOfKey(int key);
  static bool IsPlaceholderKey(int key);
  static QByteArray KindName(int docType);

  void ConfigureForDocument(QObject* document);
  bool ConfigureSectionGroup(QObject* document, int group);
  void ConfigureGroupOfSection(TRibbonSection* section, QObject* document);
  // False, nothing changed, while the ribbon is locked and force is off.
  bool ActivateSectionByKey(int key, bool force, bool forceFlag);
  // While locked the ribbon keeps its current section unless a change is forced.
  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }
  bool ShowNamedSection(int group, bool userAction);
  QString GetSectionTitle(int key) const;
  QIcon GetSectionIcon(int key) const;
  // The same for a key with a group; an empty title and icon for any other key.
  QString SectionTitle(int key) const;
  QIcon SectionIcon(int key) const;
  // The document is no longer the one the ribbon follows: the montage sections let it go.
  void DetachFromDocument(QObject* document);

  void ShowEnvelopeSectionFirstPart(bool force);
  void ShowEnvelopeSectionSecondPart(bool force);
  bool IsFirstEnvelopePartChecked() const;
  bool IsSecondEnvelopePartChecked() const;
  void SetEnvelopePartActions(QAction* fadeIn, QAction* fadeOut);

  // ---- montage envelope (key 21) and fade (key 19) sections; the envelope state does the work ----
  // The envelope section stops taking the montage's notifications (a document of another kind: nothing).
  void ReleaseMontageEnvelopeSection(QObject* document);
  // The envelope section's notifications (its SignalGenericEvent).
  void OnMontageEnvelopeEvent(TGenericEvent* event, TRibbonSection* section);
  // The fade section's panels, built into the section.
  void SetupMontageFadePanels(TRibbonSection* section);
  void ReleaseMontageFadeSection(QObject* document);
  // The fade panels are usable exactly while the active montage has a focused clip.
  void EnableMontageFadePanels();

  // ---- marker names ----
  // The Markers panel of the section of the key (titled "Markers"): the marker-name field, the
  // closing-name check box, the end-marker-name field and the four insert-marker buttons. The fields'
  // texts come from the stored state's group of the section name and are written back there.
  TRibbonPanel* CreateMarkersPanel(TRibbonSection* section);
  void CreateMarkerNameButtons(TRibbonPanel* panel, QByteArray const& sectionName);
  void AddInsertMarkerActions(TRibbonPanel* panel);
  // The name of a new marker of the type: the end-marker-name field's text for the closing types
  // while the check box is on, else the marker-name field's; empty before the panel exists.
  QString GetNextMarkerName(int markerType);
  // The closing name of a new region: the end field's while the check box is on, else as above.
  QString GetNextEndMarkerName(int markerType);

  // The transport bar's position (the edit area's): read, and re-placed from the menu.
  void SetTransportBarPositionHandlers(std::function<int()> get, std::function<void(int)> set);
  int BackstageViewTopPos() const override;
  void SetTransportBarHeight(std::function<int()> height) { m_transportBarHeight = std::move(height); }

protected:
  void AddBarPositionMenuItems(QMenu* menu) override;

public slots:
  // The user started editing a part of a clip's envelope (0 fade-in, 1 fade-out, 2 another part;
  // only the part counts): while the fade or envelope section is current, the section and fade
  // direction of that part come forward.
  void _EditEnvelope(TClip* clip, int function, int subFunction, int part, int64_t pointOffset);
  // The focused clip of the active montage changed: the envelope section follows it.
  void _ActiveClipChange();

private slots:
  void _InitHintMenu(TLineEdit* le, THintMenu* menu, ShAbstractContextData* ppContextData,
                     QObject** ppActionTarget);

private:
  // The placeholder of the group (0 to 6), then the sections its builders make.
  void CreateSectionGroup(int group);
  void CreatePlaceholderSection(int key);
  // The sections of the group's builders, once, placed after the group's placeholder.
  void BuildGroupSections(int group);
  void BuildAllGroupSections();

  QString ResolveMarkerName(QString const& text);

  QWidget* m_editArea;
  // Children of the Markers panel: they live as long as the ribbon.
  TLineEdit* m_markerName = nullptr;
  TLineEdit* m_endMarkerName = nullptr;
  QCheckBox* m_endNameCheck = nullptr;
  ShAbstractContextData m_variables;
  std::unique_ptr<TEnvelopeState> m_envelopeRibbonState;
  TTaggedInputStream* m_configStream = nullptr;
  // The groups whose builders ran; the others show only their placeholder until a document comes.
  bool m_groupBuilt[7] = {};
  TActionRegistry* m_registry;
  TKindOf m_kindOf;
  int m_currentDocType = 0;
  bool m_locked = false;
  QMap<int, TRibbonSection*> m_sections;
  QMap<int, TGroupFunction> m_groupFunctions;
  QMap<QByteArray, int> m_defaultSectionOfDocType;
  QMap<QByteArray, int> m_lastSectionOfDocType;
  QAction* m_editFadeInAction = nullptr;
  QAction* m_editFadeOutAction = nullptr;
  std::function<int()> m_getTransportBarPosition;
  std::function<void(int)> m_setTransportBarPosition;
  std::function<int()> m_transportBarHeight;
};

// Titles a ribbon panel with the tooltip of the button under the mouse, and gives the panel its own
// title back when the mouse leaves. Never consumes an event.
class TTipEvenFilter : public QObject
{
  Q_OBJECT

public:
  explicit TTipEvenFilter(TRibbonPanel* panel);
  ~TTipEvenFilter() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<TRibbonPanel> m_panel;
  QString m_title;
};

/*
 * Runs a ribbon whose seven groups of sections follow the kind of the active document. Builders
 * and factories go into static stores first; the constructor then makes a placeholder per group,
 * builds three groups at once and leaves the other four until a document or a key lookup needs
 * them. ConfigureForDocument is the hub: it runs the group functions, kept in a map keyed like the
 * map of sections, lets a placeholder stand where no section was shown, and picks the section to
 * bring forward. Envelope and fade work passes to a state object that may be absent. The marker
 * fields load their texts while the constructor holds the stored configuration open.
 */
#include "platform/ambrel/TRibbonControl.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TWarnOnDelay.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/THintMenu.h"
#include "platform/ambrel/TLineEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <memory>

namespace
{
// The montage's fade and envelope sections.
int const kFadeSectionKey = 19;
int const kEnvelopeSectionKey = 21;

struct TGroup
{
  char const* title;
  char const* icon;
  char const* action;
  // Key of the group's placeholder section, the lowest key kKeyGroups gives the group: 5 for Edit,
  // whose keys run from 5 to 12.
  int placeholder;
};

// A row's position is the group number that kKeyGroups, m_groupBuilt and the loops up to 7 rely
// on, so rows cannot be reordered alone. Titles are stored untranslated; GroupTitle translates
// them at each call.
TGroup const kGroups[7] = {
    {QT_TRANSLATE_NOOP("TRibbonControl", "View"), "tab_view 16", "ActActivateRibbonView", 2},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Edit"), "tab_edit 16", "ActActivateRibbonEdit", 5},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Insert"), "tab_insert 16", "ActActivateRibbonInsert", 13},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Process"), "process 16", "ActActivateRibbonProcess", 15},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Fade"), "tab_fade 16", "ActActivateRibbonFade", 18},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Envelope"), "tab_envelope 16", "ActActivateRibbonEnvelope", 20},
    {QT_TRANSLATE_NOOP("TRibbonControl", "Render"), "render 16", "ActActivateRibbonRender", 22},
};

// The group of each key 2 to 23.
int const kKeyGroups[22] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6};

struct TKindName
{
  int type;
  char const* name;
  int defaultKey;
};

// KindName compares types for equality, not as a mask, so a combined value such as 3 has no name.
// The default keys 6 to 12 all lie in the Edit group.
TKindName const kKinds[] = {
    {1, "Wave", 6},      {2, "AudioMontage", 7}, {4, "Batch", 8},           {16, "BasicAudioCd", 9},
    {8, "DvdAudio", 10}, {32, "Podcast", 11},    {0x20000000, "Script", 12}};

// The static inside the function comes to life at the first call, so a registration made during
// static initialisation of another source finds the map ready whatever the order. The two factory
// accessors below work the same way.
QMap<int, TRibbonControl::TSectionBuilder>& Builders()
{
  static QMap<int, TRibbonControl::TSectionBuilder> builders;
  return builders;
}

TRibbonControl::TVariableSetFactory& VariableSetFactory()
{
  static TRibbonControl::TVariableSetFactory factory;
  return factory;
}

TRibbonControl::TEnvelopeStateFactory& EnvelopeStateFactory()
{
  static TRibbonControl::TEnvelopeStateFactory factory;
  return factory;
}

// The closing marker types (CD track, loop, exclusion, region, error and correction ends), by type bit.
uint32_t const kEndMarkerTypes = 0x15288;

// A stored or set name is one line: what follows a line break is dropped.
QString FirstLine(QString const& text)
{
  // The class matches carriage return, line feed and the Unicode line and paragraph separators.
  // "Verse\nA" gives "Verse", and a text that starts with a break gives an empty name.
  int const end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n\x2028\x2029]")));
  return end < 0 ? text : text.left(end);
}

QString GroupTitle(int group)
{
  return group >= 0 && group < 7 ? QCoreApplication::translate("TRibbonControl", kGroups[group].title)
                                 : QString();
}

QIcon GroupIcon(int group)
{
  if (group < 0 || group >= 7)
    return QIcon();
  // A disabled group shows its picture faintly rather than in the style's grey.
  QPixmap const pixmap = Pixmap(QLatin1String(kGroups[group].icon));
  QIcon icon;
  // Without a picture the icon stays empty, and no faded copy is made from a null pixmap.
  if (pixmap.isNull())
    return icon;
  icon.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
  icon.addPixmap(RecreateWithNewOpacity(pixmap, 0.1), QIcon::Disabled, QIcon::Off);
  return icon;
}
} // namespace

// Registering again under the same key replaces the earlier builder. BuildGroupSections runs
// builders for keys 2 to 23 that are not placeholder keys, so one registered under 5 or 40 has no
// effect. A builder added after its group was built is not run either, since each group is built
// once.
void TRibbonControl::RegisterSectionBuilder(int key, TSectionBuilder builder)
{
  if (builder)
    Builders().insert(key, std::move(builder));
  else
    Builders().remove(key);
}

void TRibbonControl::SetVariableSetFactory(TVariableSetFactory factory)
{
  VariableSetFactory() = std::move(factory);
}

void TRibbonControl::SetEnvelopeStateFactory(TEnvelopeStateFactory factory)
{
  EnvelopeStateFactory() = std::move(factory);
}

TRibbonControl::TEnvelopeState::~TEnvelopeState() = default;

int TRibbonControl::GroupOfKey(int key)
{
  // Key 16 reads entry 14 and gives group 3, Process. Keys 1 and 24 fall outside the table and
  // give -1, which callers either test for or raise to 0.
  return key >= 2 && key <= 23 ? kKeyGroups[key - 2] : -1;
}

bool TRibbonControl::IsPlaceholderKey(int key)
{
  for (TGroup const& group : kGroups)
    if (group.placeholder == key)
      return true;
  return false;
}

QByteArray TRibbonControl::KindName(int docType)
{
  for (TKindName const& kind : kKinds)
    if (kind.type == docType)
      return kind.name;
  return QByteArray();
}

// An empty kindOf falls back to DocTypeOf, so m_kindOf can be called from here on. The envelope
// state is made before the groups because a builder may call SetupMontageFadePanels, which does
// nothing without it. Layout is skipped until all groups stand.
TRibbonControl::TRibbonControl(QWidget* editArea, QWidget*, TKindOf kindOf, TActionRegistry* registry)
    : TRibbon(editArea), m_editArea(editArea), m_registry(registry),
      m_kindOf(kindOf ? std::move(kindOf) : TKindOf(&DocTypeOf))
{
  setObjectName("TRibbonControl");
  if (VariableSetFactory())
    m_variables = VariableSetFactory()(false);
  SetSkipLayout(true);
  if (EnvelopeStateFactory())
    m_envelopeRibbonState = EnvelopeStateFactory()(this);
  QToolButton* main = AddMainButton(LazyFileIcon(QStringLiteral(":/icons/Varnelo 16.png")),
                                    QCoreApplication::translate("TRibbonControl", "FILE"));
  main->defaultAction()->setProperty("_ambrel_RelatedActionForShortcut",
                                     QByteArray("ActToggleBackstageView"));
  std::unique_ptr<TTaggedInputStream> const config = CreateConfigInputStream();
  RestoreConfig(*config);
  // Lent to the builders for the time of the loop: CreateMarkerNameButtons reads the stored names
  // through it. The stream dies with the constructor, so the pointer is cleared right after the
  // loop, and a Markers panel built later starts with empty fields.
  m_configStream = config.get();
  for (int group = 0; group < 7; ++group)
    CreateSectionGroup(group);
  m_configStream = nullptr;
  for (TKindName const& kind : kKinds)
    m_defaultSectionOfDocType.insert(kind.name, kind.defaultKey);
  SetSkipLayout(false);
  // With no document the kind stays 0, so this call counts as no change of kind: it sets the
  // placeholders and makes sure a valid section is active.
  ConfigureForDocument(nullptr);
}

TRibbonControl::~TRibbonControl()
{
  // Nothing is built while the ribbon goes: what its parts look up of a group never built is absent.
  std::fill(std::begin(m_groupBuilt), std::end(m_groupBuilt), true);
  // Reset by hand because members die in reverse order of declaration: left alone, the state would
  // outlive m_sections and m_groupFunctions, and its destructor could no longer look up a section.
  // During the reset the pointer is already null, so the forwarding methods do nothing if the
  // state calls back.
  m_envelopeRibbonState.reset();
  m_variables.reset();
}

void TRibbonControl::RenewVariableSet()
{
  // Passes true to ask for the active document's variables, where the constructor passes false.
  // Without a factory the set is replaced by a default-constructed one.
  m_variables = VariableSetFactory() ? VariableSetFactory()(true) : ShAbstractContextData();
}

void TRibbonControl::ConnectHintMenu(THintMenu* menu)
{
  // The connection must be direct: the slot answers through the signal's two out pointers, which
  // have to be filled before the emit returns.
  connect(menu, &THintMenu::SignalInitHintMenu, this, &TRibbonControl::_InitHintMenu, Qt::DirectConnection);
}

void TRibbonControl::_InitHintMenu(TLineEdit*, THintMenu*, ShAbstractContextData* ppContextData,
                                   QObject** ppActionTarget)
{
  if (ppActionTarget)
    *ppActionTarget = this;
  // Renewed at each opening, so the menu gets variables for the document active now and not those
  // of an earlier one. Either out pointer may be null and is then left out.
  RenewVariableSet();
  if (ppContextData)
    *ppContextData = m_variables;
}

void TRibbonControl::CreateSectionGroup(int group)
{
  CreatePlaceholderSection(kGroups[group].placeholder);
  // Without a document every group but View and Insert shows its placeholder alone, so the others
  // are built at their first need. View and Insert set the band's height, the Markers panel of
  // Insert holds the stored marker names, and the Envelope section sets the envelope state's preset.
  if (group == 0 || group == 2 || group == 5)
    BuildGroupSections(group);
}

void TRibbonControl::BuildGroupSections(int group)
{
  if (group < 0 || group >= 7 || m_groupBuilt[group])
    return;
  // Set before the builders run, so a builder that asks SectionOfKey for a key of its own group
  // does not start the build again. It gets null for a section not yet entered.
  m_groupBuilt[group] = true;
  // The group's sections follow its placeholder, before the next group's, as if built at once.
  TRibbonSection* const placeholder = m_sections.value(kGroups[group].placeholder);
  // Tabs must keep group order even when a group is built late. Edit, built after construction,
  // goes in at the index of the Insert placeholder (key 13), which puts it right behind its own
  // placeholder. The last group has no successor and uses -1.
  int const next = group + 1 < 7 ? IndexOfSection(m_sections.value(kGroups[group + 1].placeholder)) : -1;
  SetSectionInsertIndex(placeholder && next >= 0 ? next : -1);
  // The earlier setting is put back at the end, not simply switched off, because the constructor
  // builds three groups while it is skipping layout itself.
  bool const skipping = SkipsLayout();
  SetSkipLayout(true);
  // The builders of the group's keys in key order (the View group: the audio file's, then the
  // montage's section).
  for (int key = 2; key <= 23; ++key)
    if (GroupOfKey(key) == group && !IsPlaceholderKey(key) && Builders().contains(key))
      Builders().value(key)(*this);
  SetSectionInsertIndex(-1);
  SetSkipLayout(skipping);
}

void TRibbonControl::BuildAllGroupSections()
{
  for (int group = 0; group < 7; ++group)
    BuildGroupSections(group);
}

// Const for callers, yet the first lookup in an unbuilt group runs that group's builders, hence
// the cast. Placeholder keys skip this, as the constructor makes all seven. The result is null for
// a key under which nothing was entered.
TRibbonSection* TRibbonControl::SectionOfKey(int key) const
{
  int const group = GroupOfKey(key);
  if (group >= 0 && !m_groupBuilt[group] && !IsPlaceholderKey(key))
    const_cast<TRibbonControl*>(this)->BuildGroupSections(group);
  return m_sections.value(key);
}

// The random name keeps the seven placeholders distinct. No group function is entered for a
// placeholder, so its visibility is decided by ConfigureSectionGroup alone.
void TRibbonControl::CreatePlaceholderSection(int key)
{
  int const group = std::max(GroupOfKey(key), 0);
  TRibbonSection* section = AddSectionByKey(QUuid::createUuid().toString().toLatin1(), group, 1);
  m_sections.insert(key, section);
  section->setEnabled(false);
}

// Makes the section but does not enter it in m_sections; the caller follows with EnterSection, or
// the key lookups will not find it. A group outside 0 to 6 gives an empty title, icon and action
// name.
TRibbonSection* TRibbonControl::AddSectionByKey(QByteArray const& name, int group, int type)
{
  QByteArray const action = group >= 0 && group < 7 ? QByteArray(kGroups[group].action) : QByteArray();
  return AddSection(name, GroupIcon(group), GroupTitle(group), action, type);
}

QAction* TRibbonControl::FindAction(QByteArray const& name) const
{
  if (!m_registry)
    return nullptr;
  if (QAction* action = m_registry->GetAction(name))
    return action;
  return m_registry->CreateAction(name);
}

int TRibbonControl::DocTypeOf(QObject* document)
{
  return DocTypeOfDocument(qobject_cast<TDocument*>(document));
}

void TRibbonControl::EnterSection(int key, TRibbonSection* section, TGroupFunction groupFunction)
{
  // Hidden until ConfigureSectionGroup runs the group function. With an empty function nothing
  // there would show the section.
  section->SetShown(false);
  m_sections.insert(key, section);
  m_groupFunctions.insert(key, std::move(groupFunction));
}

int TRibbonControl::KeyOfSection(TRibbonSection* section) const
{
  for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it)
    if (it.value() == section)
      return it.key();
  // 0 stands for "not entered"; it lies outside the 2 to 23 that have a group, and callers use it
  // as "no key".
  return 0;
}

void TRibbonControl::ConfigureForDocument(QObject* document)
{
  // A counter rather than a flag, so a nested call does not end the outer one's reconfiguring
  // state. Every way out must pass the decrement at the end.
  ++m_reconfiguring;
  std::unique_ptr<TBenchMark> bench;
  if (BenchDocActivation().isInfoEnabled())
    bench = std::make_unique<TBenchMark>(BenchDocActivation(), "TRibbonControl::ConfigureForDocument");
  auto mark = [&](char const* text)
  {
    if (bench)
      bench->ShowElapsedTime(text);
  };
  // Key and title are taken before the group functions run, because showing and hiding sections
  // may change which one is current.
  TRibbonSection* current = CurrentSection();
  QString const title = current ? current->Title() : QString();
  int const key = current ? KeyOfSection(current) : 0;
  int const kind = document && m_kindOf ? m_kindOf(document) : 0;
  bool const changed = kind != m_currentDocType;
  if (changed)
  {
    // The outgoing kind remembers its section. Leaving kind 0 stores nothing, as there was no
    // document kind to return to.
    if (m_currentDocType != 0)
      m_lastSectionOfDocType.insert(KindName(m_currentDocType), key);
    m_currentDocType = kind;
  }
  mark("After docType != m_currentDocType");
  // Built before the first group function runs: building enters new group functions, and a
  // function that looked up an unbuilt group would otherwise add to m_groupFunctions while
  // ConfigureSectionGroup walks it.
  if (document)
    BuildAllGroupSections();
  for (int group = 0; group < 7; ++group)
    ConfigureSectionGroup(document, group);
  mark("After ConfigureSectionGroup");
  mark("Before updateCurrentSection");
  if (changed)
  {
    QByteArray const name = KindName(kind);
    // On a change of kind the choices are tried in turn: the kind's last section, a section with
    // the same title as before, the kind's default, then any valid one. Going from Wave on key 16
    // to a first montage stores 16 for Wave; the montage has no entry, so key 0 fails, the title
    // is tried, then default key 7. Back in Wave, key 16 comes first.
    bool done = ActivateSectionByKey(m_lastSectionOfDocType.value(name, 0), false, false);
    mark("After ActivateSectionByKey");
    // A placeholder's title is not carried over: it stood for a group with nothing to offer, so
    // the kind's default is the better choice.
    if (!done && !IsPlaceholderKey(key))
    {
      done = ActivateNamedSection(title, false);
      mark("After ActivateNamedSection");
    }
    if (!done)
    {
      done = ActivateSectionByKey(m_defaultSectionOfDocType.value(name, 0), false, false);
      mark("After ActivateSectionByKey #2");
    }
    if (!done)
      EnsureValidActiveSection();
  }
  else
    EnsureValidActiveSection();
  --m_reconfiguring;
}

bool TRibbonControl::ConfigureSectionGroup(QObject* document, int group)
{
  if (group < 0 || group >= 7)
    return false;
  if (document)
    BuildGroupSections(group);
  bool shown = false;
  // The function call stands left of the || on purpose. The other way round, the first section
  // shown would stop the remaining functions from being called, and their sections would keep the
  // visibility of the previous document.
  for (auto it = m_groupFunctions.cbegin(); it != m_groupFunctions.cend(); ++it)
    if (GroupOfKey(it.key()) == group && it.value())
      shown = it.value()(document) || shown;
  // The placeholder gives way as soon as one section of the group is shown, and also stays hidden
  // while tabs are hidden automatically.
  if (TRibbonSection* placeholder = m_sections.value(kGroups[group].placeholder))
    placeholder->SetShown(!shown && !AutoHideTabs());
  return shown;
}

void TRibbonControl::ConfigureGroupOfSection(TRibbonSection* section, QObject* document)
{
  int const key = KeyOfSection(section);
  // A section that was never entered has key 0 and is ignored.
  if (key != 0)
    ConfigureSectionGroup(document, std::max(GroupOfKey(key), 0));
}

bool TRibbonControl::ActivateSectionByKey(int key, bool force, bool forceFlag)
{
  // Minimizing blocks an unforced change just as the lock does. The test comes before the lookup,
  // so a refused call does not build a group.
  if (!force && (IsMinimized() || m_locked))
    return false;
  TRibbonSection* section = SectionOfKey(key);
  if (!section || IndexOfSection(section) < 0)
    return false;
  return SetCurrentSection(IndexOfSection(section), forceFlag || force);
}

bool TRibbonControl::ShowNamedSection(int group, bool userAction)
{
  return ActivateNamedSection(GroupTitle(group), userAction);
}

// A key without a group is treated as one of the View group, so key 40 yields the View title;
// SectionTitle yields an empty string for it. GetSectionIcon and SectionIcon differ in the same
// way.
QString TRibbonControl::GetSectionTitle(int key) const
{
  return GroupTitle(std::max(GroupOfKey(key), 0));
}

QIcon TRibbonControl::GetSectionIcon(int key) const
{
  return GroupIcon(std::max(GroupOfKey(key), 0));
}

QString TRibbonControl::SectionTitle(int key) const
{
  return GroupOfKey(key) < 0 ? QString() : GroupTitle(GroupOfKey(key));
}

QIcon TRibbonControl::SectionIcon(int key) const
{
  return GroupOfKey(key) < 0 ? QIcon() : GroupIcon(GroupOfKey(key));
}

// The ribbon keeps plain pointers and does not own the actions. Whoever deletes them must first
// set others or null, since the part methods test for null and nothing else.
void TRibbonControl::SetEnvelopePartActions(QAction* fadeIn, QAction* fadeOut)
{
  m_editFadeInAction = fadeIn;
  m_editFadeOutAction = fadeOut;
}

// Brings the fade section (key 19) forward, not the envelope section. The two actions are set even
// if the activation is refused, and each is set explicitly, so they need not belong to an
// exclusive group.
void TRibbonControl::ShowEnvelopeSectionFirstPart(bool force)
{
  ActivateSectionByKey(kFadeSectionKey, force, false);
  if (m_editFadeInAction)
    m_editFadeInAction->setChecked(true);
  if (m_editFadeOutAction)
    m_editFadeOutAction->setChecked(false);
}

void TRibbonControl::ShowEnvelopeSectionSecondPart(bool force)
{
  ActivateSectionByKey(kFadeSectionKey, force, false);
  if (m_editFadeInAction)
    m_editFadeInAction->setChecked(false);
  if (m_editFadeOutAction)
    m_editFadeOutAction->setChecked(true);
}

void TRibbonControl::DetachFromDocument(QObject* document)
{
  ReleaseMontageEnvelopeSection(document);
  ReleaseMontageFadeSection(document);
}

void TRibbonControl::ReleaseMontageEnvelopeSection(QObject* document)
{
  if (m_envelopeRibbonState)
    m_envelopeRibbonState->ReleaseMontageEnvelopeSection(document);
}

void TRibbonControl::OnMontageEnvelopeEvent(TGenericEvent* event, TRibbonSection* section)
{
  // The state takes the event by reference, so a null event has to stop here.
  if (m_envelopeRibbonState && event)
    m_envelopeRibbonState->OnMontageEnvelopeEvent(*event, section);
}

void TRibbonControl::SetupMontageFadePanels(TRibbonSection* section)
{
  if (m_envelopeRibbonState && section)
    m_envelopeRibbonState->SetupMontageFadePanels(section);
}

void TRibbonControl::ReleaseMontageFadeSection(QObject* document)
{
  if (m_envelopeRibbonState)
    m_envelopeRibbonState->ReleaseMontageFadeSection(document);
}

void TRibbonControl::EnableMontageFadePanels()
{
  if (m_envelopeRibbonState)
    m_envelopeRibbonState->EnableMontageFadePanels();
}

void TRibbonControl::_ActiveClipChange()
{
  if (m_envelopeRibbonState)
    m_envelopeRibbonState->ActiveClipChange();
}

void TRibbonControl::_EditEnvelope(TClip*, int, int, int part, int64_t)
{
  TRibbonSection* const current = CurrentSection();
  // A user working in some other section is not pulled away by an envelope edit. Parts 0 and 1
  // lead to the fade section with the matching direction, part 2 to the envelope section, and
  // other values change nothing.
  if (!current || (current != SectionOfKey(kEnvelopeSectionKey) && current != SectionOfKey(kFadeSectionKey)))
    return;
  if (part == 0)
    ShowEnvelopeSectionFirstPart(false);
  else if (part == 1)
    ShowEnvelopeSectionSecondPart(false);
  else if (part == 2)
    ActivateSectionByKey(kEnvelopeSectionKey, false, false);
}

bool TRibbonControl::IsFirstEnvelopePartChecked() const
{
  return m_editFadeInAction && m_editFadeInAction->isChecked();
}

bool TRibbonControl::IsSecondEnvelopePartChecked() const
{
  return m_editFadeOutAction && m_editFadeOutAction->isChecked();
}

void TRibbonControl::SetTransportBarPositionHandlers(std::function<int()> get, std::function<void(int)> set)
{
  m_getTransportBarPosition = std::move(get);
  m_setTransportBarPosition = std::move(set);
}

int TRibbonControl::BackstageViewTopPos() const
{
  int top = TRibbon::BackstageViewTopPos();
  // 2 is the "Top" value of the position menu. The bar then lies above the backstage view too, so
  // with a base of 60 and a bar 30 high the view starts at 90. Without either handler the base
  // value stands.
  if (m_getTransportBarPosition && m_getTransportBarPosition() == 2 && m_transportBarHeight)
    top += m_transportBarHeight();
  return top;
}

void TRibbonControl::AddBarPositionMenuItems(QMenu* menu)
{
  struct TEntry
  {
    char const* text;
    int value;
  };
  // Hides QObject::tr and fixes the translation context, so the texts marked with
  // QT_TRANSLATE_NOOP below are found under the same context.
  auto tr = [](char const* text) { return QCoreApplication::translate("TRibbonControl", text); };
  menu->addSection(tr("Command Bar"));
  // An action group is exclusive by default, so one entry is checked at a time. As a child of the
  // menu it goes with the menu, and its connection with it.
  auto* commandGroup = new QActionGroup(menu);
  for (TEntry const& entry : {TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Top Right"), 0},
                              TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Top Left"), 2},
                              TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Bottom Left"), 1}})
  {
    QAction* action = menu->addAction(tr(entry.text));
    action->setCheckable(true);
    action->setData(entry.value);
    action->setChecked(QuickAccessBarPosition() == entry.value);
    commandGroup->addAction(action);
  }
  connect(commandGroup, &QActionGroup::triggered, m_editArea,
          [this](QAction* action) { _SetQuickAccessBarPos(action->data().toInt()); });
  menu->addSection(tr("Transport Bar"));
  auto* barGroup = new QActionGroup(menu);
  // Without a read handler "Bottom" is shown as checked. A position that is not among the four
  // values leaves every entry unchecked.
  int const position = m_getTransportBarPosition ? m_getTransportBarPosition() : 3;
  for (TEntry const& entry : {TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Top"), 2},
                              TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Middle"), 5},
                              TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Bottom"), 3},
                              TEntry{QT_TRANSLATE_NOOP("TRibbonControl", "Hidden"), -1}})
  {
    QAction* action = menu->addAction(tr(entry.text));
    action->setCheckable(true);
    action->setData(entry.value);
    action->setChecked(position == entry.value);
    barGroup->addAction(action);
  }
  connect(barGroup, &QActionGroup::triggered, m_editArea,
          [this](QAction* action)
          {
            if (m_setTransportBarPosition)
              m_setTransportBarPosition(action->data().toInt());
          });
}

TRibbonPanel* TRibbonControl::CreateMarkersPanel(TRibbonSection* section)
{
  // Two rows: the name fields one over the other beside the box, the insert buttons in pairs.
  TRibbonPanel* const panel = section->AddPanel(QCoreApplication::translate("TRibbonControl", "Markers"), 3);
  // Must come before AddInsertMarkerActions: the tooltip filter made there copies the shown title
  // once and puts that copy back whenever the mouse leaves a button.
  panel->SetShownTitle(panel->GetTitle(), Qt::AlignLeft);
  CreateMarkerNameButtons(panel, section->GetName());
  panel->AddSeparator();
  AddInsertMarkerActions(panel);
  return panel;
}

void TRibbonControl::CreateMarkerNameButtons(TRibbonPanel* panel, QByteArray const& sectionName)
{
  auto tr = [](char const* text) { return QCoreApplication::translate("TRibbonControl", text); };
  QString storedName;
  QString storedEndName;
  // Set during construction alone; at other times both fields start empty. The group is named
  // after the section, which therefore needs the same name in the next session to find its texts
  // again.
  if (m_configStream)
  {
    TTaggedInputStream::TScopedGroup group(*m_configStream, sectionName.constData(), 0);
    if (group.Exists())
    {
      storedName = FirstLine(m_configStream->GetValue(QString(), "mna"));
      storedEndName = FirstLine(m_configStream->GetValue(QString(), "ena"));
    }
  }
  auto makeField = [&](char const* name, QString const& text, char const* placeholder, char const* whatsThis)
  {
    auto* field = new TLineEdit(panel);
    field->setObjectName(name);
    field->setProperty("HintButton", true);
    field->setProperty("EraseButton", true);
    field->setPlaceholderText(tr(placeholder));
    field->setToolTip(tr(placeholder));
    field->setWhatsThis(tr(whatsThis));
    field->setText(text);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ConnectHintMenu(new THintMenu(field, field));
    return field;
  };
  m_markerName = makeField("MarkerName", storedName, QT_TRANSLATE_NOOP("TRibbonControl", "Marker Name"),
                           QT_TRANSLATE_NOOP("TRibbonControl", "Name of the next marker to create"));
  panel->PrepareGridInsert(0, 0);
  panel->AddWidget(m_markerName);
  // Created between the two fields because Qt's default tab order follows creation: name, check
  // box, then the end field that the box enables.
  m_endNameCheck = new QCheckBox(tr("Different Name for End Marker"), panel);
  m_endNameCheck->setObjectName("DifferentEndMarkerName");
  m_endNameCheck->setWhatsThis(tr("If this option is activated, the name for a closing marker can be set "
                                  "independently from its opening marker."));
  panel->PrepareGridInsert(1, 1);
  panel->AddWidget(m_endNameCheck);
  m_endMarkerName = makeField(
      "EndMarkerName", storedEndName, QT_TRANSLATE_NOOP("TRibbonControl", "End Marker Name"),
      QT_TRANSLATE_NOOP("TRibbonControl", "Name of the next closing marker to create (in case of region)"));
  // Matches the unchecked box; from then on toggled keeps the two in step. The state of the box is
  // not written with the texts, so a new ribbon starts with it off while the end name is kept.
  m_endMarkerName->setEnabled(false);
  panel->PrepareGridInsert(0, 1);
  panel->AddWidget(m_endMarkerName);
  // Both fields take the width the check box's translated text needs, so they line up in any
  // language.
  int const width = m_endNameCheck->sizeHint().width();
  m_markerName->setFixedWidth(width);
  m_endMarkerName->setFixedWidth(width);
  connect(m_endNameCheck, &QCheckBox::toggled, m_endMarkerName, &QWidget::setEnabled, Qt::UniqueConnection);
  // The task captures guarded pointers instead of the ribbon, since it may run after the panel is
  // gone; a field that no longer exists is written as empty text.
  RegisterWriteStateTask(
      [sectionName, name = QPointer<TLineEdit>(m_markerName),
       endName = QPointer<TLineEdit>(m_endMarkerName)](TTaggedOutputStream& stream)
      {
        TTaggedOutputStream::TScopedGroup group(stream, sectionName.constData(), 0);
        stream.SetValue(name ? name->text() : QString(), "mna");
        stream.SetValue(endName ? endName->text() : QString(), "ena");
      });
}

void TRibbonControl::AddInsertMarkerActions(TRibbonPanel* panel)
{
  struct TCell
  {
    char const* name;
    int x;
    int y;
  };
  // The generic marker apart from the region's markers, which stand together.
  TCell const cells[] = {{"ActInsertGenericMarker", 2, 0},
                         {"ActInsertRegionStartMarker", 3, 0},
                         {"ActInsertRegionEndMarker", 4, 0},
                         {"ActCreateGenericRegionFromSelection", 3, 1}};
  // One filter serves all the buttons. It belongs to the panel, and a cell for which no button was
  // made is passed over.
  auto* filter = new TTipEvenFilter(panel);
  for (TCell const& cell : cells)
  {
    panel->PrepareGridInsert(cell.x, cell.y);
    if (QToolButton* const button = panel->AddActionKey(FindAction(cell.name), 0, Qt::ToolButtonIconOnly))
      button->installEventFilter(filter);
  }
}

QString TRibbonControl::ResolveMarkerName(QString const& text)
{
  // The variables of the active audio document; resolving leaves the text as it is.
  RenewVariableSet();
  return FirstLine(text);
}

QString TRibbonControl::GetNextMarkerName(int markerType)
{
  // The range test guards the shift, which is undefined for 32 and above. Type 3 gives bit 8,
  // which is in the mask, so it is a closing type; type 2 gives 4, which is not.
  bool const endType = markerType >= 0 && markerType < 32 && (kEndMarkerTypes & (1u << markerType)) != 0;
  bool const separate = m_endNameCheck && m_endNameCheck->isChecked();
  TLineEdit* const field = endType && separate ? m_endMarkerName : m_markerName;
  return ResolveMarkerName(field ? field->text() : QString());
}

QString TRibbonControl::GetNextEndMarkerName(int markerType)
{
  if (m_endNameCheck && m_endNameCheck->isChecked())
    return ResolveMarkerName(m_endMarkerName ? m_endMarkerName->text() : QString());
  // With the box off the type no longer matters: GetNextMarkerName then reads the marker-name
  // field for closing types as well, so both ends of a region get the same text.
  return GetNextMarkerName(markerType);
}

// The title is copied here, so a title given to the panel later is lost at the next Leave event.
// With a null panel the filter merely passes events on.
TTipEvenFilter::TTipEvenFilter(TRibbonPanel* panel)
    : QObject(panel), m_panel(panel), m_title(panel ? panel->ShownTitle() : QString())
{
}

TTipEvenFilter::~TTipEvenFilter() = default;

// Moving from one button to the next gives a Leave and then an Enter, so the title passes through
// the panel's own before the new tooltip. The guarded pointer covers events that arrive after the
// panel is gone.
bool TTipEvenFilter::eventFilter(QObject* watched, QEvent* event)
{
  if (m_panel && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
  {
    auto* const button = qobject_cast<QToolButton*>(watched);
    if (event->type() == QEvent::Enter && button)
      m_panel->SetShownTitle(button->toolTip(), Qt::AlignLeft);
    else if (event->type() == QEvent::Leave)
      m_panel->SetShownTitle(m_title, Qt::AlignLeft);
    m_panel->update();
  }
  return QObject::eventFilter(watched, event);
}

/*
 * Gives a plug-in window its tool bar for one Master Section slot. BuildCommandBar keeps a bar
 * that still fits or makes a new one, and the constructor creates the actions the window and slot
 * kinds call for. Clicks go through the slots to the Master Section, while
 * _UpdateCommandBarControls carries the section's state back into the buttons. The bar stores the
 * plug-in, not a slot number, and looks the slot up when it needs it. Position and visibility come
 * from the shared options: a user's drag is written there by _CheckCommandBarPos, and
 * PlaceCommandBar moves a bar to where the options say.
 */
#include "source/vst/ui/TSlotCommandBar.h"

#include "platform/ambrel/ActionServices.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TLabelBox.h"
#include "platform/ambrel/ToolTips.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionSlot.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/render/ui/RenderStart.h"
#include "source/vst/ui/PluginMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QSignalBlocker>

#include <map>

namespace
{
// Translation context of the bar's texts. Translations are looked up by context and source text
// together, so changing this string makes the texts fall back to English.
char const* const kContext = "MasterSection::TFrame";

// Kinds 5 and 7 count as one family, so Fits lets a bar built for one serve the other.
bool IsVstKind(int kind)
{
  return kind == 5 || kind == 7;
}

// Looked up on each call instead of being stored, because the window may not exist; callers have
// to cope with null.
TActionRegistry const* MasterSectionRegistry()
{
  MasterSection::TWindow* const window = MasterSection::TWindow::Instance();
  return window ? &window->GetActionRegistry() : nullptr;
}

// Updates of one bar can make the Master Section signal again; those are dropped, for every bar.
int g_updateNesting = 0;

// The bars' pictures, read once: every plug-in window builds a bar. Main thread only.
QIcon BarIcon(QString const& name)
{
  // Filled on demand, one entry per name. The caller gets a copy of the icon, which shares its
  // data, so a later insert into the hash cannot invalidate it.
  static QHash<QString, QIcon> icons;
  auto found = icons.constFind(name);
  if (found == icons.constEnd())
    found = icons.insert(name, LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(name)));
  return found.value();
}
} // namespace

QString ChannelProcessingIconName(int mode)
{
  // The position in the table is the mode number: 0 gives "all_channels", 12 gives "mid_side", and
  // 13 is out of range. Inserting a name in the middle would shift the modes after it.
  static char const* const names[] = {
      "all_channels",    "mix_to_mono",        "left_channel",    "right_channel",    "mid_channel",
      "side_channel",    "mix_to_stereo",      "left_stereo_mix", "right_stereo_mix", "mid_stereo_mix",
      "side_stereo_mix", "mix_to_mono_invert", "mid_side"};
  if (mode < 0 || mode >= int(sizeof(names) / sizeof(names[0])))
    return QString();
  return QString::fromLatin1(names[mode]);
}

QIcon ChannelProcessingIcon(int mode)
{
  // Built once, on the first call; after that only lookups happen.
  static std::map<int, QIcon> const icons = []
  {
    std::map<int, QIcon> made;
    // The first empty name ends the loop, here at mode 13. An empty entry inside the name table
    // would therefore cut off the icons behind it.
    for (int m = 0; !ChannelProcessingIconName(m).isEmpty(); ++m)
      made[m] = LazyFileIcon(QStringLiteral(":/icons/%1.png").arg(ChannelProcessingIconName(m)));
    return made;
  }();
  auto const found = icons.find(mode);
  return found == icons.end() ? QIcon() : found->second;
}

QString AppendShortcutText(QString const& text, TActionRegistry const* registry, QByteArray const& actionName)
{
  QAction const* const action = registry ? registry->GetAction(actionName) : nullptr;
  QString const shortcut = GetKeyShortcutAsString(action);
  if (shortcut.isEmpty())
    return text;
  return text + QStringLiteral("\n\n") + shortcut;
}

QString CommandBarToolTip(int action)
{
  // Checked before the switch, so even the on/off text, which carries no shortcut, is empty while
  // there is no Master Section window.
  TActionRegistry const* const registry = MasterSectionRegistry();
  if (!registry)
    return QString();
  switch (action)
  {
  case 0:
    return AppendShortcutText(QCoreApplication::translate(kContext, "Bypass Processing"), registry,
                              "ActMsCurrSlotBypass");
  case 2:
    return AppendShortcutText(QCoreApplication::translate(kContext, "Solo (Bypass)"), registry,
                              "ActMsCurrSlotSolo");
  case 4:
    return QCoreApplication::translate(kContext, "Switch Effect On/Off");
  case 5:
    return AppendShortcutText(QCoreApplication::translate(kContext, "Render in Place"), registry,
                              "ActMsRenderInPlace");
  default:
    return QString();
  }
}

QString RenderInPlaceWhatsThis()
{
  TActionRegistry const* const registry = MasterSectionRegistry();
  QAction* const action = registry ? registry->GetAction("ActMsRenderInPlace") : nullptr;
  if (!action)
    return QString();
  // The link is added before the text is read, so the returned text includes it. The action itself
  // is changed, which is why it is not const here.
  AddHelpLinkToWhatsThis(action, QStringLiteral("in_place_rendering"));
  return action->whatsThis();
}

QString CommandBarWhatsThis(int action)
{
  switch (action)
  {
  case 0:
    return QCoreApplication::translate(
        kContext,
        "If this option is activated, the plug-in is bypassed during playback. If \"Exclude bypassed "
        "plug-ins\" is activated in the Render dialog, the plug-in is also bypassed for rendering.");
  case 2:
    return QCoreApplication::translate(
        kContext, "<b>Solo</b>: if activated, all plug-ins except this one are bypassed during playback.");
  case 4:
    return QCoreApplication::translate(kContext,
                                       "If this is deactivated, the plug-in is excluded from both "
                                       "playback and rendering, as if it were not present in the slot.");
  case 5:
    return RenderInPlaceWhatsThis();
  default:
    return QString();
  }
}

void OpenSlotPresetMenu(QWidget* parent, TMasterSection& section, slotIndex_t slot,
                        QRect const& rectButtonGlobal, TLineEdit* presetNameField)
{
  TPlugin* const element = section.GetSlotPlugin(slot);
  if (!element)
    return;
  // A plug-in window's field takes the name in place of the slot's row.
  ShowPluginPresetMenu(parent, element, section.GetSlotEditor(slot), presetNameField ? -1 : slot,
                       rectButtonGlobal, presetNameField);
}

// --- TSlotCommandBar ---------------------------------------------------------------------------------

bool TSlotCommandBar::ControlsShown()
{
  return GetMasterSectionOptions()->pluginControlsInPluginWindow2;
}

Qt::ToolBarArea TSlotCommandBar::PreferredArea()
{
  // Any other stored value (an old or a damaged setting) keeps the bar at the top.
  return GetMasterSectionOptions()->pgCommandBarPos == Qt::BottomToolBarArea ? Qt::BottomToolBarArea
                                                                             : Qt::TopToolBarArea;
}

// Actions appear in the order they are added: bypass, solo, render, power, speaker, then a
// separator and the preset box. The bar starts with no plug-in; SetPlugin supplies it.
TSlotCommandBar::TSlotCommandBar(QMainWindow* window, TMasterSection* section, TPluginRef const& ref,
                                 int kind, bool movable, int slotKind)
    : QToolBar(window), m_section(section), m_windowKind(kind), m_pluginKind(ref.GetKind()),
      m_slotKind(slotKind)
{
  setObjectName(QStringLiteral("m_commandBar"));
  setOrientation(Qt::Horizontal);
  setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  setMovable(movable);
  setFloatable(false);
  setIconSize(QSize(12, 12));
  // In other window kinds these three pointers stay null, so code that uses them tests them first.
  if (kind == kMasterSectionPluginWindow)
  {
    m_bypass = AddAction("bypass 16", 0, true);
    m_bypass->setObjectName("BypassAction");
    // widgetForAction finds a button only once the action is in the bar, so this has to follow
    // AddAction.
    if (QWidget* button = widgetForAction(m_bypass))
      button->setProperty("_ambrel_GroupColor", 5);
    // The signal is triggered, not toggled: setChecked does not emit it, so showing the section's
    // state on a button never sends a command back to the section.
    connect(m_bypass, &QAction::triggered, this, &TSlotCommandBar::_Bypass);
    m_solo = AddAction("solo 16", 2, true);
    m_solo->setObjectName("SoloAction");
    connect(m_solo, &QAction::triggered, this, &TSlotCommandBar::_Solo);
    m_render = AddAction("render_in_place 16", 5, false);
    m_render->setObjectName("RenderAction");
    connect(m_render, &QAction::triggered, this, &TSlotCommandBar::_Render);
  }
  m_power = AddAction("power 16", 4, true);
  m_power->setObjectName("PowerAction");
  if (QWidget* button = widgetForAction(m_power))
    button->setProperty("_ambrel_GroupColor", 4);
  connect(m_power, &QAction::triggered, this, &TSlotCommandBar::_Activate);
  // The speaker depends on the slot kind alone, not on the window kind.
  if (slotKind == 2)
  {
    m_speaker = new QAction(BarIcon(QStringLiteral("speaker 16")), QString(), this);
    m_speaker->setToolTip(QCoreApplication::translate(kContext, "Set Sample Rate as Audio Device"));
    m_speaker->setObjectName("SpeakerAction");
    m_speaker->setCheckable(true);
    addAction(m_speaker);
    connect(m_speaker, &QAction::triggered, this, &TSlotCommandBar::_SetSampleRateMode);
  }
  addSeparator();
  m_presetBox = new TLabelBox(this);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->SetRightIcon(BarIcon(QStringLiteral("cabinet 16")));
  m_presetBox->setWhatsThis(
      QCoreApplication::translate(kContext, "Opens a menu to load or save presets for the plug-in."));
  connect(m_presetBox, &TLabelBox::SignalRightButtonPressed, this, &TSlotCommandBar::_PluginPresetMenu);
  addWidget(m_presetBox);
  setProperty("_ambrel_DarkCommandBar", true);
  // The final slot has no bypass, solo or render in place; only effect slots solo.
  if (m_solo)
    m_solo->setVisible(slotKind == 1);
  if (m_bypass)
    m_bypass->setVisible(slotKind != 2);
  if (m_render)
    m_render->setVisible(slotKind != 2);
  if (window)
  {
    // While the count is above zero, event() does not take a move of the bar for a drag by the
    // user.
    ++m_placing;
    // The break goes in before the bar, which puts the bar on a new row; at the bottom no break is
    // used.
    if (PreferredArea() == Qt::TopToolBarArea)
      window->addToolBarBreak(Qt::TopToolBarArea);
    window->addToolBar(PreferredArea(), this);
    --m_placing;
  }
  // Comes after the placing, so the preference decides last whether the bar shows.
  setVisible(ControlsShown());
}

TSlotCommandBar::~TSlotCommandBar() = default;

// The bar is the parent and deletes the action with itself. The number only selects the tool tip
// and What's This text; what a click does is decided by the connection the caller makes.
QAction* TSlotCommandBar::AddAction(char const* icon, int action, bool checkable)
{
  auto* const made = new QAction(BarIcon(QLatin1String(icon)), QString(), this);
  made->setCheckable(checkable);
  made->setToolTip(CommandBarToolTip(action));
  made->setWhatsThis(CommandBarWhatsThis(action));
  addAction(made);
  return made;
}

QMainWindow* TSlotCommandBar::Window() const
{
  return qobject_cast<QMainWindow*>(parentWidget());
}

// A bar made for kind 5 with slot kind 1 fits a plug-in of kind 7 with slot kind 1, but not the
// same plug-in with slot kind 2, because the set of actions is fixed at construction.
bool TSlotCommandBar::Fits(TPluginRef const& ref, int slotKind) const
{
  return IsVstKind(ref.GetKind()) == IsVstKind(m_pluginKind) && slotKind == m_slotKind;
}

// Derived anew on each call, so a plug-in that moves to another slot needs no change here. Without
// a section the result is -1.
slotIndex_t TSlotCommandBar::Slot() const
{
  return m_section ? m_section->SlotOfPlugin(m_plugin) : -1;
}

void TSlotCommandBar::SetPresetName(QString const& text)
{
  if (m_presetBox)
    m_presetBox->SetText5(text, 1, true, true);
}

void TSlotCommandBar::_Bypass(bool on)
{
  // A slot of 0 or more also proves that m_section is set, since Slot() returns -1 without it; the
  // other slots rely on the same test.
  if (slotIndex_t const slot = Slot(); slot >= 0)
    m_section->SetSlotBypass(slot, on, true, -1);
}

void TSlotCommandBar::_Solo(bool on)
{
  if (slotIndex_t const slot = Slot(); slot >= 0)
    m_section->SetSolo(slot, on);
}

// The button's sense is inverted: pressing it down passes true, which becomes SetSlotActive(slot,
// false). The window kind is tested because the power button exists in other window kinds too.
void TSlotCommandBar::_Activate(bool checked)
{
  // Checked while the plug-in is switched off.
  if (slotIndex_t const slot = Slot(); slot >= 0 && m_windowKind == kMasterSectionPluginWindow)
    m_section->SetSlotActive(slot, !checked);
}

void TSlotCommandBar::_Render()
{
  StartRendering(3, GetActiveAudioObject());
}

void TSlotCommandBar::_PluginPresetMenu(QRect const& rectButtonGlobal)
{
  // Passing the preset box makes OpenSlotPresetMenu hand on -1 as the slot, so a loaded name goes
  // to the box and not to the slot's row.
  if (slotIndex_t const slot = Slot(); slot >= 0 && m_windowKind == kMasterSectionPluginWindow)
    OpenSlotPresetMenu(window(), *m_section, slot, rectButtonGlobal, m_presetBox);
}

void TSlotCommandBar::_SetSampleRateMode(bool followDevice)
{
  if (!m_section)
    return;
  // The rate is passed in both modes. A rate of 96000 is kept as it is, while 0 or a negative
  // value becomes 44100 so that the section is never given an unusable one.
  int rate = m_section->GetResamplingRate();
  if (rate <= 0)
    rate = 44100;
  m_section->SetResampling(followDevice ? EResamplingDevice : EResamplingChosen, rate);
}

void TSlotCommandBar::_UpdateCommandBarControls()
{
  // The nesting count is shared by all bars, so an update started from within another bar's update
  // is dropped as well. Reordering tabs and other window kinds also leave the buttons untouched.
  if (g_updateNesting > 0 || m_reordering || !m_section || m_windowKind != kMasterSectionPluginWindow)
    return;
  ++g_updateNesting;
  slotIndex_t const slot = Slot();
  // The kind comes from the slot the plug-in is in now, not from the m_slotKind given at
  // construction.
  int const kind = MasterSectionSlotKind(slot);
  // Also false when the plug-in is in no slot, which greys out the buttons set from it below.
  bool const on = slot >= 0 && m_section->IsSlotActive(slot);
  if (kind != 2)
  {
    if (m_bypass)
      m_bypass->setEnabled(on);
    if (kind == 1 && m_solo)
      m_solo->setEnabled(on);
    if (m_render)
      m_render->setEnabled(on);
  }
  if (m_presetBox)
    m_presetBox->setEnabled(slot >= 0);
  if (m_power)
    m_power->setEnabled(slot >= 0);
  if (kind == 2 && m_speaker)
    m_speaker->setChecked(m_section->GetResampling() == EResamplingDevice);
  if (slot >= 0)
  {
    if (m_bypass)
    {
      // Holds back the action's own signals, such as toggled, while the section's state is copied
      // into it.
      QSignalBlocker const blocker(m_bypass);
      m_bypass->setChecked(m_section->IsSlotBypassed(slot));
    }
    if (m_solo)
    {
      QSignalBlocker const blocker(m_solo);
      m_solo->setChecked(m_section->IsSoloSlot(slot));
      // Replaces the value set further up: solo needs an effect slot that is also active.
      m_solo->setEnabled(MasterSection::IsEffectSlot(slot) && m_section->IsSlotActive(slot));
    }
    if (m_render)
      m_render->setEnabled(m_section->IsSlotActive(slot));
    if (m_power)
    {
      QSignalBlocker const blocker(m_power);
      // Inverted like in _Activate: an active slot shows an unpressed button.
      m_power->setChecked(!m_section->IsSlotActive(slot));
    }
  }
  // Must be reached on each path after the increment. An early return in between would leave the
  // count above zero and stop the updates of all bars for good.
  --g_updateNesting;
}

void TSlotCommandBar::_ShowHideControls()
{
  bool const shown = ControlsShown();
  // Visibility changes before the signal goes out, so a receiver that measures the window sees the
  // new layout.
  setVisible(shown);
  emit SignalControlsShownOrHidden(shown);
}

// The position check is queued, not run inside the move event. It is called by name, so
// _CheckCommandBarPos must remain a slot with exactly that name. The event still goes on to
// QToolBar.
bool TSlotCommandBar::event(QEvent* event)
{
  // A move the program did not make is the user dragging the bar to another area.
  if (event->type() == QEvent::Move && m_placing == 0 && !isFloating())
    CallSlotAsyncOnce(this, "_CheckCommandBarPos");
  return QToolBar::event(event);
}

void TSlotCommandBar::_CheckCommandBarPos()
{
  QMainWindow* const window = Window();
  if (!window || isFloating())
    return;
  // Asked now because the call arrives later than the move that caused it; the bar may have
  // changed place again since.
  Qt::ToolBarArea const area = window->toolBarArea(this);
  if (area != Qt::TopToolBarArea && area != Qt::BottomToolBarArea)
    return;
  if (area != PreferredArea())
  {
    // Stored before the other bars are updated, because PreferredArea reads this value. Dragging
    // from top to bottom, for example, stores 8, and the other windows' bars then find their own
    // area differs from it.
    GetMasterSectionOptions()->pgCommandBarPos = area;
    // One window per plug-in: the others follow.
    if (GetPluginUiSelection() == EPluginUiSelectionWindows)
      MasterSection::TWindow::UpdatePluginCommandBars();
  }
  // At the top the bar gets its own row below the title bar again.
  if (area == Qt::TopToolBarArea)
    PlaceCommandBar(true);
}

void TSlotCommandBar::PlaceCommandBar(bool force)
{
  QMainWindow* const window = Window();
  if (!window)
    return;
  Qt::ToolBarArea const area = PreferredArea();
  // The test makes repeated calls cheap and spares a bar that is already in place; force is for
  // rebuilding the row in the same area.
  if (window->toolBarArea(this) == area && !force)
    return;
  ++m_placing;
  // The break is found through the bar, so it has to go before the bar is removed. Otherwise a new
  // one would be added at each placing at the top.
  window->removeToolBarBreak(this);
  window->removeToolBar(this);
  if (area == Qt::TopToolBarArea)
    window->addToolBarBreak(Qt::TopToolBarArea);
  window->addToolBar(area, this);
  // removeToolBar hides the bar and adding it again does not show it, so it must be shown
  // explicitly when the preference allows.
  if (ControlsShown())
    show();
  --m_placing;
}

TSlotCommandBar* BuildCommandBar(QMainWindow* window, TSlotCommandBar* existing, TMasterSection* section,
                                 TPluginRef const& ref, int kind, bool movable, int slotKind)
{
  // A kept bar also keeps its section, window kind, movability and plug-in; only plug-in family
  // and slot kind are compared.
  if (existing && existing->Fits(ref, slotKind))
  {
    existing->setVisible(TSlotCommandBar::ControlsShown());
    return existing;
  }
  // From here on other pointers to the old bar dangle, so callers must replace theirs with the
  // result. Deleting null does nothing.
  delete existing;
  auto* const bar = new TSlotCommandBar(window, section, ref, kind, movable, slotKind);
  // The window keeps one help action whatever bars it gets later.
  if (window && !window->findChild<QAction*>(QStringLiteral("m_helpAction"), Qt::FindDirectChildrenOnly))
  {
    auto* const help = new QAction(window);
    help->setObjectName(QStringLiteral("m_helpAction"));
    help->setShortcut(QKeySequence::HelpContents);
    window->addAction(help);
    // The window is known only as a QMainWindow, so the slot is looked up by its signature at run
    // time. Windows without _OpenHelp keep the action unconnected.
    if (window->metaObject()->indexOfSlot("_OpenHelp()") >= 0)
      QObject::connect(help, SIGNAL(triggered()), window, SLOT(_OpenHelp()));
  }
  return bar;
}

void PlaceCommandBars(QList<TSlotCommandBar*> const& bars)
{
  for (TSlotCommandBar* bar : bars)
    if (bar)
      bar->PlaceCommandBar(false);
}

QList<TSlotCommandBar*> OpenEffectSlotCommandBars()
{
  QList<TSlotCommandBar*> bars;
  for (QWidget* top : QApplication::topLevelWidgets())
  {
    // A closed window keeps its editor and shows again: its bar follows too.
    if (!qobject_cast<QMainWindow*>(top))
      continue;
    // Only direct children are searched, as a bar's parent is its window.
    for (TSlotCommandBar* bar : top->findChildren<TSlotCommandBar*>(QString(), Qt::FindDirectChildrenOnly))
      if (MasterSection::IsEffectSlot(bar->Slot()))
        bars.append(bar);
  }
  // These are plain pointers to bars owned by their windows, so the list is meant for immediate
  // use, not for keeping.
  return bars;
}

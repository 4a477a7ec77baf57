/*
 * Implements one row of the Master Section: name label, hover buttons, bypass and solo, or the
 * sample rate controls in the resampling row. The children are built when the row gets its object
 * name, whose prefix decides the kind of row. User actions become requests to TMasterSection for
 * m_index; its SignalDataChange comes back queued to _UpdateControls, which reads the slot's state
 * again and refreshes buttons, name and background. Dragging a row moves its plug-in to another
 * slot, or offers to remove it when released outside the window. Menus, drags and dialogs are
 * followed by fresh checks, as the state may have changed meanwhile.
 */
#include "source/mastersection/ui/TMasterSectionSlot.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TMimeData.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/vst/ui/TPluginWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>

namespace MasterSection
{
// A drag carries both formats: the first holds the source slot's index, the second the id of the
// process it belongs to. _Drag writes them and _Drop needs both.
char const* const kSlotMimeType = "application/Varnelo-MsSlot";
char const* const kSlotProcessMimeType = "application/Varnelo-MsSlot-Process";

bool IsValidSlot(slotIndex_t index)
{
  // The cast turns a negative index into a very large unsigned number, so one comparison rejects
  // both ends: -1 becomes 4294967295 and fails.
  return static_cast<unsigned>(index) < static_cast<unsigned>(TMasterSection::kSlotCount);
}

bool IsEffectSlot(slotIndex_t index)
{
  return index >= 0 && index < TMasterSection::kEffectSlots;
}

// Only the start of the name counts, so a number after the prefix does not matter:
// \"m_effectSlot3\" is an effect slot. A name that fits no prefix gives ESlotKindNone, for which
// Setup builds a plug-in row without a solo button.
ESlotKind SlotKindOfName(QString const& name)
{
  static struct
  {
    char const* prefix;
    ESlotKind kind;
  } const prefixes[] = {{"m_effectSlot", ESlotKindEffect},
                        {"m_finalProcessingSlot", ESlotKindFinalProcessing},
                        {"m_resamplingSlot", ESlotKindResampling},
                        {"m_playbackProcessingSlot", ESlotKindPlaybackProcessing}};
  for (auto const& entry : prefixes)
  {
    if (name.startsWith(QLatin1String(entry.prefix)))
      return entry.kind;
  }
  return ESlotKindNone;
}

// The slot of the given plug-in window takes precedence; the focused slot is the answer when there
// is no window, no Master Section, or the window's plug-in sits in no valid slot.
slotIndex_t CurrentSlot(slotIndex_t focused, TPluginWindow const* window)
{
  if (window && g_masterSection)
  {
    int const slot = g_masterSection->SlotOfPlugin(window->GetPlugin());
    if (IsValidSlot(slot))
      return slot;
  }
  return focused;
}

namespace
{
QString Tr(char const* text)
{
  // The context must stay the same as in the QT_TRANSLATE_NOOP entries below, or the lookup misses
  // and the English text is shown.
  return QCoreApplication::translate("MasterSection::TFrame", text);
}

// The named icon with its key colour in the theme's ink; Qt greys it while shaded.
QIcon ColoredIcon(QString const& name)
{
  return Icon(TIconColorKey(name));
}

// Holds untranslated source texts, which lets the tables below be constants; SetButtonTexts
// translates them when they are put on a button.
struct TButtonText
{
  char const* icon;
  char const* toolTip;
  char const* whatsThis;
};

TButtonText const kBypass{"bypass 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Bypass Processing"),
                          QT_TRANSLATE_NOOP("MasterSection::TFrame",
                                            "If this option is activated, the plug-in is bypassed during "
                                            "playback. If \"Exclude bypassed plug-ins\" is activated in the "
                                            "Render dialog, the plug-in is also bypassed for rendering.")};
TButtonText const kSolo{
    "solo 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Solo (Bypass)"),
    QT_TRANSLATE_NOOP(
        "MasterSection::TFrame",
        "<b>Solo</b>: if activated, all plug-ins except this one are bypassed during playback.")};
TButtonText const kAdd{"plus 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Add Effect"),
                       QT_TRANSLATE_NOOP("MasterSection::TFrame", "Add a plug-in to this slot.")};
TButtonText const kOptions{
    "plugin 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Effect Options"),
    QT_TRANSLATE_NOOP("MasterSection::TFrame",
                      "Opens a context menu to remove, shift, deactive, lock or change "
                      "a plug-in.")};
TButtonText const kPresets{"cabinet 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Presets"),
                           QT_TRANSLATE_NOOP("MasterSection::TFrame", "Save or restore a plug-in preset.")};
TButtonText const kPreferredRate{
    "match_audio_device 16", QT_TRANSLATE_NOOP("MasterSection::TFrame", "Use Preferred Sample Rate"),
    QT_TRANSLATE_NOOP(
        "MasterSection::TFrame",
        "The sample rate is converted to match your preferred sample rate setting for the audio "
        "device.\n\n$EXCLAM$<b>This resampling step is for playback only, it is excluded from "
        "rendering.</b>")};

void SetBoldFont(QWidget* widget)
{
  QFont font = widget->font();
  font.setWeight(75);
  widget->setFont(font);
}

void SetButtonTexts(QToolButton* button, TButtonText const& texts)
{
  // The icon's name is kept on the button so that ApplyIcons can build the icon again after a
  // style change, even for the options button, whose icon switches between two.
  button->setProperty("_ambrel_iconName", QString::fromLatin1(texts.icon));
  button->setIcon(ColoredIcon(QString::fromLatin1(texts.icon)));
  button->setToolTip(Tr(texts.toolTip));
  button->setWhatsThis(Tr(texts.whatsThis));
}

QWidget* MasterSectionWindowOf(QWidget const* widget)
{
  // The search starts at the parent, so a widget that is itself a TWindow is not its own answer.
  // IsInsideMasterSectionWindow below starts at the widget itself, since the mouse may be over the
  // window's bare background.
  for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
  {
    if (qobject_cast<TWindow*>(w))
      return w;
  }
  return nullptr;
}

bool IsInsideMasterSectionWindow(QWidget* widget)
{
  for (QWidget* w = widget; w; w = w->parentWidget())
  {
    if (qobject_cast<TWindow*>(w))
      return true;
  }
  return false;
}
} // namespace

// --- Focus frame ------------------------------------------------------------------------------------

TSlot::TSlotFocus::TSlotFocus(QWidget* parent) : QWidget(parent)
{
  // The frame covers the whole row, so it must let mouse events through to the children beneath.
  // Its enabled state doubles as the row's focus flag, which IsFocused reads; it starts off.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setEnabled(false);
}

void TSlot::TSlotFocus::paintEvent(QPaintEvent*)
{
  if (!isEnabled())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
  painter.setBrush(Qt::NoBrush);
  // Half a pixel of inset puts the one pixel pen on whole pixels: in a row of 200 by 20 the
  // outline runs from 0.5 to 199.5 and from 0.5 to 19.5, so no side is cut off.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}

// --- Row --------------------------------------------------------------------------------------------

TSlot::TSlot(QWidget* parent)
    : QWidget(parent), m_section(g_masterSection), m_masterSectionOn(g_playThroughMasterSection)
{
  // Setup waits for the object name because the kind of row is read from it. Until then m_focus is
  // unset, and methods such as _UpdateControls and SetFocused return at once.
  connect(this, &QObject::objectNameChanged, this, &TSlot::Setup);
  setProperty("_ambrel_DeafToDragWindow", true);
}

TSlot::~TSlot() = default;

void TSlot::Setup(QString const& name)
{
  // m_focus marks the row as built, so a later change of name alters neither the kind nor the
  // children.
  if (m_focus)
    return; // the children are built once
  m_kind = SlotKindOfName(name);
  TMasterSection* const section = m_section;
  EResampling const mode = section ? section->GetResampling() : EResamplingOff;

  if (m_kind == ESlotKindResampling)
  {
    // Its bold font comes when it is first shown (SetSampleRate): a font change makes the combo
    // build its popup list at once, and the combo stays hidden unless a rate is chosen.
    m_sampleRates = new QComboBox(this);
    m_sampleRates->setFrame(false);
    m_sampleRates->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sampleRates->setFocusPolicy(Qt::NoFocus);
    m_sampleRates->setEnabled(mode == EResamplingChosen);
  }
  m_label = new QLabel(this);
  m_label->setObjectName("NameLabel");
  m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The filter lets the row elide the name again when the label is resized and handle clicks on
  // the name itself.
  m_label->installEventFilter(this);
  m_label->setIndent(3);
  SetBoldFont(m_label);
  if (m_kind == ESlotKindResampling)
    m_label->hide();

  m_focus = new TSlotFocus(this);

  // The focus frame is drawn over the row's children. The row goes into the stack while still
  // empty: the stack shows it, and showing lays it out, which the whole panel does again anyway.
  auto* stack = new QStackedLayout(this);
  stack->setStackingMode(QStackedLayout::StackAll);
  stack->setContentsMargins(0, 0, 0, 0);
  auto* container = new QWidget(this);
  auto* row = new QHBoxLayout(container);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->setAlignment(Qt::AlignLeft);
  stack->addWidget(container);
  stack->addWidget(m_focus);
  // In StackAll mode both widgets are visible at once, so the frame has to be raised to lie over
  // the row's children.
  m_focus->raise();
  if (m_kind == ESlotKindResampling)
  {
    m_preferredRate =
        SetupButton(kPreferredRate.icon, true, kPreferredRate.toolTip, kPreferredRate.whatsThis);
    m_preferredRate->setObjectName("PreferredRateButton");
    m_preferredRate->setChecked(mode == EResamplingDevice);
    row->addWidget(m_preferredRate);
    row->addWidget(m_label);
    row->addWidget(m_sampleRates);
  }
  else
  {
    row->addWidget(m_label);
    m_presets = SetupButton(kPresets.icon, false, kPresets.toolTip, kPresets.whatsThis);
    m_options = SetupButton(kAdd.icon, false, kAdd.toolTip, kAdd.whatsThis);
    m_presets->setObjectName("PresetsButton");
    m_options->setObjectName("OptionsButton");
    row->addWidget(m_presets);
    row->addWidget(m_options);
    if (m_kind == ESlotKindEffect)
    {
      m_solo = SetupButton(kSolo.icon, true, kSolo.toolTip, kSolo.whatsThis);
      m_solo->setObjectName("SoloButton");
      row->addWidget(m_solo);
    }
    m_bypass = SetupButton(kBypass.icon, true, kBypass.toolTip, kBypass.whatsThis);
    m_bypass->setObjectName("BypassButton");
    row->addWidget(m_bypass);
  }

  // Toggles act on clicked, which comes only from the user: the setChecked calls in
  // _UpdateControls do not emit it, so a refresh sends no request back. The menu buttons act on
  // pressed, so their menus open while the mouse is still down.
  if (m_bypass)
    connect(m_bypass, &QToolButton::clicked, this, &TSlot::_Bypass);
  if (m_options)
    connect(m_options, &QToolButton::pressed, this, &TSlot::OnOptionsPressed);
  if (m_presets)
    connect(m_presets, &QToolButton::pressed, this, &TSlot::OnPresetsPressed);
  if (m_kind == ESlotKindResampling)
  {
    if (section)
      connect(section, &TMasterSection::SignalSampleRateSettingChange, this,
              [this](EResampling m, int) { m_preferredRate->setChecked(m == EResamplingDevice); });
    connect(m_preferredRate, &QToolButton::clicked, this, &TSlot::OnPreferredRateClicked);
  }
  if (m_solo)
    connect(m_solo, &QToolButton::clicked, this, &TSlot::_Solo);
  // Queued, so the refresh runs from the event loop after the change that caused it has finished,
  // not in the middle of it.
  if (section)
    connect(section, &TMasterSection::SignalDataChange, this, &TSlot::_UpdateControls, Qt::QueuedConnection);
  // The window announces the Master Section's on/off while it has the signal.
  QWidget* window = MasterSectionWindowOf(this);
  if (!window)
    window = TWindow::Instance();
  if (window)
  {
    // The signal is looked up by name first, because a text based connect to a window without it
    // would fail with a runtime warning.
    if (window->metaObject()->indexOfSignal("SignalMasterSectionOnOff(bool)") >= 0)
      connect(window, SIGNAL(SignalMasterSectionOnOff(bool)), this, SLOT(SetMasterSectionOn(bool)));
  }

  setFocusPolicy(Qt::ClickFocus);
  setAcceptDrops(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(20);
  // Only the starting value: showEvent ignores it until a hide has recorded the state.
  m_windowWasShown = section && m_index != -1 && section->IsSlotWindowVisible(m_index);
  _UpdateControls();
}

QToolButton* TSlot::SetupButton(char const* icon, bool checkable, char const* toolTip, char const* whatsThis)
{
  auto* button = new QToolButton(this);
  SetButtonTexts(button, TButtonText{icon, toolTip, whatsThis});
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(20, 20);
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  // Checkable buttons are visible from the start, while the menu buttons stay hidden until the row
  // is hovered or, for the options button, becomes the placeholder.
  button->setVisible(checkable);
  button->setProperty("_ambrel_GroupColor", 5);
  button->setProperty("_ambrel_FixedIconColor", true);
  return button;
}

void TSlot::ApplyIcons()
{
  for (QToolButton* button : {m_bypass, m_solo, m_options, m_presets, m_preferredRate})
  {
    if (button)
      button->setIcon(ColoredIcon(button->property("_ambrel_iconName").toString()));
  }
}

// The guard for requests to the section: it fails without a Master Section or while the row has no
// index (-1). It does not tell whether the slot holds a plug-in.
bool TSlot::CanRequest() const
{
  return m_section && m_index != -1;
}

void TSlot::SetDisplayState(int state)
{
  m_displayState = state;
  _UpdateControls();
}

void TSlot::SetMasterSectionOn(bool on)
{
  m_masterSectionOn = on;
  _UpdateControls();
}

bool TSlot::IsFocused() const
{
  return m_focus && m_focus->isEnabled();
}

void TSlot::SetFocused(bool on)
{
  if (!m_focus || m_focus->isEnabled() == on)
    return;
  // The frame is enabled before setFocus, because setFocus may call focusInEvent at once; that
  // finds the frame on and does not announce the slot a second time.
  m_focus->setEnabled(on);
  if (on)
  {
    setFocus(Qt::OtherFocusReason);
    emit SignalFocusedSlot(m_index);
  }
  _UpdateControls();
}

void TSlot::focusInEvent(QFocusEvent* event)
{
  // Keyboard or click focus arriving from Qt takes the same steps as SetFocused(true), and nothing
  // is announced if the row already has the frame.
  if (m_focus && !m_focus->isEnabled())
  {
    m_focus->setEnabled(true);
    setFocus(Qt::OtherFocusReason);
    emit SignalFocusedSlot(m_index);
    _UpdateControls();
  }
  QWidget::focusInEvent(event);
}

bool TSlot::IsEditorShowing() const
{
  if (!CanRequest())
    return false;
  if (!m_section->IsSlotWindowVisible(m_index))
    return false;
  // With the chain selection, a visible window counts only for the focused slot, so unfocused rows
  // are not painted as the one being shown.
  return GetPluginUiSelection() != EPluginUiSelectionChain || IsFocused();
}

// The order of the tests is the order of precedence: Master Section off gives 3 whatever the slot
// holds, no active plug-in gives 0, a showing editor 2, and an ordinary active slot 1. paintEvent
// uses the number to pick a strip of the image.
int TSlot::BackgroundFrame() const
{
  if (!m_masterSectionOn)
    return 3;
  if (!m_pluginActive)
    return 0;
  if (IsEditorShowing())
    return 2;
  return m_displayState == kDisplayAddPlaceholder ? 0 : 1;
}

void TSlot::_UpdateControls()
{
  if (!m_focus)
    return;
  // The placeholder shows its plus button all the time and needs no hover events; without the
  // attribute Qt sends none to event().
  setAttribute(Qt::WA_Hover, m_displayState != kDisplayAddPlaceholder);
  TPlugin* const plugin = CanRequest() ? m_section->GetSlotPlugin(m_index) : nullptr;
  // These two flags are cached for UpdateNameLabel, BackgroundFrame and the mouse handlers, so
  // they must be set before the name is updated below. m_pluginActive is never true without a
  // plug-in.
  m_hasPlugin = plugin != nullptr;
  m_pluginActive = m_hasPlugin && m_section->IsSlotActive(m_index);
  for (QToolButton* button : {m_solo, m_bypass})
  {
    if (button)
      button->setEnabled(m_pluginActive);
  }
  if (m_solo)
    m_solo->setChecked(CanRequest() && m_section->IsSoloSlot(m_index));
  if (m_bypass)
    m_bypass->setChecked(CanRequest() && m_section->IsSlotBypassed(m_index));

  bool const placeholder = m_displayState == kDisplayAddPlaceholder;
  if (m_options)
  {
    // One button has two roles: it adds a plug-in on the placeholder, where it stays visible, and
    // opens the options elsewhere, where only hovering brings it up.
    SetButtonTexts(m_options, placeholder ? kAdd : kOptions);
    m_options->setVisible(placeholder);
  }
  if (m_presets)
    m_presets->hide();
  for (QWidget* w : {static_cast<QWidget*>(m_solo), static_cast<QWidget*>(m_bypass)})
  {
    if (w)
      w->setVisible(!placeholder);
  }
  if (m_kind == ESlotKindResampling)
    m_label->setVisible(!placeholder && m_section && m_section->GetResampling() != EResamplingChosen);
  else
    m_label->setVisible(!placeholder);
  UpdateNameLabel();
  update();
}

void TSlot::UpdateNameLabel()
{
  m_label->setEnabled(m_pluginActive);
  if (m_hasPlugin)
  {
    TPlugin* const plugin = m_section->GetSlotPlugin(m_index);
    m_nameText = PluginDisplayName(plugin->ref.GetName(), plugin->ref.GetKind() == 5);
    // A row counts as shaded when the Master Section is off, its plug-in is inactive, or it is the
    // resampling row with resampling off. Otherwise the ink follows the background: white while
    // the editor shows, black if not.
    bool const shaded = !m_masterSectionOn || !m_pluginActive ||
                        (m_kind == ESlotKindResampling && m_section->GetResampling() == EResamplingOff);
    QColor const colour = shaded ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                 : (IsEditorShowing() ? QColor(Qt::white) : QColor(Qt::black));
    QPalette palette = m_label->palette();
    // All three colour groups get the same ink, since the label is disabled for an inactive
    // plug-in and would otherwise switch to another colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      palette.setColor(group, QPalette::WindowText, colour);
    m_label->setPalette(palette);
  }
  else
  {
    m_nameText.clear();
  }
  // The resampling row's text is written by SetSampleRate and must not be overwritten with a
  // plug-in name.
  if (m_kind != ESlotKindResampling)
    ElideName();
}

void TSlot::ElideName()
{
  // Works on a copy, so m_nameText keeps the full name and a wider label can show more of it
  // again. A locked slot's brackets are added before eliding, so they count towards the width and
  // the closing one may be cut.
  QString text = m_nameText;
  if (m_hasPlugin && m_section->IsSlotLocked(m_index))
    text = QLatin1Char('[') + text + QLatin1Char(']');
  m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, m_label->width()));
}

QSize TSlot::minimumSizeHint() const
{
  // A fixed minimum width keeps a long plug-in name from widening the panel; the name is elided
  // instead.
  return QSize(200, QWidget::minimumSizeHint().height());
}

void TSlot::paintEvent(QPaintEvent*)
{
  QPixmap const frames = Pixmap(QStringLiteral("mastersection/slots"));
  if (frames.isNull())
    return;
  // The image holds four frames of equal height, one above the other: with a height of 80 each has
  // 20 rows, and frame 2 starts at row 40. The 2 pixel margins are passed on so the frame can be
  // fitted to the row.
  int const height = frames.height() / 4;
  QPixmap const frame = frames.copy(0, BackgroundFrame() * height, frames.width(), height);
  QPainter painter(this);
  PaintPixmap(painter, rect(), frame, QMargins(2, 2, 2, 2));
}

// --- Requests ---------------------------------------------------------------------------------------

void TSlot::_Bypass(bool state)
{
  if (CanRequest())
    m_section->SetSlotBypass(m_index, state, true, -1);
}

void TSlot::_Solo(bool state)
{
  if (CanRequest())
    m_section->SetSolo(m_index, state);
}

void TSlot::_Monitor(bool state)
{
  if (CanRequest())
    m_section->SetMonitorSlot(m_index, state);
}

void TSlot::_Show(bool state)
{
  if (CanRequest())
    m_section->ShowSlotWindow(m_index, state);
}

void TSlot::_Lock(bool state)
{
  if (CanRequest())
    m_section->SetSlotLocked(m_index, state);
}

void TSlot::_Activate(bool on)
{
  if (!CanRequest())
    return;
  m_section->SetSlotActive(m_index, on);
  // Deactivating also clears bypass and monitoring, so neither is still set when the slot is
  // activated again.
  if (!on)
  {
    m_section->SetSlotBypass(m_index, false, true, -1);
    m_section->SetMonitorSlot(m_index, false);
  }
}

void TSlot::Activate(bool on)
{
  _Activate(on);
}

void TSlot::RemovePlugin()
{
  if (CanRequest())
    m_section->RemovePlugin(m_index);
}

void TSlot::ToggleShade()
{
  if (CanRequest())
    m_section->ToggleSlotWindowShade(m_index);
}

void TSlot::ConnectExternalBypass(QAbstractButton* button)
{
  if (button)
    connect(button, &QAbstractButton::clicked, this, &TSlot::_Bypass);
}

void TSlot::_ToggleVisibility()
{
  if (!CanRequest())
    return;
  // Both states are read before the signals below are sent, so the decision rests on what was
  // there at the click.
  bool const shown = m_section->IsSlotWindowVisible(m_index);
  TPluginUiWindow* const window = m_section->GetSlotWindow(m_index);
  bool const closed = !window || !window->IsWindowVisible();
  if (GetPluginUiSelection() == EPluginUiSelectionChain)
  {
    emit SignalShowTab(m_index);
    emit SignalFocusedSlot(m_index);
    // In the chain, an editor the section reports as not visible although its window is open needs
    // only the tab switch and focus requested above.
    if (!shown && !closed)
    {
      _UpdateControls();
      return;
    }
  }
  // A hidden editor is shown, a shaded one is shown and then unfolded below, and one that is open
  // and unshaded is hidden.
  bool const show = shown ? m_section->IsSlotWindowShaded(m_index) : true;
  m_section->ShowSlotWindow(m_index, show);
  if (show && m_section->IsSlotWindowShaded(m_index))
    m_section->ToggleSlotWindowShade(m_index);
  _UpdateControls();
}

// --- Menus ------------------------------------------------------------------------------------------

void TSlot::ShowPluginMenu(QRect const& rect)
{
  if (m_index == 4 || m_kind == ESlotKindResampling || !CanRequest())
    return;
  // A rectangle with a real extent gives the menu's position. The callers' QRect(0, 0, -1, -1) has
  // its right edge at -2, left of 0, so the menu opens at the options button's lower right corner,
  // or at the row if there is no such button.
  QPoint pos;
  if (rect.right() >= rect.left() && rect.bottom() >= rect.top())
    pos = rect.topLeft();
  else if (m_options)
    pos = m_options->mapToGlobal(m_options->rect().bottomRight());
  else
    pos = mapToGlobal(rect.topLeft());
  TPluginMenuBuilder* const builder = GetPluginMenuBuilder();
  if (TPluginMenu* menu = builder->GetMenu(m_menuKind, MasterSectionWindowOf(this)))
    TPluginMenuBuilder::ExecMenu(*menu, pos, m_index);
}

void TSlot::ShowPresetMenu(QRect const& rect)
{
  if (!CanRequest())
    return;
  TPlugin* const plugin = m_section->GetSlotPlugin(m_index);
  if (!plugin)
    return;
  // An empty rectangle is replaced by the presets button's place on the screen, so the menu opens
  // beside it.
  QRect at = rect;
  if (!(rect.right() >= rect.left() && rect.bottom() >= rect.top()) && m_presets)
    at = QRect(m_presets->mapToGlobal(QPoint(0, 0)), m_presets->size());
  ShowPluginPresetMenu(this, plugin, m_section->GetSlotEditor(m_index), m_index, at);
}

void TSlot::HideHoverButtons()
{
  // The placeholder's plus button is not a hover button and stays.
  if (m_options && m_displayState != kDisplayAddPlaceholder)
    m_options->hide();
  if (m_presets)
    m_presets->hide();
}

void TSlot::OnOptionsPressed()
{
  ShowPluginMenu(QRect(0, 0, -1, -1));
  if (!m_options)
    return;
  // The menu opened on the press and may have taken the mouse release, so the button is raised by
  // hand.
  m_options->setDown(false);
  HideHoverButtons();
}

void TSlot::OnPresetsPressed()
{
  ShowPresetMenu(QRect(0, 0, -1, -1));
  HideHoverButtons();
  if (m_presets)
    m_presets->setDown(false);
}

void TSlot::OnPreferredRateClicked(bool checked)
{
  if (!m_section)
    return;
  // Switching off goes to the rate chosen in the combo box, not to no resampling at all. The
  // button's check mark then follows the section's own signal.
  if (checked)
    m_section->SetResampling(EResamplingDevice, m_section->GetResamplingRate());
  else
    m_section->SetResampling(EResamplingChosen, GetSelectedSampleRate(m_sampleRates));
}

void TSlot::OpenPluginMenuAtMouse(QPoint const& globalPos)
{
  // One pixel is enough for ShowPluginMenu to take the rectangle as a real position, so the menu
  // opens at the mouse and not at the button.
  ShowPluginMenu(QRect(globalPos, QSize(1, 1)));
}

void TSlot::SetSampleRate(int rate)
{
  if (!m_sampleRates || !m_section)
    return;
  // A rate below 1 means keep the one selected; it is read here, before the combo box is filled
  // again.
  if (rate < 1)
    rate = GetSelectedSampleRate(m_sampleRates);
  // Keeps the combo box silent while it is filled and selected, so that showing a rate does not
  // count as the user picking one.
  TScopedSignalBlocker blocker(m_sampleRates);
  switch (m_section->GetResampling())
  {
  case EResamplingChosen:
  {
    m_label->hide();
    // Skipped once the font is bold, so later rate changes do not set it again.
    if (!m_sampleRates->font().bold())
      SetBoldFont(m_sampleRates);
    m_sampleRates->show();
    QPointer<TMasterSection> section = m_section;
    // The callback holds a guarded pointer, because a pick can come after the Master Section has
    // gone; it then does nothing.
    FillSampleRateCombo(m_sampleRates, rate,
                        [section](int picked)
                        {
                          if (section)
                            section->SetResamplingRate(picked, true);
                        });
    SelectSampleRateInCombo(m_sampleRates, rate, BDoBlockSignals);
    m_sampleRates->setEnabled(true);
    break;
  }
  case EResamplingDevice:
  {
    // Without a streaming configuration 44100 Hz is shown.
    int const preferred = g_audioStreamingConfig ? g_audioStreamingConfig->preferredSampleRate : 44100;
    m_label->setText(QStringFromFrequency(preferred, 16, nullptr, 257, 440));
    m_label->show();
    m_sampleRates->hide();
    break;
  }
  default:
    m_label->setText(QCoreApplication::translate("MasterSection::TSlot", "Off"));
    m_label->show();
    m_sampleRates->hide();
    break;
  }
}

// --- Events -----------------------------------------------------------------------------------------

bool TSlot::event(QEvent* event)
{
  switch (event->type())
  {
  case QEvent::HoverEnter:
    if (m_options && m_displayState != kDisplayAddPlaceholder)
      m_options->show();
    // Presets need a plug-in to apply to, so an empty slot shows only the options button.
    if (m_presets && m_hasPlugin)
      m_presets->show();
    break;
  case QEvent::HoverLeave:
    HideHoverButtons();
    break;
  default:
    break;
  }
  return QWidget::event(event);
}

bool TSlot::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_label)
  {
    // The text was cut for the old width, so each resize cuts the full name anew.
    if (event->type() == QEvent::Resize && m_kind != ESlotKindResampling)
      ElideName();
    else if (event->type() == QEvent::MouseButtonRelease && isEnabled() && m_kind != ESlotKindResampling)
    {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // The release ends here and does not reach mouseReleaseEvent, so the press has to be cleared
      // in this place too, or a later move could start a drag.
      m_pressed = false;
      // With a plug-in, any button but the right one opens or hides the editor, and with Ctrl it
      // toggles the slot's activation. A right click, or any click on an empty slot's name, opens
      // the plug-in menu.
      if (mouse->button() != Qt::RightButton && m_hasPlugin)
      {
        if (mouse->modifiers() & Qt::ControlModifier)
          _Activate(!m_section->IsSlotActive(m_index));
        else
          _ToggleVisibility();
      }
      else
      {
        OpenPluginMenuAtMouse(mouse->globalPos());
        HideHoverButtons();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TSlot::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
  {
    m_pressed = true;
    // Kept in the row's coordinates, since it serves both as the start for the drag distance and
    // as the drag picture's hot spot.
    m_pressPos = mapFromGlobal(event->globalPos());
  }
  QWidget::mousePressEvent(event);
}

void TSlot::mouseMoveEvent(QMouseEvent* event)
{
  // The distance is the sum of both directions: with a limit of 10 pixels, 6 across and 4 down
  // start a drag. Smaller movements still count as a click.
  if (m_pressed && (event->buttons() & Qt::LeftButton) &&
      (mapFromGlobal(event->globalPos()) - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
  {
    // Cleared before the drag runs, so moves that arrive meanwhile or afterwards cannot start a
    // second one.
    m_pressed = false;
    _Drag(this, m_pressPos);
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void TSlot::mouseReleaseEvent(QMouseEvent* event)
{
  m_pressed = false;
  // Only a release on the row itself: a button's own release that it let through is no click here.
  QWidget* const child = childAt(event->pos());
  bool const onRow = !qobject_cast<QAbstractButton*>(child) && child != m_label && child != m_sampleRates;
  if (m_displayState == kDisplayAddPlaceholder && onRow)
  {
    OpenPluginMenuAtMouse(event->globalPos());
    if (m_presets)
      m_presets->hide();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TSlot::_Drag(QWidget*, QPoint const& hotSpot)
{
  if (!isEnabled() || !CanRequest() || !m_section->GetSlotPlugin(m_index))
    return;
  auto* data = new TMimeData();
  data->setData(QString::fromLatin1(kSlotMimeType), IntToByteArray(m_index));
  data->setData(QString::fromLatin1(kSlotProcessMimeType),
                IntToByteArray(static_cast<int>(QCoreApplication::applicationPid())));
  TDragPicture const picture(this, rect(), 20, false);
  // The drag may be deleted while ExecDrag runs; the guarded pointer is then null and the
  // deleteLater below is skipped.
  QPointer<TDrag> drag = new TDrag(this, data, picture, hotSpot);
  Qt::DropAction const action = drag->ExecDrag(Qt::MoveAction, Qt::IgnoreAction);
  if (drag)
    drag->deleteLater();
  // Nothing more to do if a target took the drop, or if the mouse was let go somewhere within the
  // Master Section window, where a missed target must not cost the user the plug-in.
  if (action != Qt::IgnoreAction || IsInsideMasterSectionWindow(QApplication::widgetAt(QCursor::pos())))
    return;
  // Released outside the Master Section window: the plug-in and its settings would go, so ask first.
  if (!m_section)
    return;
  TPlugin* const plugin = m_section->GetSlotPlugin(m_index);
  if (!plugin)
    return;
  QString const name = PluginDisplayName(plugin->ref.GetName(), plugin->ref.GetKind() == 5);
  QString const question = QCoreApplication::translate("MasterSection::TSlot",
                                                       "Remove the plug-in \"%1\" from the Master Section?")
                               .arg(name);
  // The slot may change while the question is open, so the plug-in is removed only if the section
  // still exists and the slot still holds the one that was named.
  if (OkCancel(question, 1, QString(), window()) && m_section && m_section->GetSlotPlugin(m_index) == plugin)
    m_section->RemovePlugin(m_index);
}

void TSlot::dragEnterEvent(QDragEnterEvent* event)
{
  // Other kinds of data are left unaccepted. The process id is not looked at until the drop, so a
  // row from another instance is accepted here but moves nothing.
  if (!event->mimeData()->hasFormat(QString::fromLatin1(kSlotMimeType)))
    return;
  event->acceptProposedAction();
  TDrag::RegisterDropAction(event->proposedAction());
}

void TSlot::dropEvent(QDropEvent* event)
{
  TDropHandler handler(this, event);
  // If the handler accepts the event, nothing is moved in this call. _PostedDropEvent comes
  // through here again with an event that carries the data.
  if (handler.Accept())
    return;
  ShMimeData const& data = handler.Data();
  if (data)
    _Drop(data->MimeData());
  event->acceptProposedAction();
}

void TSlot::_PostedDropEvent(ShMimeData mimeData)
{
  TPostedDropEvent event(std::move(mimeData));
  dropEvent(&event);
}

void TSlot::_Drop(QMimeData const* mimeData)
{
  // A slot index means something only in the process that dragged it.
  if (!CanRequest() || !mimeData || !mimeData->hasFormat(QString::fromLatin1(kSlotMimeType)) ||
      IntFromByteArray(mimeData->data(QString::fromLatin1(kSlotProcessMimeType)), -1) !=
          static_cast<int>(QCoreApplication::applicationPid()))
    return;
  int const from = IntFromByteArray(mimeData->data(QString::fromLatin1(kSlotMimeType)), -1);
  // Rejects -1 and other indices out of range before they reach MoveSlot.
  if (!IsValidSlot(from))
    return;
  m_section->MoveSlot(from, m_index, false);
}

void TSlot::hideEvent(QHideEvent* event)
{
  if (CanRequest())
  {
    m_hiddenWithState = true;
    // Recorded before the editor is hidden below; read afterwards it would say hidden, and
    // showEvent would not bring the editor back.
    m_windowWasShown = m_section->IsSlotWindowVisible(m_index);
    if (m_windowWasShown && GetMasterSectionOptions()->HidePluginsWithMasterSection)
      m_section->ShowSlotWindow(m_index, false);
  }
  QWidget::hideEvent(event);
}

void TSlot::showEvent(QShowEvent* event)
{
  // Only what a hide recorded is put back: the first showing leaves the editors as they are.
  if (CanRequest() && m_hiddenWithState && m_windowWasShown != m_section->IsSlotWindowVisible(m_index))
    m_section->ShowSlotWindow(m_index, m_windowWasShown);
  QWidget::showEvent(event);
}

void TSlot::changeEvent(QEvent* event)
{
  // The icons are coloured from the theme when they are built, so a new style needs them built
  // again.
  if (event->type() == QEvent::StyleChange)
    ApplyIcons();
  QWidget::changeEvent(event);
}
} // namespace MasterSection

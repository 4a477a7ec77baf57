// TSlotCommandBar: the bar of a plug-in window with the controls of the Master Section slot whose
// plug-in the window shows (bypass, solo, render in place, on/off, the final slot's sample-rate switch
// and the preset box). Its buttons act on the Master Section and show its state; where the bar sits
// (top or bottom) and whether it shows are Master Section preferences shared by all plug-in windows.
// The bar is a child of its window (a QMainWindow) and never owns the element it acts on. Main thread
// only.
#pragma once

#include "platform/ambrel/TLabelBox.h"
#include "source/PlugIns/TPluginRef.h"
#include "source/mastersection/TMasterSection.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolBar>

class QAction;
class QMainWindow;
class TActionRegistry;
class TPlugin;

// Window kind of a plug-in window that shows a Master Section slot's plug-in.
constexpr int kMasterSectionPluginWindow = 1;

// The icon of a channel-processing mode (0-12); a null icon for any other mode.
QIcon ChannelProcessingIcon(int mode);
// The icon's resource name; empty for a mode outside 0-12.
QString ChannelProcessingIconName(int mode);

// The bar's action texts, by action number: 0 bypass, 2 solo, 4 power, 5 render in place. The tool
// tips end in the shortcut of the Master Section window's matching action; without that window's
// registry they are empty.
QString CommandBarToolTip(int action);
QString CommandBarWhatsThis(int action);
// The What's This text of the registered "ActMsRenderInPlace", with its help link; empty without the
// registry or the action.
QString RenderInPlaceWhatsThis();
// The text, two line breaks and the shortcut of the registry's action of that name when the action
// exists and has one; else the text as it is.
QString AppendShortcutText(QString const& text, TActionRegistry const* registry,
                           QByteArray const& actionName);

// Opens the preset menu of the slot's plug-in at the rectangle (global coordinates), for the slot's
// editor when it has one; nothing for a slot without plug-in. With a preset-name field (a plug-in
// window's preset box) a loaded preset's name goes there.
void OpenSlotPresetMenu(QWidget* parent, TMasterSection& section, slotIndex_t slot,
                        QRect const& rectButtonGlobal, TLineEdit* presetNameField = nullptr);

class TSlotCommandBar : public QToolBar
{
  Q_OBJECT

public:
  // Builds the bar into the window's tool-bar area of the preferences (window may be null: the caller
  // places the bar). kind is the window kind, slotKind the Master Section slot kind (1 effect, 2 the
  // final slot).
  TSlotCommandBar(QMainWindow* window, TMasterSection* section, TPluginRef const& ref, int kind, bool movable,
                  int slotKind);
  ~TSlotCommandBar() override;

  // Whether a bar built for that plug-in and slot kind can be kept: both plug-ins VST ones (kinds 5
  // and 7) or both not, and the same slot kind.
  bool Fits(TPluginRef const& ref, int slotKind) const;

  // The slot element whose controls the bar shows; null while none. Not owned: the bar only finds
  // its slot by it.
  void SetPlugin(TPlugin* element) { m_plugin = element; }
  TPlugin* GetPlugin() const { return m_plugin; }
  // The slot of the element, -1 when it is in none.
  slotIndex_t Slot() const;
  // While the window's tabs reorder the slots the controls are not updated.
  void SetReordering(bool on) { m_reordering = on; }

  // The actions (null when the slot kind has none).
  TLabelBox* PresetBox() const { return m_presetBox; }

  // The preset box shows the text (the editors set it when a preset is loaded).
  void SetPresetName(QString const& text);
  // Puts the bar into the tool-bar area of the preferences; with force also when it is there already.
  void PlaceCommandBar(bool force);

  // Shown or hidden by the preference "pluginControlsInPluginWindow2".
  static bool ControlsShown();
  // The tool-bar area of the preference "pgCommandBarPos": the bottom (8) or else the top.
  static Qt::ToolBarArea PreferredArea();

Q_SIGNALS:
  // The bar was shown or hidden for the preference: the window sizes itself and its title again (the
  // title carries the preset name while the bar is hidden).
  void SignalControlsShownOrHidden(bool shown);

public Q_SLOTS:
  void _Bypass(bool on);
  void _Solo(bool on);
  void _Activate(bool checked);
  void _Render();
  void _PluginPresetMenu(QRect const& rectButtonGlobal);
  void _UpdateCommandBarControls();
  void _ShowHideControls();
  void _CheckCommandBarPos();
  void _SetSampleRateMode(bool followDevice);

protected:
  bool event(QEvent* event) override;

private:
  QMainWindow* Window() const;
  QAction* AddAction(char const* icon, int action, bool checkable);

  TMasterSection* m_section;
  TPlugin* m_plugin = nullptr;
  int m_windowKind;
  int m_pluginKind;
  int m_slotKind;
  int m_placing = 0;
  bool m_reordering = false;
  QPointer<QAction> m_bypass;
  QPointer<QAction> m_solo;
  QPointer<QAction> m_render;
  QPointer<QAction> m_power;
  QPointer<QAction> m_speaker;
  QPointer<TLabelBox> m_presetBox;
};

// A bar for the window: the existing one when it fits (only its visibility is set again), else a new
// one (the existing one deleted with its actions). existing may be null.
TSlotCommandBar* BuildCommandBar(QMainWindow* window, TSlotCommandBar* existing, TMasterSection* section,
                                 TPluginRef const& ref, int kind, bool movable, int slotKind);

// Every bar of the list goes to the tool-bar area of the preferences (those already there stay).
void PlaceCommandBars(QList<TSlotCommandBar*> const& bars);
// The bars of the plug-in windows (shown or hidden) that show an effect slot (0-3).
QList<TSlotCommandBar*> OpenEffectSlotCommandBars();

// MasterSection::TSlot: one row of the Master Section panel, showing the plug-in (or the resampler) of
// one slot of the Master Section and turning clicks, hovering, focus and drag and drop into requests
// to it. It keeps no audio state: everything shown is read back from the model, and every change goes
// through the model, whose SignalDataChange refreshes the rows. Inert until named. Main thread only.
#pragma once

#include "platform/ambrel/TDropHandler.h"
#include "source/mastersection/TMasterSection.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class QMimeData;
class QToolButton;
class TPluginWindow;

namespace MasterSection
{
// The kind of a row, from the prefix of its object name.
enum ESlotKind : int
{
  ESlotKindNone = 0,
  ESlotKindEffect = 1,
  ESlotKindResampling = 2,
  ESlotKindFinalProcessing = 3,
  ESlotKindPlaybackProcessing = 4
};

// The drag data of a row: its slot index (IntToByteArray), and the id of the process it came from.
extern char const* const kSlotMimeType;
extern char const* const kSlotProcessMimeType;

// 0-4 (the index taken as unsigned).
bool IsValidSlot(slotIndex_t index);
// 0-3.
bool IsEffectSlot(slotIndex_t index);
// "m_effectSlot" 1, "m_finalProcessingSlot" 3, "m_resamplingSlot" 2, "m_playbackProcessingSlot" 4,
// else 0 (case-sensitive, in that order).
ESlotKind SlotKindOfName(QString const& objectName);
// The slot the current-slot commands act on: the one whose plug-in the plug-in window shows, while
// it shows a plug-in of a slot; else the focused one.
slotIndex_t CurrentSlot(slotIndex_t focused, TPluginWindow const* activePluginWindow);

class TSlot : public QWidget
{
  Q_OBJECT

public:
  // Covers the whole row without taking the mouse; enabled while the row is the focused slot.
  class TSlotFocus : public QWidget
  {
  public:
    explicit TSlotFocus(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
  };

  // Display states the panel sets.
  static constexpr int kDisplayNormal = 0;
  static constexpr int kDisplayAddPlaceholder = 2;

  explicit TSlot(QWidget* parent = nullptr);
  ~TSlot() override;

  // Stores the index; the row refreshes on the next model change or SetDisplayState.
  void SetIndex(slotIndex_t index) { m_index = index; }
  slotIndex_t Index() const { return m_index; }
  ESlotKind Kind() const { return m_kind; }
  void SetDisplayState(int state);
  // On: enables the focus frame, takes the keyboard focus and emits SignalFocusedSlot; nothing when
  // the frame already is as asked.
  void SetFocused(bool on);
  bool IsFocused() const;
  // Whether the plug-in's editor counts as shown when the row is shown again (a moved plug-in keeps
  // its open editor across a hide).
  void SetWindowWasShown(bool shown) { m_windowWasShown = shown; }
  // The resampling row: the combo box for a chosen rate, the device's preferred rate or "Off"; a rate
  // below 1 stands for the combo box's selected one.
  void SetSampleRate(int rate);
  // An invalid rect (the panel passes (0, 0, -1, -1)) stands for the row's own button.
  void ShowPluginMenu(QRect const& rect);
  void ShowPresetMenu(QRect const& rect);
  void RemovePlugin();
  void ToggleShade();
  void Activate(bool on);
  // A pane header's bypass button, which then bypasses this slot.
  void ConnectExternalBypass(QAbstractButton* button);
  bool IsMasterSectionOn() const { return m_masterSectionOn; }

  // What the row shows.
  QString const& NameText() const { return m_nameText; }
  // The frame of "mastersection/slots" the row paints: 3 Master Section off, 0 empty, off or
  // placeholder, 1 plug-in on, 2 its editor showing.
  int BackgroundFrame() const;
  QComboBox* SampleRateCombo() const { return m_sampleRates; }

  QSize minimumSizeHint() const override;

Q_SIGNALS:
  void SignalFocusedSlot(slotIndex_t index);
  // Chain-window mode: the shared plug-in window is to show this slot's tab.
  void SignalShowTab(slotIndex_t index);

public Q_SLOTS:
  // The Master Section window's on/off ("MSPlay").
  void SetMasterSectionOn(bool on);
  void _PostedDropEvent(ShMimeData mimeData);
  // Drags the row; a release outside the Master Section window asks whether to remove the plug-in.
  void _Drag(QWidget* widget, QPoint const& hotSpot);
  // Moves the plug-in of the data's slot here; data of another process or a bad index is ignored.
  void _Drop(QMimeData const* mimeData);
  void _Bypass(bool state);
  void _Solo(bool state);
  void _Monitor(bool state);
  void _Show(bool state);
  void _Lock(bool state);
  void _Activate(bool on);
  // Opens a hidden editor, unfolds a folded one, closes an open one.
  void _ToggleVisibility();
  void _UpdateControls();

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // Builds the children of the kind named.
  void Setup(QString const& name);
  QToolButton* SetupButton(char const* icon, bool checkable, char const* toolTip, char const* whatsThis);
  void ApplyIcons();
  void UpdateNameLabel();
  void ElideName();
  // The model is there and the row has an index.
  bool CanRequest() const;
  bool IsEditorShowing() const;
  void OpenPluginMenuAtMouse(QPoint const& globalPos);
  void HideHoverButtons();
  void OnOptionsPressed();
  void OnPresetsPressed();
  void OnPreferredRateClicked(bool checked);

  QToolButton* m_bypass = nullptr;
  QToolButton* m_solo = nullptr;
  QToolButton* m_options = nullptr;
  QToolButton* m_presets = nullptr;
  QToolButton* m_preferredRate = nullptr;
  QLabel* m_label = nullptr;
  QComboBox* m_sampleRates = nullptr;
  TSlotFocus* m_focus = nullptr;
  QString m_nameText;
  QPointer<TMasterSection> m_section;
  slotIndex_t m_index = -1;
  bool m_hasPlugin = false;
  bool m_pluginActive = false;
  bool m_windowWasShown = false;
  bool m_hiddenWithState = false;
  bool m_masterSectionOn = true;
  ESlotKind m_kind = ESlotKindNone;
  int m_displayState = kDisplayNormal;
  int m_menuKind = 1;
  // Where a press on the row may start a drag.
  QPoint m_pressPos;
  bool m_pressed = false;
};
} // namespace MasterSection

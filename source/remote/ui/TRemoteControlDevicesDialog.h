// TRemoteControlDevicesDialog: the Remote Devices page: the device slots of "MidiDevices" with their
// activation and ports, the control map of the slot's device as the manager's tree, the map commands
// (edit, save, undo, reset, import, export), the Control Editor of the selected parameter's control
// and MIDI learn through the message field. Works on the live settings and devices. Main thread.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/ui/Ui_RemoteControlDevices.h"

#include <QModelIndex>

#include <cstdint>
#include <functional>

class TControllableParameter;
class TMidiControl;
class TMidiControlDevice;
class TDialogAdapter;

// What MIDI learn reads from the caught messages: in, the message kind chosen; out, what was found.
struct TLearnedMessage
{
  int status = 0xB0;
  int valueEncoding = 0;
  int address = -1;
  int addressEncoding = 0;
  int channel = 0;
  int minValue = 0;
  int maxValue = 127;
  // -1: none.
  int midValue = 0;
};

enum class ELearnResult
{
  Rejected,
  Same,
  Changed
};

// message(k): the k-th newest caught message (1 the newest), 0 when there is none. type: the control
// kind of the Type list. control: the status, address and channel compared for Same.
ELearnResult AnalyseCaughtMessages(std::function<uint32_t(int k)> const& message, int type, int controlStatus,
                                   int controlAddress, int controlChannel, TLearnedMessage& learned);

// The message kinds offered for a control kind: display name and code (status | value encoding << 8 |
// address encoding << 16).
QList<QPair<QString, int>> MessageKindsOf(int type);

class TRemoteControlDevicesDialog : public TDialog, public Ui::RemoteControlDevices
{
  Q_OBJECT

public:
  TRemoteControlDevicesDialog(QWidget* parent, BEmbeddedDialog embedded);
  ~TRemoteControlDevicesDialog() override;

  void UpdateControls() override {}
  void SaveData() override;
  // The page is left: what done() stores, then the apply hook.
  void CommitConfig() override;
  void Apply() override { UnloadInactiveDeviceMaps(); }
  void done(int result) override;

  TMidiControlDevice* GetEditedDevice() const;
  // The selected control, parameter and row; each may be none.
  void GetSelectedAssignment(TMidiControl*& control, TControllableParameter*& parameter,
                             QModelIndex& index) const;

public slots:
  void _NewSelectedDevice();
  void _Activate(bool on);
  void _NewSelectedInputPort();
  void _NewSelectedOutputPort();
  void _Edit(bool on);
  void _TextEdited();
  void _SaveEditedDevice();
  void _UndoEditedDevice();
  void _ResetDevice();
  void _Import();
  void _Export();
  void _OnlyShowAssignments(bool on);

  void _OnSelectedParameter();
  void _UndoEditedControl();
  void _SaveEditedControl();
  void _RemoveControl();
  void _ControlChanged();
  void _ConditionChanged();
  void _IoChanged();
  void _ControlRequirementChanged();
  void _EncodingChanged();
  void _ClearMidiEvent();
  void _MidiMessagesReceived();

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void ShowPortSetting();
  void RebuildDeviceMap();
  void ShowDeviceMap(TMidiControlDevice* device);
  void UpdateDeviceControls();
  void SetMapModified(bool on);
  void UnloadInactiveDeviceMaps();
  void ClearControlEditor();
  void SetControlModified(bool on);
  void FillMessageKinds();
  void ShowValueFields();
  ELearnResult AnalyseCaughtMessages(TLearnedMessage& learned) const;
  void FillConditions(TControllableParameter const* parameter);
  // The message field becomes the target of the displayed device's input while the page is shown.
  void UpdateLearnTarget();
  QPushButton* CloseButton() const;
  bool HasMidiDevice() const;

  TMidiPortSetting* m_setting = nullptr;
  QString m_currentHint;
  bool m_learned = false;
  bool m_controlModified = false;
  bool m_shown = false;
  TMidiInputHandlerRef m_learnInput;
};

TDialogAdapter* CreateRemoteControlDevicesDialog(QWidget* parent);

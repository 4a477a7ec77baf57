/*
 * Lets the user switch MIDI remote devices on, choose their ports and edit what their controls do.
 * Edits pass through two stages: _SaveEditedControl writes the fields into one control and marks
 * the map as modified, then SaveData stores the map as a user preset. The shared remote control
 * manager is the tree's model and the place where devices are looked up by key. While the dialog
 * is shown, the device's input also feeds a message catcher, and AnalyseCaughtMessages works out
 * from its latest messages which control was moved.
 */
#include "source/remote/ui/TRemoteControlDevicesDialog.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TFileSelector.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/remote/ui/MidiPortCombos.h"

#include <QItemSelectionModel>
#include <QPushButton>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("RemoteControlDevices", text);
}

// Outlives the dialog, so that reopening it shows the same slot. ShowPortSetting updates it and
// s_setting reads and writes it with the settings.
TString<char> s_lastSelectedDevice("midiControlDevice1");

void ReadRemoteDeviceDialog(TTaggedInputStream& stream)
{
  s_lastSelectedDevice = stream.GetValueA("midiControlDevice1", "lastSelectedDevice");
}

void WriteRemoteDeviceDialog(TTaggedOutputStream& stream)
{
  stream.SetValue(s_lastSelectedDevice.c_str(), "lastSelectedDevice");
}

TAutoSetting s_setting("RemoteDeviceDialog", &ReadRemoteDeviceDialog, &WriteRemoteDeviceDialog);

// The framework's notice colour.
QString NoticeText(QString const& text)
{
  // Escaping makes a name that contains < or & appear as typed and not as markup.
  return QStringLiteral("<b><font color=\"#c80000\">%1</font></b>").arg(text.toHtmlEscaped());
}

QString Bold(QString const& text)
{
  return text.isEmpty() ? QString() : QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
}

// A caught message is packed into one word with the status byte lowest and the two data bytes
// above it. For 0x7F3C91, Kind gives 0x90, Channel 1, D1 0x3C and D2 0x7F.
int Kind(uint32_t word)
{
  return int(word & 0xF0);
}
int Channel(uint32_t word)
{
  return int(word & 0x0F);
}
int D1(uint32_t word)
{
  return int((word >> 8) & 0xFF);
}
int D2(uint32_t word)
{
  return int((word >> 16) & 0xFF);
}

QString HintOf(int kind)
{
  switch (kind)
  {
  case 1:
    return Tr("The selected action needs a trigger message.");
  case 2:
    return Tr("The selected action needs a On/Off trigger message.");
  case 3:
    return Tr("The selected action needs relative values");
  case 4:
  case 5:
    return Tr("The selected action needs absolute and/or relative values.");
  default:
    return {};
  }
}

QString DefaultDirectory()
{
  return TAppSettings::GetUserPresetRoot().qString() + QStringLiteral("/Remote control devices/MIDI");
}

bool SelectMapFile(QWidget* parent, int mode, TFileName& chosen)
{
  TFileSelector selector(mode);
  selector.SetParent(parent);
  selector.SetFilter(QCoreApplication::translate("QFile", "XML File (*.xml)"));
  selector.SetExtension(QStringLiteral("xml"));
  selector.SetFolder(
      TFileSelector::GetRegisteredPath(QStringLiteral("RemoteControlDevice"), DefaultDirectory()));
  // The chosen path is registered under the name the start folder was read from, so import and
  // export share one folder.
  selector.SetPathRegistration(QStringLiteral("RemoteControlDevice"));
  if (!selector.Select() || selector.GetFileNames().isEmpty())
    return false;
  chosen = selector.GetFileName();
  return true;
}
} // namespace

// Each number packs a whole encoding: status in the low byte, value encoding in the next and
// address encoding above that. 0x102B0 is status 0xB0, value encoding 2 and address encoding 1.
// _OnSelectedParameter packs this layout, and _MidiMessagesReceived and _SaveEditedControl unpack
// it, so a change has to be made in all of them.
QList<QPair<QString, int>> MessageKindsOf(int type)
{
  switch (type)
  {
  case 1:
    return {{Tr("Note On"), 0x90},        {Tr("HUI Switch"), 0x200B0},  {Tr("JL-Cooper Switch"), 0x400B0},
            {Tr("NRPN Switch"), 0x100B0}, {Tr("Control Change"), 0xB0}, {Tr("Program Change"), 0xC0}};
  case 2:
    return {{Tr("Note On/Off"), 0x90},
            {Tr("HUI Switch"), 0x200B0},
            {Tr("JL-Cooper Switch"), 0x400B0},
            {Tr("NRPN Switch"), 0x100B0},
            {Tr("Control Change"), 0xB0}};
  case 3:
    return {{Tr("Control Change (Linear)"), 0x1B0},
            {Tr("Control Change Rel. (HUI Encoding/Binary Offset)"), 0x2B0},
            {Tr("Control Change Rel. (Tolvarine 2's Complement)"), 0x3B0},
            {Tr("NRPN (Linear Mapping)"), 0x101B0},
            {Tr("NRPN Change (HUI Encoding/Binary Offset)"), 0x102B0},
            {Tr("NRPN Change (Tolvarine 2's Complement)"), 0x103B0}};
  case 4:
    return {{Tr("Control Change"), 0xB0}, {Tr("NRPN"), 0x100B0}, {Tr("Pitch Bend"), 0xE0}};
  case 5:
    return {{Tr("Control change (linear mapping)"), 0x1B0},
            {Tr("Control change Rel. (HUI Encoding/Binary Offset)"), 0x2B0},
            {Tr("Control change Rel. (Tolvarine 2's Complement)"), 0x3B0},
            {Tr("NRPN (Linear Mapping)"), 0x101B0},
            {Tr("NRPN (HUI Encoding/Binary Offset)"), 0x102B0},
            {Tr("NRPN (Tolvarine 2's Complement)"), 0x103B0},
            {Tr("Pitch bend (linear mapping)"), 0x1E0}};
  default:
    return {};
  }
}

// message(1) is the newest message and higher numbers are older, so messages that belong together
// are met in reverse order of sending. Fields of m that the matching case does not set keep the
// caller's values. Same and Changed both leave m filled in, while after Rejected it may be half
// written.
ELearnResult AnalyseCaughtMessages(std::function<uint32_t(int k)> const& message, int type, int controlStatus,
                                   int controlAddress, int controlChannel, TLearnedMessage& m)
{
  m.minValue = 0;
  m.maxValue = 127;
  // -1 means the message suggests no midpoint; _MidiMessagesReceived then leaves that field alone.
  m.midValue = -1;
  bool found = false;
  int k = 1;
  // The NRPN step with M(k): 1 finished, 0 no NRPN there, -1 rejected.
  auto const nrpnStep = [&](int at)
  {
    // The number of an NRPN is sent as controller 99 with the high seven bits and then 98 with the
    // low ones. Read backwards, 98 comes first.
    uint32_t const low = message(at);
    if (Kind(low) != 0xB0 || D1(low) != 98)
      return 0;
    uint32_t const high = message(at + 1);
    if (Kind(high) != 0xB0 || D1(high) != 99)
      return -1;
    // A high part of 2 and a low part of 5 give 2 * 128 + 5 = 261. Two parts of 127 give 16383,
    // the MIDI null number that selects no parameter, so it is rejected.
    int const n = D2(high) * 128 + D2(low);
    if (n == 16383)
      return -1;
    // The number goes above the low 16 bits, which already hold the controller. NRPN 261 with data
    // entry on controller 6 becomes (261 << 16) | 6.
    m.address |= n << 16;
    m.addressEncoding = 1;
    return 1;
  };
  for (;;)
  {
    uint32_t word = message(k);
    int step = 0;
    switch (Kind(word))
    {
    case 0x90:
      // A Note On with velocity 0 is a release by MIDI convention. It is skipped with step left at
      // 0, and the search goes on to the older message, which may be the press.
      if ((type != 1 && type != 2) || D2(word) == 0)
        break;
      m.status = 0x90;
      m.address = D1(word);
      m.channel = Channel(word);
      m.valueEncoding = 0;
      m.addressEncoding = 0;
      step = 1;
      break;
    case 0xB0:
    {
      // Some devices send the null number after the value to close an NRPN. It is then the newest
      // pair, so it is stepped over to reach the value; another number in this place is rejected.
      if (D1(word) == 98)
      {
        uint32_t const high = message(k + 1);
        if (Kind(high) != 0xB0 || D1(high) != 99 || D2(high) * 128 + D2(word) != 16383)
          return ELearnResult::Rejected;
        k += 2;
        word = message(k);
        if (Kind(word) != 0xB0)
          return ELearnResult::Rejected;
      }
      // One position further is one message earlier in time, hence the name.
      uint32_t const before = message(k + 1);
      if (type == 1 || type == 2)
      {
        // Data entry says nothing without the number it belongs to, so found stays false here.
        // With 98 and 99 just before it the message is complete; without them the search moves on.
        if (D1(word) == 6)
        {
          m.status = 0xB0;
          m.address = 6;
          m.valueEncoding = 0;
          m.addressEncoding = 1;
          m.channel = Channel(word);
          m.minValue = 0;
          m.maxValue = 127;
          ++k;
          step = nrpnStep(k);
          break;
        }
        if (D1(word) == 47)
        {
          if (Kind(before) != 0xB0 || D1(before) != 15)
            break;
          // Only the low three bits of the value count, so press and release of a switch give the
          // same address. After controller 15 with value 3, the values 65 and 1 both give 3 * 256
          // + 1 = 769.
          m.address = D2(before) * 256 + (D2(word) & 7);
          m.addressEncoding = 2;
        }
        else if (Kind(before) == 0xB0 && D1(before) != D1(word) && D1(before) == (D1(word) | 1))
        {
          // This pair uses two neighbouring controllers with the odd one sent first. Controller 17
          // followed by 16 with value 5 gives 16 * 256 + 5 = 4101.
          m.address = (D1(word) & 0xFE) * 256 + D2(word);
          m.addressEncoding = 4;
        }
        else
        {
          m.address = D1(word);
          m.addressEncoding = 0;
        }
        m.status = 0xB0;
        m.valueEncoding = 0;
        m.channel = Channel(word);
        found = true;
        step = nrpnStep(k);
        break;
      }
      if (type < 3 || type > 5)
        return ELearnResult::Rejected;
      // The value encoding is left alone for these types, so the choice made in the encoding box
      // stands.
      m.channel = Channel(word);
      int const d1 = D1(word);
      // MIDI pairs controllers 0 to 31 with 32 to 63 for the low seven bits. Controller 7 followed
      // by 39 is one 14-bit control with address 7 * 256 + 39 = 1831 and values up to 16383.
      if ((type == 4 || type == 5) && d1 >= 32 && d1 <= 63 && Kind(before) == 0xB0 && D1(before) <= 31 &&
          D1(before) + 32 == d1)
      {
        m.minValue = 0;
        m.maxValue = 16383;
        m.midValue = type == 5 ? 8192 : 0;
        m.address = D1(before) * 256 + d1;
        k += 2;
      }
      else
      {
        m.minValue = 0;
        m.maxValue = 127;
        m.midValue = type == 4 ? 0 : 64;
        m.address = d1;
        k += 1;
      }
      m.status = 0xB0;
      found = true;
      // k already stands behind the value message or pair, so this looks at what was sent before
      // it. For 99, 98, 6 in order of sending, k is 2 here and points at the 98.
      step = nrpnStep(k);
      break;
    }
    case 0xC0:
      if (type != 1)
        return ELearnResult::Rejected;
      m.status = 0xC0;
      m.address = D1(word);
      m.channel = Channel(word);
      m.valueEncoding = 0;
      m.addressEncoding = 0;
      step = 1;
      break;
    case 0xE0:
      if (type != 4 && type != 5)
        return ELearnResult::Rejected;
      m.status = 0xE0;
      // Pitch bend has no controller number, only a channel, so the address is fixed at 0. Its
      // 14-bit value rests at 8192.
      m.address = 0;
      m.channel = Channel(word);
      m.minValue = 0;
      m.maxValue = 16383;
      m.midValue = 8192;
      m.addressEncoding = 0;
      step = 1;
      break;
    default:
      return ELearnResult::Rejected;
    }
    if (step < 0)
      return ELearnResult::Rejected;
    if (step > 0)
      break;
    ++k;
    // A plain control change was recognised and has no NRPN number in front of it, so it stands on
    // its own.
    if (found)
      break;
    // The search gives up once it would have to start beyond the fifth newest message.
    if (k > 5)
      return ELearnResult::Rejected;
  }
  // Same means equal status, address and channel. Ranges and encodings are not compared.
  return m.status == controlStatus && m.address == controlAddress && m.channel == controlChannel
             ? ELearnResult::Same
             : ELearnResult::Changed;
}

// ---- the dialog ----

TRemoteControlDevicesDialog::TRemoteControlDevicesDialog(QWidget* parent, BEmbeddedDialog embedded)
    : TDialog(parent, embedded, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  if (embedded)
  {
    m_buttonBox->hide();
    setSizeGripEnabled(false);
  }
  else
    SetCommonButtonIcons(m_buttonBox);
  QFont selectorFont = m_midiDeviceCombo->font();
  selectorFont.setBold(true);
  m_midiDeviceCombo->setFont(selectorFont);
  setWindowTitle(Tr("Remote Device"));

  {
    TScopedSignalBlocker const blockIn(m_midiIn, BDoBlockSignals);
    TScopedSignalBlocker const blockOut(m_midiOut, BDoBlockSignals);
    FillMidiInPortCombo(m_midiIn, QString(), nullptr, false);
    FillMidiOutPortCombo(m_midiOut, QString(), nullptr, true);
  }

  g_remoteControlManager.SetDisplayedDevice(nullptr);
  // The manager itself is the model and outlives the dialog, which is why the destructor
  // disconnects from it by hand.
  m_treeView->setModel(&g_remoteControlManager);
  connect(&g_remoteControlManager, &QAbstractItemModel::modelReset, this,
          &TRemoteControlDevicesDialog::_OnSelectedParameter);
  // The editor follows the tree's selected row (a click makes the row current before it selects it).
  connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { _OnSelectedParameter(); });
  m_labModifMap->clear();

  for (TMidiPortSetting const& setting : g_midiPortSettings)
    m_midiDeviceCombo->addItem(setting.name, setting.key.qByteArray());
  {
    TScopedSignalBlocker const block(m_midiDeviceCombo, BDoBlockSignals);
    int const last = m_midiDeviceCombo->findData(s_lastSelectedDevice.qByteArray());
    // A remembered slot that is not in the list falls back to the first one.
    m_midiDeviceCombo->setCurrentIndex(last >= 0 ? last : 0);
  }

  // The slots are connected after the boxes have been filled, so filling them does not run
  // handlers on a half-built dialog.
  connect(m_midiDeviceCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_NewSelectedDevice);
  connect(m_active, &QCheckBox::toggled, this, &TRemoteControlDevicesDialog::_Activate);
  connect(m_midiIn, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_NewSelectedInputPort);
  connect(m_midiOut, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_NewSelectedOutputPort);
  connect(m_editButton, &QPushButton::toggled, this, &TRemoteControlDevicesDialog::_Edit);
  connect(m_name, &QLineEdit::textEdited, this, &TRemoteControlDevicesDialog::_TextEdited);
  connect(m_saveDevice, &QPushButton::clicked, this, &TRemoteControlDevicesDialog::_SaveEditedDevice);
  connect(m_undoDevice, &QPushButton::clicked, this, &TRemoteControlDevicesDialog::_UndoEditedDevice);
  connect(m_resetDevice, &QToolButton::clicked, this, &TRemoteControlDevicesDialog::_ResetDevice);
  connect(m_import, &QToolButton::clicked, this, &TRemoteControlDevicesDialog::_Import);
  connect(m_export, &QToolButton::clicked, this, &TRemoteControlDevicesDialog::_Export);
  connect(m_onlyShowAssignments, &QCheckBox::clicked, this,
          &TRemoteControlDevicesDialog::_OnlyShowAssignments);
  connect(m_expandAll, &QToolButton::clicked, m_treeView, &QTreeView::expandAll);
  connect(m_collapseAll, &QToolButton::clicked, m_treeView, &QTreeView::collapseAll);

  connect(m_undo, &QPushButton::clicked, this, &TRemoteControlDevicesDialog::_UndoEditedControl);
  connect(m_save, &QPushButton::clicked, this, &TRemoteControlDevicesDialog::_SaveEditedControl);
  connect(m_removeControl, &QPushButton::clicked, this, &TRemoteControlDevicesDialog::_RemoveControl);
  connect(m_controlName, &QLineEdit::textEdited, this, &TRemoteControlDevicesDialog::_ControlChanged);
  for (TDecimalNumberEditControl* const field : {m_min, m_max, m_mid})
    connect(field, &TNumericEditControl::SignalNewValue, this, &TRemoteControlDevicesDialog::_ControlChanged);
  connect(m_condition1, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_ConditionChanged);
  connect(m_condition2, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_ConditionChanged);
  connect(m_io, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_IoChanged);
  connect(m_controlRequirements, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_ControlRequirementChanged);
  connect(m_encodingEx, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TRemoteControlDevicesDialog::_EncodingChanged);
  connect(m_clearMidiMess, &QToolButton::clicked, this, &TRemoteControlDevicesDialog::_ClearMidiEvent);
  connect(m_midiMess, &TMidiCatcher::SignalMessagesReceived, this,
          &TRemoteControlDevicesDialog::_MidiMessagesReceived);
  if (QPushButton* const close = CloseButton())
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // The first display has to come after the ports are listed and the tree has its model, because
  // it selects ports and may build the device map.
  ShowPortSetting();
  m_emulateMouseWheel->setChecked(TRemoteControlManager::GetSettings().knobEmulatesMouseWheel);
  m_editNumFields->setChecked(TRemoteControlManager::GetSettings().knobEditsNumericControls);
  m_treeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

TRemoteControlDevicesDialog::~TRemoteControlDevicesDialog()
{
  // The catcher is a child widget and is deleted after this body has run. The input handler must
  // let go of it first, or it would deliver messages to a deleted widget.
  if (m_learnInput)
    m_learnInput->ReleaseTarget(m_midiMess);
  m_learnInput.Reset();
  // Cut before the displayed device is taken away, so that a model reset caused by the lines below
  // cannot call a slot of a dialog that is going.
  disconnect(&g_remoteControlManager, nullptr, this, nullptr);
  // If the dialog is destroyed while visible, a hide event sent by the base destructor no longer
  // reaches this class, so the manager is told here.
  if (m_shown)
    g_remoteControlManager.SetDialogShown(false);
  g_remoteControlManager.SetDisplayedDevice(nullptr);
}

QPushButton* TRemoteControlDevicesDialog::CloseButton() const
{
  return m_buttonBox->button(QDialogButtonBox::Close);
}

bool TRemoteControlDevicesDialog::HasMidiDevice() const
{
  return GetEditedDevice() != nullptr;
}

// The device is looked up by key on each call because undo, reset and a change of port remove it
// and may add another. A pointer from here must not be kept across those calls.
TMidiControlDevice* TRemoteControlDevicesDialog::GetEditedDevice() const
{
  if (!m_setting || m_setting->usage != 1)
    return nullptr;
  return dynamic_cast<TMidiControlDevice*>(g_remoteControlManager.FindDevice(m_setting->key.qByteArray()));
}

void TRemoteControlDevicesDialog::showEvent(QShowEvent* event)
{
  // Set before UpdateLearnTarget, which takes a device's input only while this flag is true.
  // hideEvent clears it first for the same reason.
  m_shown = true;
  g_remoteControlManager.SetDialogShown(true);
  UpdateLearnTarget();
  TDialog::showEvent(event);
}

void TRemoteControlDevicesDialog::hideEvent(QHideEvent* event)
{
  m_shown = false;
  g_remoteControlManager.SetDialogShown(false);
  UpdateLearnTarget();
  TDialog::hideEvent(event);
}

void TRemoteControlDevicesDialog::UpdateLearnTarget()
{
  TMidiControlDevice* const device = m_shown ? GetEditedDevice() : nullptr;
  TMidiInputHandler* const wanted = device ? device->GetInputRef().Get() : nullptr;
  // An unchanged handler keeps its target, so this can be called after any change of device or
  // visibility.
  if (m_learnInput.Get() == wanted)
    return;
  if (m_learnInput)
    m_learnInput->ReleaseTarget(m_midiMess);
  // The reference is remembered so that the later release goes to the handler that was given the
  // catcher, not to the input the device has by then.
  m_learnInput = device ? device->GetInputRef() : TMidiInputHandlerRef();
  if (m_learnInput)
    m_learnInput->SetTarget(m_midiMess, 2);
}

// ---- device slots and ports ----

void TRemoteControlDevicesDialog::_NewSelectedDevice()
{
  // The combo box already shows the new slot, but m_setting still points to the old one. The old
  // map has to be saved before ShowPortSetting moves m_setting on.
  SaveData();
  ShowPortSetting();
}

void TRemoteControlDevicesDialog::_Activate(bool on)
{
  if (m_setting)
    m_setting->active = on;
  // Switching a slot off does not remove its device. The map stays loaded until
  // UnloadInactiveDeviceMaps runs, so a known controller that is switched on again finds its map.
  ShowPortSetting();
}

void TRemoteControlDevicesDialog::ShowPortSetting()
{
  QByteArray const key = m_midiDeviceCombo->currentData().toByteArray();
  m_setting = FindMidiPortSetting(TString<char>(key));
  s_lastSelectedDevice = TString<char>(key);
  {
    // Blocked because showing a setting is not a change: the slots would write the values back and
    // rebuild the device.
    TScopedSignalBlocker const blockActive(m_active, BDoBlockSignals);
    TScopedSignalBlocker const blockIn(m_midiIn, BDoBlockSignals);
    TScopedSignalBlocker const blockOut(m_midiOut, BDoBlockSignals);
    m_active->setChecked(m_setting && m_setting->active);
    if (m_setting)
    {
      // A port the setting does not hold is not shown as its port: choosing it must reach the setting.
      m_midiIn->setCurrentIndex(m_midiIn->findData(m_setting->inputPort));
      int const out = m_midiOut->findData(m_setting->outputPort);
      if (out >= 0)
        m_midiOut->setCurrentIndex(out);
    }
  }
  if (m_active->isChecked())
    RebuildDeviceMap();
  else
  {
    m_editBar->setEnabled(false);
    UpdateDeviceControls();
  }
}

void TRemoteControlDevicesDialog::_NewSelectedInputPort()
{
  if (!m_active->isChecked() || !m_setting)
    return;
  m_setting->inputPort = m_midiIn->currentData().toString();
  if (m_setting->usage == 1)
  {
    RebuildDeviceMap();
    // A controller often has an output with the same identifier as its input, so that one is
    // preselected. Signals are left on here, so _NewSelectedOutputPort stores the port and opens
    // it.
    int const out =
        m_midiOut->findData(m_setting->inputPort, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (out >= 0)
      m_midiOut->setCurrentIndex(out);
  }
  m_editBar->setEnabled(m_setting->active && !m_setting->inputPort.isEmpty());
  UpdateDeviceControls();
  for (char const* name : {"GlobalEditItemAtMouse", "GlobalSetDefValueAtMouse", "GlobalLockParamAtMouse"})
    g_remoteControlManager.SetDataChanged(name);
}

void TRemoteControlDevicesDialog::_NewSelectedOutputPort()
{
  if (!m_active->isChecked() || !m_setting)
    return;
  m_setting->outputPort = m_midiOut->currentData().toString();
  if (TMidiControlDevice* const device = GetEditedDevice())
    device->OpenPorts(*m_setting, true);
}

void TRemoteControlDevicesDialog::RebuildDeviceMap()
{
  TMidiControlDevice* device = GetEditedDevice();
  if (m_setting && m_setting->usage == 1)
  {
    TKnownMidiController const* known = nullptr;
    // If the port belongs to a known controller whose preset is already loaded, the device stays
    // with its map and only its ports are opened again. Otherwise the device is replaced.
    bool const isKnown = FindKnownMidiController(m_setting->inputPort, known) && known;
    if (device && isKnown && device->GetPresetKey() == QByteArray(known->key))
      device->OpenPorts(*m_setting, true);
    else
    {
      // The slot's key is how a device is found, so the old one goes before another is added under
      // the same key.
      if (device)
        g_remoteControlManager.RemoveDevice(device);
      // The removed device must not be used again. Without an input port nothing replaces it, and
      // ShowDeviceMap gets null.
      device = nullptr;
      if (!m_setting->inputPort.isEmpty())
      {
        device = g_remoteControlManager.AddDevice(*m_setting, true, false, true);
        g_remoteControlManager.UpdateDevicesForActiveDocument();
      }
    }
  }
  ShowDeviceMap(device);
  {
    // Unblocked, a change of the check mark would run _Activate, which leads back here through
    // ShowPortSetting.
    TScopedSignalBlocker const block(m_active, BDoBlockSignals);
    m_active->setChecked(m_setting && m_setting->active);
  }
  m_editBar->setEnabled(m_setting && m_setting->active && !m_setting->inputPort.isEmpty());
}

void TRemoteControlDevicesDialog::ShowDeviceMap(TMidiControlDevice* device)
{
  g_remoteControlManager.SetDisplayedDevice(device);
  QHeaderView* const header = m_treeView->header();
  // The sections exist only once the model reports its columns, and Qt does not accept a resize
  // mode for a section that is not there.
  if (device && header->count() >= 6)
  {
    for (int section : {0, 1, 2, 4, 5})
      header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::Stretch);
  }
  {
    TScopedSignalBlocker const block(m_name, BDoBlockSignals);
    m_name->setText(device ? device->GetMapName() : QString());
  }
  // The displayed device may have another input now, so the catcher moves along with it.
  UpdateLearnTarget();
  UpdateDeviceControls();
  _OnSelectedParameter();
}

void TRemoteControlDevicesDialog::UpdateDeviceControls()
{
  bool const active = m_setting && m_setting->active;
  m_controlMap->setEnabled(m_active->isChecked() && HasMidiDevice());
  for (QWidget* const widget :
       std::initializer_list<QWidget*>{m_labInPort, m_midiIn, m_labOutPort, m_midiOut})
    widget->setEnabled(active);
}

void TRemoteControlDevicesDialog::SetMapModified(bool on)
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device)
    return;
  device->SetModified(on);
  m_saveDevice->setEnabled(on);
  m_undoDevice->setEnabled(on);
  // While the map is modified, both the Edit button and Close are off, so the user has to save or
  // undo first. Close also waits for an unsaved control; SetControlModified applies the same pair
  // of conditions from its side.
  m_editButton->setEnabled(!on);
  if (QPushButton* const close = CloseButton())
    close->setEnabled(!on && !m_controlModified);
  UpdateDeviceControls();
  m_labModifMap->setText(on ? NoticeText(Tr("The map is modified.")) : QString());
}

// ---- map commands ----

void TRemoteControlDevicesDialog::_Edit(bool on)
{
  UpdateDeviceControls();
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device || on)
    return;
  // Selecting a row without a control adds an empty one in _OnSelectedParameter. Those that got no
  // message are dropped when edit mode ends, and the selection is cleared so that the editor does
  // not keep showing one of them.
  device->RemoveControlsWithoutEvent();
  m_treeView->selectionModel()->clear();
  m_treeView->setCurrentIndex(QModelIndex());
  // Called directly as well, since clearing an empty selection sends no signal.
  _OnSelectedParameter();
}

void TRemoteControlDevicesDialog::_TextEdited()
{
  SetMapModified(true);
  UpdateDeviceControls();
}

void TRemoteControlDevicesDialog::SaveData()
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (!m_active->isChecked() || !device || !device->IsModified())
    return;
  // Empty controls go first, so that they are neither bound nor written to the preset.
  device->RemoveControlsWithoutEvent();
  g_remoteControlManager.BindDevice(device);
  g_remoteControlManager.MapDeviceControls(device);
  {
    // This is the lock that _SaveEditedControl takes against the MIDI thread. It covers only the
    // flag update, so the thread is not kept waiting while the file is written.
    auto const lock = g_remoteControlManager.LockDeviceList();
    device->UpdateEncodingFlags();
  }
  // Typing in the name field only marks the map as modified; the text reaches the device here.
  device->SetMapName(m_name->text());
  device->SaveUserPreset();
  SetMapModified(false);
}

void TRemoteControlDevicesDialog::_SaveEditedDevice()
{
  SaveData();
}

void TRemoteControlDevicesDialog::_UndoEditedDevice()
{
  if (!GetEditedDevice())
    return;
  // The modified flag goes with the device.
  g_remoteControlManager.RemoveDeviceNamed(m_setting->key.qByteArray());
  // With the device gone, GetEditedDevice returns null, so the rebuild adds the device anew
  // instead of keeping the edited one.
  RebuildDeviceMap();
  SetMapModified(false);
}

void TRemoteControlDevicesDialog::_ResetDevice()
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device)
    return;
  QString question;
  if (device->GetPresetKey().isEmpty())
    question = Tr("All control definitions will be removed. Do you want to continue?");
  else
  {
    QString name = device->GetMapName();
    if (TKnownMidiController const* const known = FindKnownMidiControllerByKey(device->GetPresetKey()))
      name = QString::fromUtf8(known->displayName);
    question = Tr("Do you want to restore the factory preset of \"%1\"?").arg(name);
  }
  if (!OkCancel(question, 0, QString(), this))
    return;
  // The user preset the map was saved to, also when the device was built before it existed.
  QByteArray const presetKey = device->GetPresetKey().isEmpty() ? device->GetKey() : device->GetPresetKey();
  TFile::Delete(TFileName(TAppSettings::GetUserPresetRoot(), GetMidiPresetPath(presetKey)), ENoException,
                TFile::EDeleteReadOnlyToo);
  TFileName const presetFile = device->GetPresetFile();
  // A preset file is deleted only if its path begins with the user's preset folder; one loaded
  // from elsewhere stays.
  if (presetFile.qString().startsWith(TAppSettings::GetUserPresetRoot().qString()))
    TFile::Delete(presetFile, ENoException, TFile::EDeleteReadOnlyToo);
  // Key and file path were read above because the device must not be used after this.
  g_remoteControlManager.RemoveDevice(device);
  RebuildDeviceMap();
  SetMapModified(false);
}

void TRemoteControlDevicesDialog::_Export()
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device)
    return;
  TFileName file;
  if (SelectMapFile(this, 1, file))
    device->SaveToFile(file);
}

void TRemoteControlDevicesDialog::_Import()
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device)
    return;
  TFileName file;
  if (SelectMapFile(this, 0, file))
  {
    g_remoteControlManager.ReloadDevice(device, file.qString());
    // An imported map counts as an edit: it becomes a user preset only when it is saved, and Undo
    // drops it.
    SetMapModified(true);
  }
  ShowDeviceMap(device);
}

void TRemoteControlDevicesDialog::_OnlyShowAssignments(bool on)
{
  g_remoteControlManager.ShowAssignedParametersOnly(on);
  m_treeView->expandAll();
}

// QDialog sends accept and reject through here. Returning without calling the base keeps the
// dialog open while the map or a control has unsaved edits, also where the disabled Close button
// was not involved, as with the Escape key.
void TRemoteControlDevicesDialog::done(int result)
{
  TMidiControlDevice* const device = GetEditedDevice();
  if (device && device->IsModified())
    return;
  if (m_controlModified)
    return;
  if (device)
    device->RemoveControlsWithoutEvent();
  // The two knob options are read from the check boxes only here and in CommitConfig; ticking a
  // box has no effect before that.
  TRemoteControlManager::GetSettings().knobEmulatesMouseWheel = m_emulateMouseWheel->isChecked();
  TRemoteControlManager::GetSettings().knobEditsNumericControls = m_editNumFields->isChecked();
  TDialog::done(result);
}

// Stores the same options as done, but does not look at the modified flags and does not close the
// dialog. It also unloads the maps of slots that were switched off.
void TRemoteControlDevicesDialog::CommitConfig()
{
  if (TMidiControlDevice* const device = GetEditedDevice())
    device->RemoveControlsWithoutEvent();
  TRemoteControlManager::GetSettings().knobEmulatesMouseWheel = m_emulateMouseWheel->isChecked();
  TRemoteControlManager::GetSettings().knobEditsNumericControls = m_editNumFields->isChecked();
  UnloadInactiveDeviceMaps();
}

void TRemoteControlDevicesDialog::UnloadInactiveDeviceMaps()
{
  for (TMidiPortSetting const& setting : g_midiPortSettings)
    if (setting.usage == 1 && !setting.active)
      g_remoteControlManager.RemoveDeviceNamed(setting.key.qByteArray());
}

// ---- control editor ----

void TRemoteControlDevicesDialog::GetSelectedAssignment(TMidiControl*& control,
                                                        TControllableParameter*& parameter,
                                                        QModelIndex& index) const
{
  // Cleared first, so an early return leaves defined values. A parameter with a null control is a
  // valid result and means that nothing is assigned to the row yet.
  control = nullptr;
  parameter = nullptr;
  index = QModelIndex();
  TMidiControlDevice* const device = GetEditedDevice();
  if (!device || !m_treeView->selectionModel())
    return;
  index = m_treeView->selectionModel()->selectedRows(0).value(0);
  TControllableParameterRegistry::TNode const* const node = g_remoteControlManager.GetNode(index);
  parameter = node ? node->parameter : nullptr;
  if (parameter)
    control = dynamic_cast<TMidiControl*>(g_remoteControlManager.FindDeviceControl(parameter, device));
}

void TRemoteControlDevicesDialog::_OnSelectedParameter()
{
  // Loads the whole editor from the selected control. It serves as the undo as well, because
  // fields that were changed but not saved are overwritten. It also runs after each save, removal
  // and model reset.
  SetControlModified(false);
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  TMidiControlDevice* const device = GetEditedDevice();
  // A row without a control gets an empty one at once, so there is something to edit and to learn
  // into. If it never gets an event, RemoveControlsWithoutEvent takes it away later.
  if (!control && parameter && device)
    control = device->AddLearnedControl(parameter, nullptr);
  if (!control || !parameter)
  {
    ClearControlEditor();
    m_paramControls->setEnabled(false);
    return;
  }
  m_paramControls->setEnabled(true);
  m_removeControl->setEnabled(control->HasEvent());
  int const kind = parameter->GetControlKind();
  {
    TScopedSignalBlocker const block(m_io, BDoBlockSignals);
    m_io->clear();
    QIcon const icon(QStringLiteral(":/icons/send_receive 16.png"));
    // The item data are the direction bits of the control's flags: bit 1 sends and bit 2 receives.
    // _SaveEditedControl stores them unchanged.
    m_io->addItem(icon, Tr("Control Sends Messages"), 1);
    if (!(parameter->GetFlags() & 0x02))
      m_io->addItem(icon, Tr("Control Sends and Receives Messages"), 3);
  }
  QString hint;
  if (kind >= 1 && kind <= 5)
  {
    hint = HintOf(kind);
    // Kind 3 takes relative values only, and _IoChanged refuses the receive option for those, so
    // there is nothing to choose.
    m_io->setEnabled(kind != 3);
    TScopedSignalBlocker const block(m_controlRequirements, BDoBlockSignals);
    m_controlRequirements->clear();
    switch (kind)
    {
    case 1:
      m_controlRequirements->addItem(Tr("Trigger"), 1);
      break;
    case 2:
      m_controlRequirements->addItem(Tr("On/Off Trigger"), 2);
      break;
    case 3:
      m_controlRequirements->addItem(Tr("Relative Values (Infinite Knob)"), 3);
      break;
    case 4:
      m_controlRequirements->addItem(Tr("Absolute Values"), 4);
      m_controlRequirements->addItem(Tr("Relative Values (Infinite Knob)"), 3);
      break;
    default:
      m_controlRequirements->addItem(Tr("Absolute Values (with Midpoint)"), 5);
      m_controlRequirements->addItem(Tr("Relative Values (Infinite Knob)"), 3);
      break;
    }
    // Kinds 4 and 5 accept absolute or relative controls; the others have a single entry.
    m_controlRequirements->setEnabled(kind >= 4);
    if (kind >= 4)
      ComboBox::SelectFromInt(m_controlRequirements, control->GetControlKind(*parameter), BDoBlockSignals);
  }
  // Both calls read the type selected in m_controlRequirements, so they come after that selection.
  // The list filled here must in turn exist before the encoding is selected in it further down.
  FillMessageKinds();
  ShowValueFields();
  m_conditionBox->setEnabled(!(parameter->GetFlags() & (0x20 | 0x40 | 0x80)) &&
                             parameter->GetContext() != "Plugin");
  FillConditions(parameter);
  int first = -1;
  int second = -1;
  control->GetConditionText(0, true, first);
  control->GetConditionText(1, true, second);
  // The boxes hold masks while the control reports indexes: index 3 selects the item with 1 << 3 =
  // 8, and -1 selects None with 0.
  ComboBox::SelectFromInt(m_condition1, first >= 0 ? int(1u << first) : 0, BDoBlockSignals);
  // Without a first condition the second box keeps the None item that FillConditions made current.
  if (first >= 0)
    ComboBox::SelectFromInt(m_condition2, second >= 0 ? int(1u << second) : 0, BDoBlockSignals);
  for (QComboBox* const combo : {m_controlRequirements, m_io, m_encodingEx})
    combo->updateGeometry();
  {
    TScopedSignalBlocker const blockMin(m_min, BDoBlockSignals);
    TScopedSignalBlocker const blockMid(m_mid, BDoBlockSignals);
    TScopedSignalBlocker const blockMax(m_max, BDoBlockSignals);
    m_min->SetInitValue(control->Midi().minValue);
    m_mid->SetInitValue(control->Midi().midValue);
    m_max->SetInitValue(control->Midi().maxValue);
  }
  int const code =
      control->Midi().status | control->Midi().valueEncoding << 8 | control->Midi().addressEncoding << 16;
  ComboBox::SelectFromInt(m_encodingEx, code, BDoBlockSignals);
  m_currentHint = Bold(hint);
  m_labControlRequirements->setText(m_currentHint);
  m_labControlRequirements->setAlignment(Qt::AlignCenter);
  {
    TScopedSignalBlocker const block(m_midiMess, BDoBlockSignals);
    m_midiMess->Clear();
    m_midiMess->setText(control->GetEventText());
  }
  m_clearMidiMess->setEnabled(!m_midiMess->text().isEmpty());
  // Nothing has been caught for this control yet. As long as this stays false, saving keeps the
  // stored address and channel and does not read the catcher.
  m_learned = false;
  {
    TScopedSignalBlocker const block(m_controlName, BDoBlockSignals);
    m_controlName->setText(control->GetName());
  }
  ComboBox::SelectFromInt(m_io, int(control->GetFlags() & 3), BDoBlockSignals);
  m_midiMess->setFocus();
}

void TRemoteControlDevicesDialog::FillConditions(TControllableParameter const* parameter)
{
  TMidiControlDevice* const device = GetEditedDevice();
  int const kind = parameter ? parameter->GetControlKind() : 0;
  for (QComboBox* const combo : {m_condition1, m_condition2})
  {
    TScopedSignalBlocker const block(combo, BDoBlockSignals);
    combo->clear();
    combo->addItem(Tr("None"), 0);
    // The first two conditions are offered for trigger and on/off parameters only. The data is a
    // mask, so the choices of both boxes can be joined with a bitwise or.
    for (int f = (kind == 1 || kind == 2) ? 0 : 2; f < TRemoteControl::kConditionCount; ++f)
    {
      QString const name = device ? g_remoteControlManager.GetConditionName(device, f, true)
                                  : TRemoteControlManager::GetDefaultConditionName(f, true);
      combo->addItem(name, int(1u << f));
    }
  }
}

void TRemoteControlDevicesDialog::ClearControlEditor()
{
  // Emptied before SetControlModified(false), which writes this hint into the label.
  m_currentHint.clear();
  m_labControlRequirements->setText(m_currentHint);
  SetControlModified(false);
  {
    TScopedSignalBlocker const b1(m_controlName, BDoBlockSignals);
    TScopedSignalBlocker const b2(m_encodingEx, BDoBlockSignals);
    TScopedSignalBlocker const b3(m_midiMess, BDoBlockSignals);
    TScopedSignalBlocker const b4(m_min, BDoBlockSignals);
    TScopedSignalBlocker const b5(m_max, BDoBlockSignals);
    TScopedSignalBlocker const b6(m_mid, BDoBlockSignals);
    m_controlName->clear();
    ComboBox::SelectFromInt(m_controlRequirements, 0, BDoBlockSignals);
    m_encodingEx->clear();
    ComboBox::SelectFromInt(m_io, 0, BDoBlockSignals);
    m_midiMess->Clear();
    m_min->SetInitValue(0);
    m_max->SetInitValue(0);
    m_mid->SetInitValue(0);
  }
  m_clearMidiMess->setEnabled(false);
  m_learned = false;
  m_removeControl->setEnabled(false);
}

void TRemoteControlDevicesDialog::SetControlModified(bool on)
{
  m_controlModified = on;
  if (on)
  {
    m_labControlRequirements->setText(NoticeText(Tr("This control is modified")));
    m_labControlRequirements->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  else
  {
    // Notice and hint share one label, so the hint is kept in m_currentHint and put back here.
    m_labControlRequirements->setText(m_currentHint);
    m_labControlRequirements->setAlignment(Qt::AlignCenter);
  }
  m_save->setEnabled(on);
  m_undo->setEnabled(on);
  // With unsaved edits the tree and the map commands are locked, so the selection cannot move away
  // from the control being edited. m_removeControl is locked as well; callers that want it
  // available turn it on afterwards.
  for (QWidget* const widget :
       std::initializer_list<QWidget*>{m_editBar, m_treeView, m_labName, m_name, m_onlyShowAssignments,
                                       m_expandAll, m_collapseAll, m_removeControl})
    widget->setEnabled(!on);
  // The loop has just enabled the edit bar whatever the slot's state, so it is narrowed again to
  // an active slot with an input port.
  if (on == false && m_setting)
    m_editBar->setEnabled(m_setting->active && !m_setting->inputPort.isEmpty());
  TMidiControlDevice* const device = GetEditedDevice();
  if (device)
    if (QPushButton* const close = CloseButton())
      close->setEnabled(!on && !device->IsModified());
}

void TRemoteControlDevicesDialog::FillMessageKinds()
{
  int const type = ComboBox::GetSelectedInt(m_controlRequirements, 0);
  QList<QPair<QString, int>> const kinds = MessageKindsOf(type);
  // Without a selected type the list stays as it is.
  if (kinds.isEmpty())
    return;
  // Blocked, so that refilling does not run _EncodingChanged, which would mark the control as
  // modified and clear its message.
  TScopedSignalBlocker const block(m_encodingEx, BDoBlockSignals);
  m_encodingEx->clear();
  for (auto const& kind : kinds)
    m_encodingEx->addItem(kind.first, kind.second);
}

void TRemoteControlDevicesDialog::ShowValueFields()
{
  int const type = ComboBox::GetSelectedInt(m_controlRequirements, 0);
  bool const range = type == 4 || type == 5;
  // Hidden fields keep their numbers, and _SaveEditedControl stores them whatever the type.
  for (QWidget* const widget : std::initializer_list<QWidget*>{m_labMin, m_min, m_labMax, m_max})
  {
    widget->setVisible(range);
    widget->setEnabled(range);
  }
  m_labMid->setVisible(type == 5);
  m_mid->setVisible(type == 5);
}

void TRemoteControlDevicesDialog::_UndoEditedControl()
{
  _OnSelectedParameter();
}

void TRemoteControlDevicesDialog::_ControlChanged()
{
  SetControlModified(true);
  // SetControlModified(true) has just disabled this button, so the order of the two calls matters.
  m_removeControl->setEnabled(true);
}

void TRemoteControlDevicesDialog::_ConditionChanged()
{
  SetControlModified(true);
  m_removeControl->setEnabled(true);
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  // A control with a condition can only send, so the direction goes back to 1. _IoChanged refuses
  // the opposite order, where receiving is chosen while a condition is set.
  if (control &&
      (ComboBox::GetSelectedInt(m_condition1, 0) != 0 || ComboBox::GetSelectedInt(m_condition2, 0) != 0))
    ComboBox::SelectFromInt(m_io, 1, BDoNotBlockSignals);
}

void TRemoteControlDevicesDialog::_IoChanged()
{
  if (ComboBox::GetSelectedInt(m_io, 0) & 2)
  {
    TMidiControl* control = nullptr;
    TControllableParameter* parameter = nullptr;
    QModelIndex index;
    GetSelectedAssignment(control, parameter, index);
    if (ComboBox::GetSelectedInt(m_condition1, 0) != 0 || ComboBox::GetSelectedInt(m_condition2, 0) != 0)
    {
      StopMessage(Tr("When a condition is attached to a control, this option is deactivated."), QString(),
                  this);
      // The selection goes back without signals and the function returns, so a refused choice
      // neither runs this slot again nor marks the control as modified.
      ComboBox::SelectFromInt(m_io, 1, BDoBlockSignals);
      return;
    }
    if (parameter && ComboBox::GetSelectedInt(m_controlRequirements, 0) == 3)
    {
      StopMessage(Tr("This option is not possible for controls that send relative values."), QString(), this);
      ComboBox::SelectFromInt(m_io, 1, BDoBlockSignals);
      return;
    }
  }
  SetControlModified(true);
  m_removeControl->setEnabled(true);
}

void TRemoteControlDevicesDialog::_ControlRequirementChanged()
{
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  if (!parameter)
    return;
  // Relative controls send only. Signals are left on, so _IoChanged marks the change when the
  // direction really moves.
  if (ComboBox::GetSelectedInt(m_controlRequirements, 0) == 3)
    ComboBox::SelectFromInt(m_io, 1, BDoNotBlockSignals);
  FillMessageKinds();
  ShowValueFields();
  // The message was learned for the former type and may not fit the new list, so it is dropped.
  _ClearMidiEvent();
}

void TRemoteControlDevicesDialog::_EncodingChanged()
{
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  if (!parameter)
    return;
  int const type = ComboBox::GetSelectedInt(m_controlRequirements, 0);
  // Pitch bend carries 14 bits, so the range becomes 0 to 16383 with the midpoint at 8192, in
  // place of limits meant for 7-bit controllers.
  if ((type == 4 || type == 5) && (ComboBox::GetSelectedInt(m_encodingEx, 0) & 0xFF) == 0xE0)
  {
    TScopedSignalBlocker const blockMin(m_min, BDoBlockSignals);
    TScopedSignalBlocker const blockMid(m_mid, BDoBlockSignals);
    TScopedSignalBlocker const blockMax(m_max, BDoBlockSignals);
    m_min->SetInitValue(0);
    if (type == 5)
      m_mid->SetInitValue(8192);
    m_max->SetInitValue(16383);
  }
  SetControlModified(true);
  m_removeControl->setEnabled(true);
  _ClearMidiEvent();
}

void TRemoteControlDevicesDialog::_ClearMidiEvent()
{
  if (m_midiMess->text().isEmpty())
    return;
  // Set for a clear as well as for a caught message. If the catcher is still empty when the
  // control is saved, _SaveEditedControl stores address -1, which removes the event.
  m_learned = true;
  m_midiMess->Clear();
  m_midiMess->setFocus();
  m_clearMidiMess->setEnabled(false);
  SetControlModified(true);
  m_removeControl->setEnabled(true);
}

void TRemoteControlDevicesDialog::_RemoveControl()
{
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  if (control && parameter)
  {
    g_remoteControlManager.UnassignParameter(parameter, control);
    // One control can serve several parameters. If others remain, it keeps its message and only
    // this row changes; after the last one its event is cleared too.
    if (!control->Addresses().isEmpty())
      g_remoteControlManager.RefreshRow(index);
    else
    {
      {
        auto const lock = g_remoteControlManager.LockDeviceList();
        control->ClearEvent();
      }
      g_remoteControlManager.RefreshRow(index);
      // The fields by which the control is found have changed, so its entry in the device has to
      // be renewed.
      if (TMidiControlDevice* const device = GetEditedDevice())
        device->ReHashControl(control);
    }
    SetMapModified(true);
  }
  _OnSelectedParameter();
}

ELearnResult TRemoteControlDevicesDialog::AnalyseCaughtMessages(TLearnedMessage& learned) const
{
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  if (!control || !parameter)
    return ELearnResult::Rejected;
  int const type = ComboBox::GetSelectedInt(m_controlRequirements, parameter->GetControlKind());
  TMidiCatcher const* const catcher = m_midiMess;
  // The leading colons pick the free function over this member of the same name. The catcher
  // counts backwards with negative numbers, so k = 1 reads LastMessage(-1), the newest message.
  return ::AnalyseCaughtMessages([catcher](int k) { return catcher->LastMessage(-k); }, type,
                                 control->Midi().status, control->Midi().addr, control->Midi().channel,
                                 learned);
}

void TRemoteControlDevicesDialog::_MidiMessagesReceived()
{
  int const code = ComboBox::GetSelectedInt(m_encodingEx, 0xB0);
  TLearnedMessage learned;
  // Filled from the encoding box beforehand, because the analysis leaves the value encoding alone
  // for types 3 to 5.
  learned.status = code & 0xFF;
  learned.valueEncoding = (code >> 8) & 0xFF;
  learned.addressEncoding = (code >> 16) & 0xFF;
  TLearnedMessage const asked = learned;
  ELearnResult const result = AnalyseCaughtMessages(learned);
  // Messages that do not form a usable event change nothing in the editor, and learning goes on
  // with the next ones.
  if (result == ELearnResult::Rejected)
    return;
  m_learned = true;
  if (learned.minValue != 0 || learned.maxValue != 0)
  {
    TScopedSignalBlocker const blockMin(m_min, BDoBlockSignals);
    TScopedSignalBlocker const blockMid(m_mid, BDoBlockSignals);
    TScopedSignalBlocker const blockMax(m_max, BDoBlockSignals);
    m_min->SetInitValue(learned.minValue);
    if (learned.midValue >= 0)
      m_mid->SetInitValue(learned.midValue);
    m_max->SetInitValue(learned.maxValue);
  }
  m_clearMidiMess->setEnabled(true);
  // Moving the control that is already assigned gives Same and does not mark an edit.
  if (result == ELearnResult::Changed)
  {
    SetControlModified(true);
    m_removeControl->setEnabled(true);
  }
  // The device may send another kind of message than the one selected, for example a plain control
  // change where an NRPN was chosen. The box then follows what was received.
  if (learned.status != asked.status || learned.valueEncoding != asked.valueEncoding ||
      learned.addressEncoding != asked.addressEncoding)
    ComboBox::SelectFromInt(m_encodingEx,
                            learned.status | learned.valueEncoding << 8 | learned.addressEncoding << 16,
                            BDoBlockSignals);
  {
    TScopedSignalBlocker const block(m_midiMess, BDoBlockSignals);
    m_midiMess->setText(
        FormatMidiEventText(learned.status, learned.address, learned.addressEncoding, learned.channel));
  }
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  TMidiControlDevice* const device = GetEditedDevice();
  if (!control || !device)
    return;
  // Each box holds a single bit or 0, so conditions with masks 4 and 8 give 12, the form in which
  // GetConditions is compared below.
  uint32_t const conditions =
      uint32_t(ComboBox::GetSelectedInt(m_condition1, 0) | ComboBox::GetSelectedInt(m_condition2, 0));
  for (TRemoteControl* other = device->GetFirstUsedControl(); other;
       other = device->GetNextUsedControl(other))
  {
    auto* const midi = dynamic_cast<TMidiControl*>(other);
    if (!midi || midi == control)
      continue;
    // The same message under the same conditions means the same physical control, so the first one
    // found lends its name to the field.
    if (midi->Midi().channel == learned.channel && midi->Midi().status == learned.status &&
        midi->Midi().addr == learned.address && midi->GetConditions() == conditions)
    {
      if (midi->GetName() != m_controlName->text())
        m_controlName->setText(midi->GetName());
      break;
    }
  }
}

void TRemoteControlDevicesDialog::_SaveEditedControl()
{
  TMidiControl* control = nullptr;
  TControllableParameter* parameter = nullptr;
  QModelIndex index;
  GetSelectedAssignment(control, parameter, index);
  TMidiControlDevice* const device = GetEditedDevice();
  if (!control || !parameter || !device)
    return;
  int const code = ComboBox::GetSelectedInt(m_encodingEx, control->Midi().status);
  TLearnedMessage learned;
  learned.status = code & 0xFF;
  learned.valueEncoding = (code >> 8) & 0xFF;
  learned.addressEncoding = (code >> 16) & 0xFF;
  // Address and channel start from the stored control, so saving only a new name or range keeps
  // its message.
  learned.address = control->Midi().addr;
  learned.channel = control->Midi().channel;
  if (m_learned)
  {
    // The message was cleared and no other was caught. Address -1 marks a control without an
    // event.
    if (m_midiMess->GetCaughtCount() == 0)
      learned.address = -1;
    else
    {
      // The analysis writes into a copy, so a rejected one cannot leave half-written fields in
      // learned. The value encoding is not taken back from it: the box decides that.
      TLearnedMessage read = learned;
      if (AnalyseCaughtMessages(read) != ELearnResult::Rejected)
      {
        learned.status = read.status;
        learned.address = read.address;
        learned.addressEncoding = read.addressEncoding;
        learned.channel = read.channel;
      }
    }
  }
  // A control without a name has no event and goes at the map's save: a learned message must not be
  // lost for want of one, so it takes the command's name from the tree, else the message's text.
  QString name = m_controlName->text();
  if (name.isEmpty() && learned.address != -1)
  {
    name = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    if (name.isEmpty())
      name = FormatMidiEventText(learned.status, learned.address, learned.addressEncoding, learned.channel);
    TScopedSignalBlocker const block(m_controlName, BDoBlockSignals);
    m_controlName->setText(name);
  }
  int const type = ComboBox::GetSelectedInt(m_controlRequirements, parameter->GetControlKind());
  // Only the direction and relative bits are rebuilt from the boxes; the control's other flags
  // stay.
  uint32_t flags =
      control->GetFlags() &
      ~uint32_t(TRemoteControl::EFlagSender | TRemoteControl::EFlagReceiver | TRemoteControl::EFlagRelative);
  flags |= uint32_t(ComboBox::GetSelectedInt(m_io, 1) & 3);
  int const kind = parameter->GetControlKind();
  // Only kinds 4 and 5 leave a choice between absolute and relative, so only there is the choice
  // recorded. A parameter of kind 3 is relative by itself.
  if ((kind == 4 || kind == 5) && type == 3)
    flags |= TRemoteControl::EFlagRelative;
  {
    // The MIDI thread finds controls by these fields.
    auto const lock = g_remoteControlManager.LockDeviceList();
    control->SetName(name);
    control->SetFlags(flags);
    control->SetConditions(
        uint32_t(ComboBox::GetSelectedInt(m_condition1, 0) | ComboBox::GetSelectedInt(m_condition2, 0)));
    TMidiFields& midi = control->Midi();
    midi.status = learned.status;
    midi.valueEncoding = learned.valueEncoding;
    midi.addressEncoding = learned.addressEncoding;
    midi.addr = learned.address;
    midi.channel = learned.channel & 15;
    midi.minValue = int32_t(m_min->GetSafeValue());
    midi.maxValue = int32_t(m_max->GetSafeValue());
    midi.midValue = int32_t(m_mid->GetSafeValue());
    // Done under the same lock as the field changes, so the MIDI thread does not meet new fields
    // with an old entry in the lookup.
    device->ReHashControl(control);
  }
  g_remoteControlManager.BindControl(control);
  g_remoteControlManager.MapControl(control);
  g_remoteControlManager.RefreshRow(index);
  // The first call unlocks the tree, and the second turns Close off again, since the edit now sits
  // unsaved in the map.
  SetControlModified(false);
  SetMapModified(true);
  _OnSelectedParameter();
}

TDialogAdapter* CreateRemoteControlDevicesDialog(QWidget* parent)
{
  // The embedded flag makes the constructor hide the button box and the size grip, since the
  // surrounding page supplies its own frame.
  return new TDialogAdapter(parent, new TRemoteControlDevicesDialog(parent, EEmbeddedDialog));
}

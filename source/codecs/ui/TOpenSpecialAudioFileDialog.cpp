/*
 * Lets the user describe the layout of a headerless audio file and hands the accepted description
 * to the caller. The constructor ties the radio buttons to their codes and loads the starting
 * values; UpdateControls and SaveData then carry m_config to the controls and back, and accept
 * also keeps it as the last-used state. The free functions run the dialog and connect it to the
 * wave factory, which calls back into it when it needs a layout.
 */
#include "source/codecs/ui/TOpenSpecialAudioFileDialog.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/RadioGroup.h"
#include "platform/ambrel/TDocument.h"
#include "source/documents/WaveFactories.h"

#include <QButtonGroup>

TOpenSpecialAudioFileDialog::TOpenSpecialAudioFileDialog(QWidget* parent,
                                                         TSpecialAudioFileConfig const* initial)
    : TDialog(parent, EStandaloneDialog,
              Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_initial(initial)
{
  // Without initial settings m_config keeps its defaults until LoadDialogConfig, at the end of
  // this constructor, replaces them.
  if (initial)
    m_config = *initial;
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  m_presetBox->Init(this, &m_config, false);
  m_presetBox->hide();

  // The button ids are the channel counts themselves, so no conversion is needed; a count of 6
  // matches neither button.
  RadioGroup::Define(m_channels, m_config.m_channelCount).Add(m_mono, 1).Add(m_stereo, 2);
  RadioGroup::Define(m_byteOrder, m_config.m_littleEndian ? 1 : 0).Add(m_littleEndian, 1).Add(m_bigEndian, 0);
  // The position in this array is the code kept in m_sampleFormat, from 0 for m_8bitAlaw to 9 for
  // m_64bitFloat. Reordering it would change what stored settings mean.
  QRadioButton* const formats[] = {m_8bitAlaw, m_8bitUlaw, m_8bitSigned, m_8bitUnsigned, m_16bit,
                                   m_20bit,    m_24bit,    m_32bit,      m_32bitFloat,   m_64bitFloat};
  TRadioGroupHelper formatGroup = RadioGroup::Define(m_sampleFormat, m_config.m_sampleFormat);
  for (int code = 0; code < 10; ++code)
    formatGroup.Add(formats[code], code);
  // The group box is not checkable, so its toggled() never fires: the radio group tells the change.
  connect(RadioGroup::GetGroup(m_sampleFormat),
          QOverload<QAbstractButton*, bool>::of(&QButtonGroup::buttonToggled), this,
          [this](QAbstractButton*, bool checked)
          {
            // A change of format signals twice, once for the button going off and once for the one
            // coming on; only the second is acted on.
            if (checked)
              _NewSampleFormat();
          });

  WatchPresetChangeRadioGroup(m_sampleFormat);
  WatchPresetChangeRadioGroup(m_byteOrder);
  WatchPresetChange(m_sampleRate);
  WatchPresetChangeRadioGroup(m_channels);
  WatchPresetChange(m_headerSize);
  WatchPresetChange(m_tailSize);
  WatchPresetChange(m_fileExtension);
  // Comes last because it fills the controls, whose radio groups must be defined by then.
  LoadDialogConfig();
}

TOpenSpecialAudioFileDialog::~TOpenSpecialAudioFileDialog() = default;

void TOpenSpecialAudioFileDialog::LoadDialogConfig()
{
  // With initial settings m_config already holds their copy, and loading here would overwrite it.
  if (!m_initial)
    m_config.LoadLastUsed(false);
  UpdateControls();
}

void TOpenSpecialAudioFileDialog::OnSaveConfig()
{
  m_config.SaveAsLastUsed(this);
}

void TOpenSpecialAudioFileDialog::UpdateControls()
{
  TScopedUpdate const update(*this);
  // The entries keep their ranges, so a preset's out-of-range value shows (and is read back) limited.
  m_sampleRate->SetInitValueInt(m_config.m_sampleRate);
  m_headerSize->SetInitValueInt(m_config.m_headerSize);
  m_tailSize->SetInitValueInt(m_config.m_tailSize);
  RadioGroup::SelectInt(m_channels, m_config.m_channelCount);
  RadioGroup::SelectInt(m_byteOrder, m_config.m_littleEndian ? 1 : 0);
  // Any other code reads as 16 bit.
  int const format = m_config.m_sampleFormat >= 0 && m_config.m_sampleFormat <= 9
                         ? m_config.m_sampleFormat
                         : int(TSpecialAudioFileConfig::EInt16);
  RadioGroup::SelectInt(m_sampleFormat, format);
  m_fileExtension->setText(QString::fromUtf8(m_config.m_extension));
  // Called directly because a format button that is already checked emits no signal, which would
  // leave the byte-order box in its old state.
  _NewSampleFormat();
  UpdateTitle();
}

void TOpenSpecialAudioFileDialog::SaveData()
{
  TDialog::SaveData();
  // Values come back within the entry's limits: a preset's rate of 500000 is stored as 384000.
  m_config.m_sampleRate = m_sampleRate->GetSafeValueInt();
  m_config.m_headerSize = m_headerSize->GetSafeValueInt();
  m_config.m_tailSize = m_tailSize->GetSafeValueInt();
  // A count no button stands for (from a preset) becomes mono rather than staying unseen.
  m_config.m_channelCount = RadioGroup::GetSelectedInt(m_channels, 1);
  m_config.m_littleEndian = RadioGroup::GetSelectedInt(m_byteOrder, 1) != 0;
  m_config.m_sampleFormat = RadioGroup::GetSelectedInt(m_sampleFormat, TSpecialAudioFileConfig::EInt16);
  // UTF-8 here matches the fromUtf8 in UpdateControls, so extensions with non-ASCII characters
  // survive the round trip.
  m_config.m_extension = m_fileExtension->text().toUtf8();
}

void TOpenSpecialAudioFileDialog::_NewSampleFormat()
{
  int const code = RadioGroup::GetSelectedInt(m_sampleFormat, TSpecialAudioFileConfig::EInt16);
  // Relies on the codes from EInt16 to EFloat64 being consecutive. Disabling the box leaves its
  // selection alone, so SaveData still stores the byte order for 8-bit formats.
  m_byteOrder->setEnabled(code >= TSpecialAudioFileConfig::EInt16 &&
                          code <= TSpecialAudioFileConfig::EFloat64);
}

void TOpenSpecialAudioFileDialog::accept()
{
  // The controls go into the settings first (TDialog::accept commits them).
  TDialog::accept();
  // Reached through OK only, so Cancel leaves the last-used state as it was.
  OnSaveConfig();
}

bool EditSpecialAudioFileConfig(QWidget* parent, TSpecialAudioFileConfig const* initial,
                                TSpecialAudioFileConfig& result)
{
  TOpenSpecialAudioFileDialog dialog(parent, initial);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  // GetConfig refers to a member of the dialog, so the settings are copied out before the dialog
  // is destroyed.
  result = dialog.GetConfig();
  return true;
}

TDocument* OpenSpecialAudioFile(QWidget* parent, TFileName const& name)
{
  // The factory asks through the installed dialog and opens with what the user accepted.
  if (g_waveFactory)
    return g_waveFactory->OpenHeaderlessFile(parent, name, 0);
  // With no global factory a temporary one does the work; the dialog is set on the class rather
  // than on an object, so it needs no setup of its own.
  TWaveFactory factory;
  return factory.OpenHeaderlessFile(parent, name, 0);
}

void InstallHeaderlessDialog()
{
  TWaveFactory::SetHeaderlessDialog(
      [](QObject* parent, TSpecialAudioFileConfig& config)
      {
        // A parent that is null or not a widget gives null, and the dialog then opens without a
        // parent.
        QWidget* const widget = qobject_cast<QWidget*>(parent);
        // Null for the initial settings makes the dialog start from the last-used state, not from
        // what config holds on entry.
        return EditSpecialAudioFileConfig(widget, nullptr, config);
      });
}

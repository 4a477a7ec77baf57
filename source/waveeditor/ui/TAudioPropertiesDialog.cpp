/*
 * Edits one TSamplePattern held in m_config: UpdateControls shows it in the combos and SaveData
 * reads the combos back into it, while m_start keeps the opening values for the parts the user may
 * not change. RunAudioPropertiesDialog wraps the dialog for callers, prepares the pattern it
 * starts from and hands the result back. EditWaveProperties uses that for an open document. A
 * static object also installs the dialog as the asker for the properties of new files.
 */
#include "source/waveeditor/ui/TAudioPropertiesDialog.h"

#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TProject.h"
#include "source/documents/NewAudioFiles.h"
#include "source/documents/TWave.h"
#include "source/preferences/ui/SampleRateCombo.h"
#include "source/waveeditor/ui/AudioPropertyCombos.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace
{
// New files made by the workspace ask their properties from this dialog and open in the project.
struct TInstallAsker
{
  // Runs during static initialization, so it merely stores two captureless lambdas; GetProject()
  // is first reached when a document is really inserted.
  TInstallAsker()
  {
    InstallNewDocumentInserter(
        [](TWave* document)
        { return GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1); });
    // The null current pattern selects new-file mode, and the three flags offer 8 bit and make
    // channels and resolution editable.
    InstallNewFilePropertiesAsker(
        [](QWidget* parent, TSamplePattern& pattern)
        { return RunAudioPropertiesDialog(parent, nullptr, nullptr, pattern, true, true, true); });
  }
} s_installAsker;
} // namespace

void Ui::AudioPropertiesDialog::setupUi(QDialog* dialog)
{
  auto const tr = [](char const* text) { return QCoreApplication::translate("AudioPropertiesDialog", text); };
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("AudioPropertiesDialog"));
  dialog->resize(315, 157);
  auto* gridLayout = new QGridLayout(dialog);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  auto* formLayout = new QFormLayout();
  formLayout->setObjectName(QStringLiteral("formLayout"));
  formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_labChannels = new QLabel(tr("Channels"), dialog);
  m_labChannels->setObjectName(QStringLiteral("m_labChannels"));
  m_channels = new QComboBox(dialog);
  m_channels->setObjectName(QStringLiteral("m_channels"));
  m_channels->setMinimumWidth(120);
  m_channels->setWhatsThis(tr("The number of audio channels (mono, stereo)."));
  formLayout->addRow(m_labChannels, m_channels);
  m_labSampleRate = new QLabel(tr("Sample Rate"), dialog);
  m_labSampleRate->setObjectName(QStringLiteral("m_labSampleRate"));
  m_sampleRate = new QComboBox(dialog);
  m_sampleRate->setObjectName(QStringLiteral("m_sampleRate"));
  m_sampleRate->setMaxVisibleItems(30);
  m_sampleRate->setWhatsThis(tr("The number of audio samples per second."));
  formLayout->addRow(m_labSampleRate, m_sampleRate);
  m_labBits = new QLabel(tr("Bit Resolution"), dialog);
  m_labBits->setObjectName(QStringLiteral("m_labBits"));
  m_bits = new QComboBox(dialog);
  m_bits->setObjectName(QStringLiteral("m_bits"));
  m_bits->setWhatsThis(tr("The accuracy of samples in the audio stream."));
  formLayout->addRow(m_labBits, m_bits);
  m_labChannels->setBuddy(m_channels);
  m_labSampleRate->setBuddy(m_sampleRate);
  m_labBits->setBuddy(m_bits);
  gridLayout->addLayout(formLayout, 0, 0, 1, 2);
  m_line = new QFrame(dialog);
  m_line->setObjectName(QStringLiteral("m_line"));
  m_line->setFrameShape(QFrame::HLine);
  m_line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(m_line, 1, 0, 1, 2);
  m_presetBox = new TPresetBox(dialog);
  m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
  m_presetBox->setFocusPolicy(Qt::StrongFocus);
  gridLayout->addWidget(m_presetBox, 2, 0, 1, 2);
  gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 0);
  m_buttonBox = new QDialogButtonBox(dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  gridLayout->addWidget(m_buttonBox, 3, 1);
  QWidget::setTabOrder(m_channels, m_sampleRate);
  QWidget::setTabOrder(m_sampleRate, m_bits);
  QWidget::setTabOrder(m_bits, m_presetBox);
  QWidget::setTabOrder(m_presetBox, m_buttonBox);
  dialog->setWindowTitle(tr("Audio Properties"));
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// The order matters: the config gets its pattern first, the combos get their items next, then
// UpdateControls selects among them, and the channel and bit combos are connected last. Selecting
// before filling would find no item, and connecting earlier would send the initial selection
// through _OnNewSetting.
TAudioPropertiesDialog::TAudioPropertiesDialog(QWidget* parent, TActionRegistry* registry,
                                               TSamplePattern const* current, bool offerDualMono,
                                               bool offer8Bit, bool channelsEditable, bool resolutionEditable)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), m_offerDualMono(offerDualMono),
      m_offer8Bit(offer8Bit), m_channelsEditable(channelsEditable), m_resolutionEditable(resolutionEditable),
      m_newFile(current == nullptr), m_registry(registry)
{
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetFixedSize();
  SetForcedOpenPosition(1);
  if (QPushButton* ok = m_buttonBox->button(QDialogButtonBox::Ok))
    ok->setFocus();
  SetCommonButtonIcons(m_buttonBox);
  // m_start is the pattern UpdateControls returns to for a locked or unavailable property, so both
  // copies have to begin equal.
  if (current)
    m_config.m_pattern = m_start = *current;
  FillChannelCountCombo(m_channels, m_offerDualMono);
  m_channels->setEnabled(m_channelsEditable);
  m_labChannels->setEnabled(m_channelsEditable);
  FillBitDepthCombo(m_bits, m_offer8Bit);
  m_bits->setEnabled(m_resolutionEditable);
  m_labBits->setEnabled(m_resolutionEditable);
  // The rate combo gets its change handler here, which is why the connect loop below names just
  // the other two.
  FillSampleRateCombo(m_sampleRate, 44100, [this](int) { _OnNewSetting(); });
  m_presetBox->Init(this, &m_config, true);
  // The box is hidden but still initialised on the config, and CommitConfig passes it on when it
  // stores the last used settings.
  m_presetBox->hide();
  if (m_newFile)
  {
    // Loading replaces the pattern, so m_start is taken again afterwards; otherwise a locked
    // property would fall back to the default pattern instead of the loaded one.
    m_config.LoadLastUsed(false);
    m_start = m_config.m_pattern;
  }
  UpdateControls();
  // Every pick is taken into the pattern at once, as the other dialogs of the kind do.
  for (QComboBox* const combo : {m_channels, m_bits})
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { _OnNewSetting(); });
  QueuedAdjustSize(true);
}

TAudioPropertiesDialog::~TAudioPropertiesDialog() = default;

// Shows the config's pattern, first correcting what this dialog may not offer. The pattern itself
// is changed, not just the display, so a loaded config cannot bring in a locked property.
void TAudioPropertiesDialog::UpdateControls()
{
  TScopedUpdate const update(*this);
  TSamplePattern& pattern = m_config.m_pattern;
  // With 8 bit not offered, a pattern of 8 bit arriving over a 16 bit start goes back to 16 bit.
  // The flags are copied whole, then NormalizeBitFormat runs on the pattern that received them.
  if (!m_resolutionEditable || (pattern.GetSignedBitCount() == 8 && !m_offer8Bit))
  {
    pattern.m_formatFlags = m_start.m_formatFlags;
    pattern.NormalizeBitFormat();
  }
  // The same for channels: a locked count, or a non-interleaved pattern where Dual Mono is not
  // offered, returns to the start's count and interleaving.
  if (!m_channelsEditable || (!pattern.m_interleaved && !m_offerDualMono))
  {
    pattern.SetNumChannels(m_start.m_channelCount, -1, 0);
    pattern.m_interleaved = m_start.m_interleaved;
  }
  SelectSampleRateInCombo(m_sampleRate, pattern.m_sampleRate, BBlockSignals(true));
  // Two channels with mask 3 show as -2 when not interleaved and as 2 when interleaved. A count
  // without an item, such as 6, leaves no item current, and SaveData then keeps the pattern's
  // channels.
  int const channels =
      pattern.m_channelMask == 3 && !pattern.m_interleaved ? kDualMonoChannels : pattern.m_channelCount;
  m_channels->setCurrentIndex(FindComboValue(m_channels, channels));
  // No item (32-bit integer, 64-bit float): none is current, and saving keeps the resolution.
  m_bits->setCurrentIndex(FindComboValue(m_bits, pattern.GetSignedBitCount()));
}

// Takes the combos into the pattern. A combo without a current item, or a locked channel combo,
// leaves its part of the pattern alone.
void TAudioPropertiesDialog::SaveData()
{
  // During an update the combos can hold a mix of old and new values, which must not be written
  // back.
  if (IsUpdating())
    return;
  TSamplePattern& pattern = m_config.m_pattern;
  pattern.SetSampleRate(GetSelectedSampleRate(m_sampleRate));
  if (m_bits->currentIndex() >= 0)
  {
    int32_t const bits = GetComboValue(m_bits, pattern.GetSignedBitCount());
    // The format is rebuilt only for a different bit count, so an unchanged pick leaves the
    // existing format flags as they are.
    if (bits != pattern.GetSignedBitCount())
      pattern.SetBitFormatFromBits(bits, 0);
  }
  if (m_channelsEditable && m_channels->currentIndex() >= 0)
  {
    int32_t const value = GetComboValue(m_channels, pattern.m_channelCount);
    // The sign carries the interleaving and the magnitude the count: -2 gives two channels not
    // interleaved, 2 gives two interleaved, 1 gives one interleaved.
    pattern.m_interleaved = value > 0;
    pattern.SetNumChannels(std::abs(value), 0, 0);
  }
}

// What is stored here is what LoadLastUsed brings back when the dialog next opens for a new file.
void TAudioPropertiesDialog::CommitConfig()
{
  m_config.SaveAsLastUsed(m_presetBox);
}

// With current given, result is overwritten by it at once and the dialog edits an adjusted copy.
// Without it the incoming result is only kept for a cancel, and the dialog starts from the last
// used properties.
bool RunAudioPropertiesDialog(QWidget* parent, TActionRegistry* registry, TSamplePattern const* current,
                              TSamplePattern& result, bool offer8Bit, bool channelsEditable,
                              bool resolutionEditable)
{
  TSamplePattern backup = result;
  TSamplePattern adjusted;
  if (current)
  {
    result = *current;
    backup = result;
    adjusted = *current;
    if (adjusted.GetSignedBitCount() == 8 && !offer8Bit)
    {
      // The combo will have no 8 bit item, so the dialog starts at 16 bit integer; its m_start is
      // then 16 bit too, and falling back to it cannot bring 8 bit in again.
      adjusted.m_formatFlags = EFormatInt16;
      adjusted.NormalizeBitFormat();
    }
    // Dual Mono is not offered below, so a non-interleaved pair is presented as interleaved; as -2
    // it would match no item in the channel combo.
    adjusted.m_interleaved = true;
  }
  TAudioPropertiesDialog dialog(parent, registry, current ? &adjusted : nullptr, false, offer8Bit,
                                channelsEditable, resolutionEditable);
  if (dialog.exec() != QDialog::Accepted)
  {
    result = backup;
    return false;
  }
  result = dialog.GetPattern();
  result.m_sampleRate = ClampPropertiesRate(result.m_sampleRate);
  return true;
}

// The channel combo is locked, while 8 bit is offered so that an 8 bit file can show its own
// resolution.
void EditWaveProperties(QWidget* parent, TActionRegistry* registry, TWave* document)
{
  if (!document)
    return;
  TSamplePattern current;
  document->GetSamplePattern(current);
  TSamplePattern result = current;
  if (!RunAudioPropertiesDialog(parent, registry, &current, result, true, false, true))
    return;
  // Accepting a pattern equal to the document's own leaves the document untouched.
  if (result != current)
    document->ChangeSamplePattern(result);
}

#include "source/codecs/mp3/ui/TMp3EncodingDialog.h"

#include "core/text/LevelFormatting.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/RichTexts.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/documents/base/AppLogCategories.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace
{

QString Tr(char const* text)
{
  return QCoreApplication::translate("Mp3Encoding", text);
}

constexpr int KEntryKind = 2;

bool SameSettings(TMp3EncoderSettings const& a, TMp3EncoderSettings const& b)
{
  return a.bitRate == b.bitRate && a.sampleRate == b.sampleRate && a.channels == b.channels &&
         a.stereoMode == b.stereoMode && a.quality == b.quality && a.spareMode == b.spareMode &&
         a.encoder == b.encoder && a.vbrQuality == b.vbrQuality && a.constantBitRate == b.constantBitRate &&
         a.intensityStereo == b.intensityStereo && a.stereoOption2 == b.stereoOption2 &&
         a.stereoOption3 == b.stereoOption3 && a.checksum == b.checksum && a.privateBit == b.privateBit &&
         a.copyright == b.copyright && a.original == b.original && a.normalFrames == b.normalFrames;
}

void CopySettings(TMp3EncoderSettings const& from, TMp3EncoderSettings& to)
{
  // Field by field: the padding is no part of the record.
  to.bitRate = from.bitRate;
  to.sampleRate = from.sampleRate;
  to.channels = from.channels;
  to.stereoMode = from.stereoMode;
  to.quality = from.quality;
  to.spareMode = from.spareMode;
  to.encoder = from.encoder;
  to.vbrQuality = from.vbrQuality;
  to.constantBitRate = from.constantBitRate;
  to.intensityStereo = from.intensityStereo;
  to.stereoOption2 = from.stereoOption2;
  to.stereoOption3 = from.stereoOption3;
  to.checksum = from.checksum;
  to.privateBit = from.privateBit;
  to.copyright = from.copyright;
  to.original = from.original;
  to.normalFrames = from.normalFrames;
}

QString ChannelModeText(int mode)
{
  if (mode == 1)
    return Tr("Mono");
  if (mode == 4)
    return Tr("Dual Mono");
  return mode == 3 ? Tr("Stereo") + QStringLiteral(" LC") : Tr("Stereo");
}

} // namespace

QString ShortMp3EncoderVersion(QString const& version)
{
  QStringList parts = version.split('.', Qt::SkipEmptyParts);
  for (QString& part : parts)
  {
    int zeros = 0;
    while (zeros < part.size() - 1 && part[zeros] == '0')
      ++zeros;
    part.remove(0, zeros);
  }
  return parts.join('.');
}

void Ui::Mp3Encoding::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("Mp3Encoding"));
  dialog->resize(315, 386);
  dialog->setSizeGripEnabled(true);
  auto* const grid = new QGridLayout(dialog);
  grid->setObjectName(QStringLiteral("gridLayout_6"));
  m_tabs = new QTabWidget(dialog);
  m_tabs->setObjectName(QStringLiteral("m_tabs"));
  tab = new QWidget();
  tab->setObjectName(QStringLiteral("tab"));
  auto* const tabGrid = new QGridLayout(tab);
  auto* const encoderRow = new QHBoxLayout();
  encoderRow->setObjectName(QStringLiteral("horizontalLayout"));
  m_labEncoder = new QLabel(tab);
  m_labEncoder->setObjectName(QStringLiteral("m_labEncoder"));
  m_labEncoder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  encoderRow->addWidget(m_labEncoder);
  m_cboEncoder = new QComboBox(tab);
  m_cboEncoder->setObjectName(QStringLiteral("m_cboEncoder"));
  encoderRow->addWidget(m_cboEncoder);
  m_labEncoder->setBuddy(m_cboEncoder);
  tabGrid->addLayout(encoderRow, 0, 0);
  m_version = new QLabel(tab);
  m_version->setObjectName(QStringLiteral("m_version"));
  tabGrid->addWidget(m_version, 1, 0);
  m_format = new QGroupBox(tab);
  m_format->setObjectName(QStringLiteral("m_format"));
  auto* const formatGrid = new QGridLayout(m_format);
  m_cbr = new QRadioButton(m_format);
  m_cbr->setObjectName(QStringLiteral("m_cbr"));
  formatGrid->addWidget(m_cbr, 0, 0);
  m_cbrType = new QComboBox(m_format);
  m_cbrType->setObjectName(QStringLiteral("m_cbrType"));
  m_cbrType->setEnabled(false);
  m_cbrType->setMaxVisibleItems(50);
  formatGrid->addWidget(m_cbrType, 1, 0);
  m_vbr = new QRadioButton(m_format);
  m_vbr->setObjectName(QStringLiteral("m_vbr"));
  formatGrid->addWidget(m_vbr, 2, 0);
  m_vbrType = new QComboBox(m_format);
  m_vbrType->setObjectName(QStringLiteral("m_vbrType"));
  m_vbrType->setEnabled(false);
  m_vbrType->setMaxVisibleItems(50);
  formatGrid->addWidget(m_vbrType, 3, 0);
  tabGrid->addWidget(m_format, 2, 0);
  m_quality = new QGroupBox(tab);
  m_quality->setObjectName(QStringLiteral("m_quality"));
  auto* const qualityForm = new QFormLayout(m_quality);
  qualityForm->setObjectName(QStringLiteral("formLayout"));
  m_qualityTop = new QRadioButton(m_quality);
  m_qualityTop->setObjectName(QStringLiteral("m_qualityTop"));
  qualityForm->setWidget(0, QFormLayout::SpanningRole, m_qualityTop);
  m_qualityLow = new QRadioButton(m_quality);
  m_qualityLow->setObjectName(QStringLiteral("m_qualityLow"));
  qualityForm->setWidget(1, QFormLayout::SpanningRole, m_qualityLow);
  tabGrid->addWidget(m_quality, 3, 0);
  m_extraInfo = new QLabel(tab);
  m_extraInfo->setObjectName(QStringLiteral("m_extraInfo"));
  tabGrid->addWidget(m_extraInfo, 4, 0);
  m_tabs->addTab(tab, QString());
  tab_2 = new QWidget();
  tab_2->setObjectName(QStringLiteral("tab_2"));
  auto* const advanced = new QVBoxLayout(tab_2);
  auto addCheck = [&](QCheckBox*& box, char const* name)
  {
    box = new QCheckBox(tab_2);
    box->setObjectName(QString::fromLatin1(name));
    advanced->addWidget(box);
  };
  addCheck(m_intCoding, "m_intCoding");
  addCheck(m_original, "m_original");
  addCheck(m_private, "m_private");
  addCheck(m_copyright, "m_copyright");
  addCheck(m_checksum, "m_checksum");
  addCheck(m_longFrames, "m_longFrames");
  advanced->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  m_tabs->addTab(tab_2, QString());
  grid->addWidget(m_tabs, 0, 0);
  m_buttonBox = new QDialogButtonBox(Qt::Horizontal, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  grid->addWidget(m_buttonBox, 1, 0);
  retranslateUi(dialog);
  m_tabs->setCurrentIndex(0);
  QWidget::setTabOrder(m_tabs, m_cboEncoder);
  QWidget::setTabOrder(m_cboEncoder, m_cbr);
  QWidget::setTabOrder(m_cbr, m_cbrType);
  QWidget::setTabOrder(m_cbrType, m_vbr);
  QWidget::setTabOrder(m_vbr, m_vbrType);
  QWidget::setTabOrder(m_vbrType, m_qualityTop);
  QWidget::setTabOrder(m_qualityTop, m_qualityLow);
  QWidget::setTabOrder(m_qualityLow, m_buttonBox);
  QWidget::setTabOrder(m_buttonBox, m_intCoding);
  QWidget::setTabOrder(m_intCoding, m_original);
  QWidget::setTabOrder(m_original, m_private);
  QWidget::setTabOrder(m_private, m_copyright);
  QWidget::setTabOrder(m_copyright, m_checksum);
  QWidget::setTabOrder(m_checksum, m_longFrames);
  QObject::connect(m_vbr, &QRadioButton::toggled, m_vbrType, &QWidget::setEnabled);
  QObject::connect(m_cbr, &QRadioButton::toggled, m_cbrType, &QWidget::setEnabled);
  QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui::Mp3Encoding::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("MP3 Encoding"));
  m_tabs->setTabText(0, Tr("Method"));
  m_tabs->setTabText(1, Tr("Advanced"));
  m_labEncoder->setText(Tr("Encoder"));
  m_version->setText(Tr("version"));
  m_format->setTitle(Tr("Format"));
  m_format->setWhatsThis(Tr("The bit rate is related to the quantity of data used to encode the audio "
                            "signal. The higher the value, "
                            "the better the quality, but the larger the output file.\nIf you choose "
                            "<b>Variable bit rate</b>, the rate "
                            "will change with time, according to the complexity of the audio material."));
  m_cbr->setText(Tr("Constant Bit Rate"));
  m_vbr->setText(Tr("Variable Bit Rate"));
  m_quality->setTitle(Tr("Method"));
  m_quality->setWhatsThis(
      Tr("Select the quality that you want to achieve. Note: The higher the quality, the more "
         "resources and time are required to analyze and compress the audio signal."));
  m_qualityTop->setText(Tr("Highest Quality (Slowest)"));
  m_qualityLow->setText(Tr("Fastest"));
  m_extraInfo->setText(Tr("Extra"));
  m_extraInfo->setWhatsThis(Tr("With the mpfh encoder, the chosen settings may need another sample rate: the "
                               "audio is then converted, and a warning says so here."));
  m_intCoding->setText(Tr("Allow Intensity Stereo Coding"));
  m_intCoding->setWhatsThis(
      Tr("Decrease bit rate by reorganizing the intensity information between the channels."));
  m_original->setText(Tr("Specify as Original Recording"));
  m_original->setWhatsThis(Tr("Optionally activate this if you are encoding music of your own making."));
  m_private->setText(Tr("Write Private Bit"));
  m_private->setWhatsThis(Tr("This is a custom flag, that is normally not used."));
  m_copyright->setText(Tr("Write Copyright Flag"));
  m_copyright->setWhatsThis(Tr("Activate this if the encoded music is copyright protected."));
  m_checksum->setText(Tr("Write Check-Sum"));
  m_checksum->setWhatsThis(
      Tr("Activating this allows other applications to check the integrity of the file."));
  m_longFrames->setText(Tr("Create Long Frames"));
  m_longFrames->setWhatsThis(
      Tr("Save space by writing fewer headers in the file (not compatible with all decoders)."));
}

TMp3EncodingDialog::TMp3EncodingDialog(QWidget* parent, TSamplePattern const& input,
                                       TMp3EncoderSettings* settings)
    : TDialog(parent, EStandaloneDialog,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_target(settings), m_input(input)
{
  if (settings)
    CopySettings(*settings, m_settings);
  setupUi(this);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);
  m_instanceKind = m_settings.encoder == KMp3EncoderLame ? KMp3EncoderLame : KMp3EncoderMpfh;
  CreateInstance();

  m_formatGroup = new QButtonGroup(this);
  m_formatGroup->addButton(m_cbr, 1);
  m_formatGroup->addButton(m_vbr, 0);
  (m_settings.constantBitRate ? m_cbr : m_vbr)->setChecked(true);
  if (m_settings.quality != 0 && m_settings.quality != 2)
    m_settings.quality = 2;
  m_methodGroup = new QButtonGroup(this);
  m_methodGroup->addButton(m_qualityTop, 2);
  m_methodGroup->addButton(m_qualityLow, 0);
  (m_settings.quality == 2 ? m_qualityTop : m_qualityLow)->setChecked(true);

  {
    QSignalBlocker const blocker(m_cboEncoder);
    if (IsLameAvailable())
      m_cboEncoder->addItem(QStringLiteral("Lame"), KMp3EncoderLame);
    m_cboEncoder->addItem(Tr("mpfh MPEG Layer-3 Encoder"), KMp3EncoderMpfh);
    m_cboEncoder->setCurrentIndex(std::max(0, m_cboEncoder->findData(m_settings.encoder)));
  }
  {
    QSignalBlocker const blocker(m_vbrType);
    m_vbrType->addItem(Tr("Highest Quality"), 100);
    m_vbrType->addItem(Tr("High Quality"), 80);
    m_vbrType->addItem(Tr("Medium Quality (Moderate Compression)"), 60);
    m_vbrType->addItem(Tr("Low Quality (Good Compression)"), 40);
    m_vbrType->addItem(Tr("Lowest Quality (Best Compression)"), 20);
    m_vbrType->setCurrentIndex(m_vbrType->findData(m_settings.vbrQuality));
  }
  m_intCoding->setChecked(m_settings.intensityStereo != 0);
  m_checksum->setChecked(m_settings.checksum != 0);
  m_private->setChecked(m_settings.privateBit != 0);
  m_original->setChecked(m_settings.original != 0);
  m_copyright->setChecked(m_settings.copyright != 0);
  m_longFrames->setChecked(m_settings.normalFrames == 0);

  connect(m_intCoding, &QCheckBox::toggled, this, &TMp3EncodingDialog::_NewStereoMode);
  connect(m_cboEncoder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMp3EncodingDialog::_NewEncoder);
  for (QComboBox* combo : {m_cbrType, m_vbrType})
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TMp3EncodingDialog::_CheckSampleRate);
  for (QRadioButton* button : {m_qualityTop, m_qualityLow, m_cbr, m_vbr})
    connect(button, &QRadioButton::toggled, this, &TMp3EncodingDialog::_CheckSampleRate);
  _NewEncoder();
}

TMp3EncodingDialog::~TMp3EncodingDialog()
{
  CloseInstance();
}

void TMp3EncodingDialog::CloseInstance()
{
  if (!m_instance)
    return;
  if (m_instanceKind == KMp3EncoderLame)
  {
    if (Mp3EncoderOps.close[KMp3EncoderLame])
      Mp3EncoderOps.close[KMp3EncoderLame](m_instance);
  }
  else if (g_mpfhEncoder.Mp3EncClose2)
    g_mpfhEncoder.Mp3EncClose2(m_instance);
  m_instance = nullptr;
}

void TMp3EncodingDialog::CreateInstance()
{
  CloseInstance();
  m_instanceKind = m_settings.encoder == KMp3EncoderLame ? KMp3EncoderLame : KMp3EncoderMpfh;
  int32_t const rate = m_input.m_sampleRate;
  int32_t const channels = m_input.m_channelCount;
  if (m_instanceKind == KMp3EncoderLame)
  {
    if (Mp3EncoderOps.open[KMp3EncoderLame])
      m_instance = Mp3EncoderOps.open[KMp3EncoderLame](rate, channels, m_settings.quality, 1);
  }
  else if (g_mpfhEncoder.Mp3EncOpen2)
    m_instance = g_mpfhEncoder.Mp3EncOpen2(rate, m_settings.bitRate, channels, m_settings.quality,
                                           m_settings.constantBitRate ? 0 : m_settings.vbrQuality);
}

void TMp3EncodingDialog::ReadControls(bool withEncoder)
{
  if (IsUpdating())
    return;
  m_settings.constantBitRate = m_formatGroup->checkedId() != 0 ? 1 : 0;
  m_settings.intensityStereo = m_intCoding->isChecked() ? 1 : 0;
  m_settings.checksum = m_checksum->isChecked() ? 1 : 0;
  m_settings.privateBit = m_private->isChecked() ? 1 : 0;
  m_settings.original = m_original->isChecked() ? 1 : 0;
  m_settings.copyright = m_copyright->isChecked() ? 1 : 0;
  m_settings.normalFrames = m_longFrames->isChecked() ? 0 : 1;
  if (m_settings.encoder == KMp3EncoderLame)
  {
    int const position = m_cbrType->currentIndex() >= 0 ? m_cbrType->currentData().toInt() : -1;
    if (position >= 0 && position < m_entries.size())
    {
      TMp3EncoderFormat const& entry = m_entries[position];
      m_settings.sampleRate = entry.sampleRate;
      m_settings.stereoMode = entry.stereoMode;
      m_settings.channels = entry.channels;
      m_settings.vbrQuality = entry.vbrQuality;
      m_settings.bitRate = entry.bitRate;
    }
  }
  else if (m_cbrType->count() > 0)
    m_settings.bitRate = m_cbrType->currentIndex() >= 0 ? m_cbrType->currentData().toInt() : 128000;
  // Before the list is first filled there is nothing to read: the stored rate stays.
  m_settings.vbrQuality = m_vbrType->currentIndex() >= 0 ? m_vbrType->currentData().toInt() : 100;
  if (withEncoder)
    m_settings.encoder = m_cboEncoder->currentData().toInt();
  if (m_methodGroup->checkedId() >= 0)
    m_settings.quality = m_methodGroup->checkedId();
  m_settings.channels = KEntryKind;
}

void TMp3EncodingDialog::FillBitRates()
{
  if (!m_instance)
    return;
  m_entries.clear();
  QSignalBlocker const blocker(m_cbrType);
  m_cbrType->clear();
  if (m_instanceKind == KMp3EncoderLame)
  {
    TMp3EncoderFormatList const* list = Mp3EncoderOps.formatList[KMp3EncoderLame]
                                            ? Mp3EncoderOps.formatList[KMp3EncoderLame](m_instance)
                                            : nullptr;
    int exact = -1;
    int best = -1;
    int bestRate = 0;
    for (int i = list ? list->count - 1 : -1; i >= 0; --i)
    {
      TMp3EncoderFormat const& entry = list->rows[i];
      if (entry.channels != m_settings.channels)
        continue;
      int const position = m_cbrType->count();
      m_cbrType->addItem(Tr("%1 kbps -- %2 Hz -- %3")
                             .arg(entry.bitRate / 1000)
                             .arg(entry.sampleRate)
                             .arg(ChannelModeText(entry.stereoMode)),
                         position);
      m_entries.append(entry);
      bool const sameFormat =
          entry.sampleRate == m_settings.sampleRate && entry.stereoMode == m_settings.stereoMode;
      if (exact < 0 && sameFormat && entry.bitRate == m_settings.bitRate)
        exact = position;
      if (sameFormat && (best < 0 || entry.bitRate > bestRate))
      {
        best = position;
        bestRate = entry.bitRate;
      }
    }
    if (m_cbrType->count() > 0)
      m_cbrType->setCurrentIndex(exact >= 0 ? exact : best >= 0 ? best : 0);
    return;
  }
  static int const rates[] = {8000,  16000, 18000,  20000,  24000,  32000,  40000,  48000,  56000, 64000,
                              80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000};
  for (int rate : rates)
    m_cbrType->addItem(QString::number(rate / 1000) + QStringLiteral(" kbps"), rate);
  m_cbrType->setCurrentIndex(m_cbrType->findData(m_settings.bitRate));
}

void TMp3EncodingDialog::_NewStereoMode() {}

void TMp3EncodingDialog::_NewEncoder()
{
  ++m_reentrance;
  ReadControls(false);
  int const chosen = m_cboEncoder->currentData().toInt();
  if (chosen != m_settings.encoder)
  {
    CloseInstance();
    m_settings.encoder = chosen;
    CreateInstance();
  }
  bool const lame = chosen == KMp3EncoderLame;
  m_tabs->setTabEnabled(1, lame);
  if (lame)
    m_settings.channels = KEntryKind;
  m_extraInfo->hide();
  FillBitRates();
  QString versionText;
  char version[128] = {};
  char date[128] = {};
  if (lame)
  {
    if (Mp3EncoderOps.version[KMp3EncoderLame])
    {
      Mp3EncoderOps.version[KMp3EncoderLame](version, date);
      if (version[0])
        versionText = Tr("Version: %1").arg(QString::fromLatin1(version));
    }
  }
  else if (g_mpfhEncoder.GetMp3EncoderVersion2)
  {
    g_mpfhEncoder.GetMp3EncoderVersion2(version, date);
    versionText = Tr("Version: %1, Date: %2")
                      .arg(ShortMp3EncoderVersion(QString::fromLatin1(version)), QString::fromLatin1(date));
    if (g_mp3Decoder.GetMp3DecoderVersion && LogAudioFileFormat().isInfoEnabled())
    {
      char decoderVersion[128] = {};
      char decoderDate[128] = {};
      g_mp3Decoder.GetMp3DecoderVersion(decoderVersion, decoderDate);
      qCInfo(LogAudioFileFormat(), "Mp3 Decoder version: %s (date: %s)", decoderVersion, decoderDate);
    }
  }
  m_version->setText(versionText);
  CallSlotAsync(this, "_CheckSampleRate", 0);
  --m_reentrance;
}

void TMp3EncodingDialog::_CheckSampleRate()
{
  if (m_reentrance > 0)
    return;
  if (m_cboEncoder->currentData().toInt() == KMp3EncoderLame)
  {
    m_extraInfo->clear();
    m_extraInfo->hide();
    return;
  }
  ReadControls(false);
  if (!m_snapshot || !SameSettings(*m_snapshot, m_settings))
  {
    if (!m_snapshot)
      m_snapshot = std::make_unique<TMp3EncoderSettings>();
    CopySettings(m_settings, *m_snapshot);
    m_extraInfo->clear();
    CloseInstance();
    CreateInstance();
    if (g_mpfhEncoder.Mp3FinalizeInitEncoding2 && m_instance)
    {
      // Only what the encoder answers counts: a failure leaves no rate.
      int32_t rate = 0;
      int32_t channels = m_input.m_channelCount;
      bool const possible = g_mpfhEncoder.Mp3FinalizeInitEncoding2(m_instance, &rate, &channels) > 0;
      if (!possible)
        rate = 0;
      if (rate != m_input.m_sampleRate)
      {
        QColor const colour = GetModernStyleData().Color(EStyleAccent);
        m_extraInfo->setText(
            possible ? ColoredText(Tr("Sample rate will become: %1").arg(QStringFromSampleRate(rate)), colour)
                     : ColoredText(Tr("Encoding is not possible"), colour));
      }
    }
    CloseInstance();
    CreateInstance();
  }
  m_extraInfo->setVisible(!m_extraInfo->text().isEmpty());
}

void TMp3EncodingDialog::SaveData()
{
  ReadControls(true);
}

void TMp3EncodingDialog::CommitConfig()
{
  if (m_target)
    CopySettings(m_settings, *m_target);
}

bool EditMp3EncoderSettings(QWidget* parent, TSamplePattern const& input, TMp3EncoderSettings const& current,
                            TMp3EncoderSettings* result)
{
  TMp3EncoderSettings working = current;
  if (!BindMp3EncoderLibrary())
    return false;
  TMp3EncodingDialog dialog(parent, input, &working);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  if (result)
    *result = working;
  return true;
}

bool RunMp3EncodingDialog(quintptr windowId, TSamplePattern const& format, QByteArray const* current,
                          QByteArray* result)
{
  static TMp3EncoderSettings lastAccepted;
  QWidget* parent = windowId ? QWidget::find(static_cast<WId>(windowId)) : QApplication::activeWindow();
  TMp3EncoderSettings const start = current ? TMp3EncoderSettings::FromBlock(*current) : lastAccepted;
  TMp3EncoderSettings edited;
  if (!EditMp3EncoderSettings(parent, format, start, &edited))
    return false;
  lastAccepted = edited;
  if (result)
    *result = edited.ToBlock();
  return true;
}

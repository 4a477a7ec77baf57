/*
 * Edits the meta-data block of an audio file on tab pages, one for each kind of chunk. The block
 * is split into members when loaded, the Show methods copy the members into controls, and the
 * Commit methods turn the controls back into chunks. Pages are made on demand by EnsurePageBuilt;
 * a page never made hands back its chunks as opened. CommitChunks gathers the chunks, and
 * CommitMetaDataDialog assembles them against the baseline taken at opening. Code that touches a
 * page's controls must make that page first, because they do not exist before.
 */
#include "source/metadata/ui/TRiffMetaDataDialog.h"

#include "core/files/TFile.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TFileSelector.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TLineEditItemDelegate.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/audiofile/BwfReference.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataEditingServices.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/base/LoudnessText.h"
#include "source/metadata/id3/FixedTextFields.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "source/metadata/ui/TPictureLabel.h"
#include "source/variables/ui/VariablesAndSnippets.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTimerEvent>
#include <QToolButton>
#include <algorithm>
#include <cstring>

// Mask of the kinds that get a page. LayOutPages removes the tab of a kind missing here, and
// MetaDataPageIndex leaves it out of the count, so both follow a change of this mask.
int const MetaDataPageSet = EMetaDataAllKinds;

// Gives the tab number of a kind by counting the pages of the set that come before it, or -1 for a
// kind without a page. With all seven pages present, cart gives 4 and ID3 gives 6; without the BWF
// page, cart would give 3.
int MetaDataPageIndex(int kind)
{
  // This order has to match the tabs of the form, because ResetPage compares the result with the
  // tab widget's current index.
  static int const order[] = {EMetaDataInfo, EMetaDataBwf,   EMetaDataIXml, EMetaDataAXml,
                              EMetaDataCart, EMetaDataExtra, EMetaDataId3};
  int index = 0;
  for (int const page : order)
  {
    if (!(MetaDataPageSet & page))
      continue;
    if (page == kind)
      return index;
    ++index;
  }
  return -1;
}

namespace
{
// Each entry is a code of three letters, a colon and the name, in UTF-8. SetUpBwfPage cuts at
// fixed positions, so "FRA:France" becomes the item "France" with the data "FRA"; a code of
// another length would be cut wrongly. The combo box shows the entries in this order.
char const* const kCountries[] = {"AFG:Afghanistan",
                                  "ALB:Albania",
                                  "DZA:Algeria",
                                  "ASM:American Samoa",
                                  "AND:Andorra",
                                  "AGO:Angola",
                                  "AIA:Anguilla",
                                  "ATA:Antarctica",
                                  "ATG:Antigua and Barbuda",
                                  "ARG:Argentina",
                                  "ARM:Armenia",
                                  "ABW:Aruba",
                                  "AUS:Australia",
                                  "AUT:Austria",
                                  "AZE:Azerbaijan",
                                  "BHS:Bahamas",
                                  "BHR:Bahrain",
                                  "BGD:Bangladesh",
                                  "BRB:Barbados",
                                  "BLR:Belarus",
                                  "BEL:Belgium",
                                  "BLZ:Belize",
                                  "BEN:Benin",
                                  "BMU:Bermuda",
                                  "BTN:Bhutan",
                                  "BOL:Bolivia, Plurinational State of",
                                  "BES:Bonaire, Sint Eustatius and Saba",
                                  "BIH:Bosnia and Herzegovina",
                                  "BWA:Botswana",
                                  "BVT:Bouvet Island",
                                  "BRA:Brazil",
                                  "IOT:British Indian Ocean Territory",
                                  "BRN:Brunei Darussalam",
                                  "BGR:Bulgaria",
                                  "BFA:Burkina Faso",
                                  "BDI:Burundi",
                                  "CPV:Cabo Verde",
                                  "KHM:Cambodia",
                                  "CMR:Cameroon",
                                  "CAN:Canada",
                                  "CYM:Cayman Islands",
                                  "CAF:Central African Republic",
                                  "TCD:Chad",
                                  "CHL:Chile",
                                  "CHN:China",
                                  "CXR:Christmas Island",
                                  "CCK:Cocos (Keeling) Islands",
                                  "COL:Colombia",
                                  "COM:Comoros",
                                  "COG:Congo",
                                  "COD:Congo, The Democratic Republic of the",
                                  "COK:Cook Islands",
                                  "CRI:Costa Rica",
                                  "HRV:Croatia",
                                  "CUB:Cuba",
                                  "CUW:Curaçao",
                                  "CYP:Cyprus",
                                  "CZE:Czechia",
                                  "CIV:Côte d'Ivoire",
                                  "DNK:Denmark",
                                  "DJI:Djibouti",
                                  "DMA:Dominica",
                                  "DOM:Dominican Republic",
                                  "ECU:Ecuador",
                                  "EGY:Egypt",
                                  "SLV:El Salvador",
                                  "GNQ:Equatorial Guinea",
                                  "ERI:Eritrea",
                                  "EST:Estonia",
                                  "SWZ:Eswatini",
                                  "ETH:Ethiopia",
                                  "FLK:Falkland Islands (Malvinas)",
                                  "FRO:Faroe Islands",
                                  "FJI:Fiji",
                                  "FIN:Finland",
                                  "FRA:France",
                                  "GUF:French Guiana",
                                  "PYF:French Polynesia",
                                  "ATF:French Southern Territories",
                                  "GAB:Gabon",
                                  "GMB:Gambia",
                                  "GEO:Georgia",
                                  "DEU:Germany",
                                  "GHA:Ghana",
                                  "GIB:Gibraltar",
                                  "GRC:Greece",
                                  "GRL:Greenland",
                                  "GRD:Grenada",
                                  "GLP:Guadeloupe",
                                  "GUM:Guam",
                                  "GTM:Guatemala",
                                  "GGY:Guernsey",
                                  "GIN:Guinea",
                                  "GNB:Guinea-Bissau",
                                  "GUY:Guyana",
                                  "HTI:Haiti",
                                  "HMD:Heard Island and McDonald Islands",
                                  "VAT:Holy See (Vatican City State)",
                                  "HND:Honduras",
                                  "HKG:Hong Kong",
                                  "HUN:Hungary",
                                  "ISL:Iceland",
                                  "IND:India",
                                  "IDN:Indonesia",
                                  "IRN:Iran, Islamic Republic of",
                                  "IRQ:Iraq",
                                  "IRL:Ireland",
                                  "IMN:Isle of Man",
                                  "ISR:Israel",
                                  "ITA:Italy",
                                  "JAM:Jamaica",
                                  "JPN:Japan",
                                  "JEY:Jersey",
                                  "JOR:Jordan",
                                  "KAZ:Kazakhstan",
                                  "KEN:Kenya",
                                  "KIR:Kiribati",
                                  "PRK:Korea, Democratic People's Republic of",
                                  "KOR:Korea, Republic of",
                                  "KWT:Kuwait",
                                  "KGZ:Kyrgyzstan",
                                  "LAO:Lao People's Democratic Republic",
                                  "LVA:Latvia",
                                  "LBN:Lebanon",
                                  "LSO:Lesotho",
                                  "LBR:Liberia",
                                  "LBY:Libya",
                                  "LIE:Liechtenstein",
                                  "LTU:Lithuania",
                                  "LUX:Luxembourg",
                                  "MAC:Macao",
                                  "MDG:Madagascar",
                                  "MWI:Malawi",
                                  "MYS:Malaysia",
                                  "MDV:Maldives",
                                  "MLI:Mali",
                                  "MLT:Malta",
                                  "MHL:Marshall Islands",
                                  "MTQ:Martinique",
                                  "MRT:Mauritania",
                                  "MUS:Mauritius",
                                  "MYT:Mayotte",
                                  "MEX:Mexico",
                                  "FSM:Micronesia, Federated States of",
                                  "MDA:Moldova, Republic of",
                                  "MCO:Monaco",
                                  "MNG:Mongolia",
                                  "MNE:Montenegro",
                                  "MSR:Montserrat",
                                  "MAR:Morocco",
                                  "MOZ:Mozambique",
                                  "MMR:Myanmar",
                                  "NAM:Namibia",
                                  "NRU:Nauru",
                                  "NPL:Nepal",
                                  "NLD:Netherlands",
                                  "NCL:New Caledonia",
                                  "NZL:New Zealand",
                                  "NIC:Nicaragua",
                                  "NER:Niger",
                                  "NGA:Nigeria",
                                  "NIU:Niue",
                                  "NFK:Norfolk Island",
                                  "MKD:North Macedonia",
                                  "MNP:Northern Mariana Islands",
                                  "NOR:Norway",
                                  "OMN:Oman",
                                  "PAK:Pakistan",
                                  "PLW:Palau",
                                  "PSE:Palestine, State of",
                                  "PAN:Panama",
                                  "PNG:Papua New Guinea",
                                  "PRY:Paraguay",
                                  "PER:Peru",
                                  "PHL:Philippines",
                                  "PCN:Pitcairn",
                                  "POL:Poland",
                                  "PRT:Portugal",
                                  "PRI:Puerto Rico",
                                  "QAT:Qatar",
                                  "ROU:Romania",
                                  "RUS:Russian Federation",
                                  "RWA:Rwanda",
                                  "REU:Réunion",
                                  "BLM:Saint Barthélemy",
                                  "SHN:Saint Helena, Ascension and Tristan da Cunha",
                                  "KNA:Saint Kitts and Nevis",
                                  "LCA:Saint Lucia",
                                  "MAF:Saint Martin (French part)",
                                  "SPM:Saint Pierre and Miquelon",
                                  "VCT:Saint Vincent and the Grenadines",
                                  "WSM:Samoa",
                                  "SMR:San Marino",
                                  "STP:Sao Tome and Principe",
                                  "SAU:Saudi Arabia",
                                  "SEN:Senegal",
                                  "SRB:Serbia",
                                  "SYC:Seychelles",
                                  "SLE:Sierra Leone",
                                  "SGP:Singapore",
                                  "SXM:Sint Maarten (Dutch part)",
                                  "SVK:Slovakia",
                                  "SVN:Slovenia",
                                  "SLB:Solomon Islands",
                                  "SOM:Somalia",
                                  "ZAF:South Africa",
                                  "SGS:South Georgia and the South Sandwich Islands",
                                  "SSD:South Sudan",
                                  "ESP:Spain",
                                  "LKA:Sri Lanka",
                                  "SDN:Sudan",
                                  "SUR:Suriname",
                                  "SJM:Svalbard and Jan Mayen",
                                  "SWE:Sweden",
                                  "CHE:Switzerland",
                                  "SYR:Syrian Arab Republic",
                                  "TWN:Taiwan, Province of China",
                                  "TJK:Tajikistan",
                                  "TZA:Tanzania, United Republic of",
                                  "THA:Thailand",
                                  "TLS:Timor-Leste",
                                  "TGO:Togo",
                                  "TKL:Tokelau",
                                  "TON:Tonga",
                                  "TTO:Trinidad and Tobago",
                                  "TUN:Tunisia",
                                  "TKM:Turkmenistan",
                                  "TCA:Turks and Caicos Islands",
                                  "TUV:Tuvalu",
                                  "TUR:Türkiye",
                                  "UGA:Uganda",
                                  "UKR:Ukraine",
                                  "ARE:United Arab Emirates",
                                  "GBR:United Kingdom",
                                  "USA:United States",
                                  "UMI:United States Minor Outlying Islands",
                                  "URY:Uruguay",
                                  "UZB:Uzbekistan",
                                  "VUT:Vanuatu",
                                  "VEN:Venezuela, Bolivarian Republic of",
                                  "VNM:Viet Nam",
                                  "VGB:Virgin Islands, British",
                                  "VIR:Virgin Islands, U.S.",
                                  "WLF:Wallis and Futuna",
                                  "ESH:Western Sahara",
                                  "YEM:Yemen",
                                  "ZMB:Zambia",
                                  "ZWE:Zimbabwe",
                                  "ALA:Åland Islands"};

// The cart fields that are plain texts, with their offsets and widths.
struct TCartTextField
{
  // A pointer to member names the control without a dialog at hand; ShowCart and CommitCart apply
  // it to their own object.
  TLineEdit* Ui::WaveAttributesCartPage::*control;
  int offset;
  int width;
};

// Chunk texts may be padded with zero bytes. Cutting at the first one turns "Take 1" followed by
// two zeros into "Take 1"; otherwise the zeros would become characters of the text. Bytes without
// a zero are taken whole.
QString TextUpToZero(QByteArray const& bytes)
{
  int const zero = bytes.indexOf('\0');
  return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

// Leaves out the editable and selectable flags. In the value column the missing editable flag is
// also the mark by which ResetInfoValues and CommitInfoList recognise a row they must not touch.
QTableWidgetItem* ReadOnlyItem(QString const& text)
{
  auto* const item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}
} // namespace

// Loads the members, lays out the tabs, makes the page the dialog opens on and takes the baseline
// for later comparison, in that order. The block may be null: nothing is loaded then, and accept
// writes nothing. A sample rate of zero or less is replaced by 44100, so the time control has a
// usable rate.
TRiffMetaDataDialog::TRiffMetaDataDialog(QWidget* parent, TAudioFileFormatConfig* config, QByteArray* block,
                                         int kinds, bool id3Only, TMetaDataOptions* options, int sampleRate,
                                         ShAbstractContextData const& context)
    : TDialog(parent, EStandaloneDialog, ModalModelessFlags(EModal)), Ui::WaveAttributes(),
      Ui::WaveAttributesRiffPage(), Ui::WaveAttributesBwfPage(), Ui::WaveAttributesIXmlPage(),
      Ui::WaveAttributesAXmlPage(), Ui::WaveAttributesCartPage(), Ui::WaveAttributesExtraPage(),
      Ui::WaveAttributesId3Page(), m_block(block), m_id3Only(id3Only), m_riffMode(!id3Only),
      m_pseudoConfig(config, TPseudoConfig::EMetaData), m_sampleRate(sampleRate > 0 ? sampleRate : 44100),
      m_kinds(kinds), m_context(context)
{
  m_options = options;
  Ui::WaveAttributes::setupUi(this);
  SetCommonButtonIcons(m_buttonBox, 0);

  // The ID3-only editor drops the kinds in the low eight bits and keeps the higher ones: 0x1FF
  // would become 0x100.
  if (m_id3Only)
    m_kinds &= ~0xFF;
  // This copy is what accept compares its result with, so it must be taken before anything can
  // change the block.
  if (m_block)
    m_blockAtOpen = *m_block;

  m_pictureLabel = new TPictureLabel(this);
  LoadMetaDataMembers();

  if (!m_riffMode)
  {
    m_useAsDefault->hide();
    m_loadDefault->hide();
  }
  int const id3Index = m_tabs->indexOf(m_id3Tab);
  m_tabs->setTabText(id3Index, tr("ID3 / iTunes"));
  // An ID3 page that may not be edited stays visible but disabled. LayOutPages does the same for
  // the other kinds.
  if (!(m_kinds & EMetaDataId3))
    m_id3Tab->setEnabled(false);

  LayOutPages();

  // A page not made yet commits the chunks of its kinds as they were opened.
  TEditedChunk const opened[] = {{"LIST", "INFO", m_infoList}, {"bext", {}, m_bext}, {"MD5 ", {}, m_md5},
                                 {"iXML", {}, m_iXml},         {"axml", {}, m_axml}, {"cart", {}, m_cart},
                                 {"id3 ", {}, m_id3v2},        {"id31", {}, m_id3v1}};
  // Has to be filled before CommitChunks runs below, since that takes the chunks of unmade pages
  // from this list.
  for (TEditedChunk const& chunk : opened)
    m_chunksAtOpen.append(chunk);
  // The page the dialog opens on is made now; the ID3-only editor opens on the ID3 page.
  EnsurePageBuilt(KindOfPage(m_tabs->currentWidget()));
  if (m_id3Only)
    EnsurePageBuilt(EMetaDataId3);
  // What the controls give as loaded: a commit that gives the same hands back the block untouched.
  m_chunksAtOpen = CommitChunks();
  // From here on EnsurePageBuilt replaces the baseline of each page it makes, and
  // LoadMetaDataMembers makes all pages first. Neither may happen earlier, because the baseline
  // for the whole dialog has only just been taken.
  m_constructed = true;
  connect(m_tabs, &QTabWidget::currentChanged, this,
          [this]
          {
            EnsurePageBuilt(KindOfPage(m_tabs->currentWidget()));
            // While the dialog is hidden the picture stays pending; showEvent takes it up when the
            // dialog appears.
            if (m_tabs->currentWidget() == m_id3Tab && isVisible())
              ShowPendingPicture();
          });

  // The form connects none of the box's buttons: without these OK and Cancel would not end the dialog.
  connect(m_buttonBox, &QDialogButtonBox::accepted, this, &TRiffMetaDataDialog::accept);
  connect(m_buttonBox, &QDialogButtonBox::rejected, this, &TRiffMetaDataDialog::reject);
  if (QPushButton* const reset = m_buttonBox->button(QDialogButtonBox::Reset))
    connect(reset, &QPushButton::clicked, this, &TRiffMetaDataDialog::_ClearAll);
  if ((m_kinds & EMetaDataInfo) && m_infoTable)
    m_infoTable->setFocus();

  // The preset signals are connected after Init, so one sent during Init would not reset or reload
  // the pages.
  m_presetBox->Init(this, &m_pseudoConfig, true);
  connect(m_presetBox, &TPresetBox::SignalAboutToLoadPreset, this, &TRiffMetaDataDialog::_AboutToLoadPreset);
  connect(m_presetBox, &TPresetBox::SignalLoadedPreset, this,
          qOverload<TAbstractPreset::EType, EPresetLoadContexts>(&TRiffMetaDataDialog::_LoadedPreset));
}

TRiffMetaDataDialog::~TRiffMetaDataDialog()
{
  // Zero means that no preset was loaded and the timer was never started.
  if (m_presetTimerId != 0)
    killTimer(m_presetTimerId);
}

void TRiffMetaDataDialog::SetUpInfoTable()
{
  QHeaderView* const header = m_infoTable->horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setSectionsClickable(false);
  QHeaderView* const rows = m_infoTable->verticalHeader();
  // The later mode wins: the rows are fixed at the header's minimum section size, so the table
  // stays compact however long a value is.
  rows->setSectionResizeMode(QHeaderView::ResizeToContents);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(rows->minimumSectionSize());
  // Queued, so the activation is fully handled before _EditListInfo looks whether an editor is
  // already open.
  connect(m_infoTable, &QTableWidget::activated, this, &TRiffMetaDataDialog::_EditListInfo,
          Qt::QueuedConnection);
  // Only the value column gets this delegate. The dialog names the object being edited through
  // _ObjectName.
  auto* const delegate = new TLineEditItemDelegate(m_infoTable, true, m_context);
  m_infoTable->setItemDelegateForColumn(2, delegate);
  connect(delegate, &TLineEditItemDelegate::SignalWantObjectName, this, &TRiffMetaDataDialog::_ObjectName);
}

void TRiffMetaDataDialog::SetUpCartPage()
{
  // ShowCart sets and CommitCart reads the text of the combo box, never an index. A category that
  // is not in this list therefore survives, and entries can be moved without changing what stored
  // files mean.
  static char const* const categories[] = {QT_TR_NOOP("All"),
                                           QT_TR_NOOP("Beds"),
                                           QT_TR_NOOP("Sound bits"),
                                           QT_TR_NOOP("Commercials"),
                                           QT_TR_NOOP("Contests"),
                                           QT_TR_NOOP("Daily play lists"),
                                           QT_TR_NOOP("Emergency broadcast"),
                                           QT_TR_NOOP("Sound effects"),
                                           QT_TR_NOOP("Fillers"),
                                           QT_TR_NOOP("Station ID"),
                                           QT_TR_NOOP("Intros"),
                                           QT_TR_NOOP("Jingles"),
                                           QT_TR_NOOP("Liners"),
                                           QT_TR_NOOP("Logos"),
                                           QT_TR_NOOP("Magic call"),
                                           QT_TR_NOOP("Music"),
                                           QT_TR_NOOP("Network delay"),
                                           QT_TR_NOOP("News"),
                                           QT_TR_NOOP("Promos"),
                                           QT_TR_NOOP("Public service announcements"),
                                           QT_TR_NOOP("Segues"),
                                           QT_TR_NOOP("Shows"),
                                           QT_TR_NOOP("Sound effects"),
                                           QT_TR_NOOP("Spots"),
                                           QT_TR_NOOP("Sports"),
                                           QT_TR_NOOP("Stagers"),
                                           QT_TR_NOOP("Announcer stack"),
                                           QT_TR_NOOP("Sweeps"),
                                           QT_TR_NOOP("Test tones"),
                                           QT_TR_NOOP("Temporary")};
  for (char const* const category : categories)
    m_cartCategory->addItem(tr(category));

  QWidget* const cartOrder[] = {
      m_cartTitle,           m_cartArtist,     m_cartCutNumber,       m_cartClientId,  m_cartCategory,
      m_cartClassification,  m_cartOutCue,     m_cartStartDate,       m_cartStartTime, m_cartEndDate,
      m_cartEndTime,         m_cartProducerId, m_cartProducerVersion, m_cartUserText,  m_cartUrl,
      m_generateCartMarkers, m_cartTags};
  // setTabOrder links two widgets at a time, so the 17 controls need 16 calls, each starting from
  // the widget the previous call ended on.
  for (size_t i = 1; i < sizeof cartOrder / sizeof *cartOrder; ++i)
    setTabOrder(cartOrder[i - 1], cartOrder[i]);

  // The URL field holds 1024 bytes, but the editor keeps it to the length of the others.
  for (QLineEdit* const field :
       {static_cast<QLineEdit*>(m_cartTitle), static_cast<QLineEdit*>(m_cartArtist),
        static_cast<QLineEdit*>(m_cartCutNumber), static_cast<QLineEdit*>(m_cartClientId),
        m_cartCategory->lineEdit(), static_cast<QLineEdit*>(m_cartClassification),
        static_cast<QLineEdit*>(m_cartOutCue), static_cast<QLineEdit*>(m_cartProducerId),
        static_cast<QLineEdit*>(m_cartProducerVersion), static_cast<QLineEdit*>(m_cartUserText),
        static_cast<QLineEdit*>(m_cartUrl)})
  {
    // The limit counts characters, while the widths of the cart fields count bytes; CommitCart
    // passes the byte widths on its own. The check is for the combo box, whose line edit is null
    // when it is not editable.
    if (field)
      field->setMaxLength(64);
  }

  connect(m_cartTags, &QWidget::customContextMenuRequested, this, &TRiffMetaDataDialog::_CartMenuComment);
}

void TRiffMetaDataDialog::SetUpBwfPage()
{
  QWidget* const bwfOrder[] = {m_ebuDesc,          m_ebuOriginator, m_usidData,
                               m_ebuCodingHistory, m_ebuDate,       m_ebuTimeRef};
  for (size_t i = 1; i < sizeof bwfOrder / sizeof *bwfOrder; ++i)
    setTabOrder(bwfOrder[i - 1], bwfOrder[i]);
  connect(m_ebuDesc, &QWidget::customContextMenuRequested, this, &TRiffMetaDataDialog::_VariableMenuEbuDesc);
  connect(m_ebuCodingHistory, &QWidget::customContextMenuRequested, this,
          &TRiffMetaDataDialog::_VariableMenuCodingHistory);

  // These settings are shared and outlive the dialog. They are only the input for generating a
  // UMID; the UMID of the file itself is shown by ShowBwf. StoreUmidSettings writes the controls
  // back.
  TUmidSettings const& umid = GetUmidSettings();
  m_umidInstance->SetInitValue(umid.instance);
  for (char const* const entry : kCountries)
  {
    QString const text = QString::fromUtf8(entry);
    m_country->addItem(text.mid(4), text.left(3));
  }
  // An unknown country code gives index -1, hence no selection, and StoreUmidSettings then stores
  // an empty code.
  m_country->setCurrentIndex(m_country->findData(QString::fromLatin1(umid.countryCode)));
  m_organization->setText(QString::fromUtf8(umid.organisationCode));
  m_originator->setText(QString::fromUtf8(umid.userCode));
  m_umidDateTime->setDateTime(umid.dateTime);
  m_altitude->SetInitValue(umid.altitude);
  m_longitude->SetInitValue(umid.longitude);
  m_latitude->SetInitValue(umid.latitude);
  m_signature->setChecked(umid.extended);
  // A UMID has 64 bytes, each shown as two hex digits.
  m_umidControl->setMaxLength(128);

  TTimeMetrics const metrics(m_sampleRate);
  m_ebuTimeRef->_SetTimeFormat(ETimeFormat(965), metrics);
  // One day in samples. At 48000 Hz this is 4,147,200,000, more than a 32-bit int can hold, so the
  // product is formed as a double.
  m_ebuTimeRef->SetMax(double(m_sampleRate) * 3600 * 24);
}

// Works in two passes over different masks: first the tabs missing from the page set are removed,
// then the remaining pages whose kind is not in m_kinds are disabled. The ID3 page is handled in
// the constructor.
void TRiffMetaDataDialog::LayOutPages()
{
  // Pages the program has no editor for go; those this dialog may not edit stay, disabled.
  struct TPage
  {
    int kind;
    QWidget* page;
  };
  TPage const pages[] = {{EMetaDataExtra, m_extraTab},
                         {EMetaDataCart, m_cartTab},
                         {EMetaDataAXml, m_aXmlTab},
                         {EMetaDataIXml, m_iXmlTab}};
  // The index is looked up again for each page, because every removal shifts the tabs behind it.
  // Removing a tab does not delete its page widget, so the page pointers stay valid.
  for (TPage const& page : pages)
  {
    if (!(MetaDataPageSet & page.kind))
      m_tabs->removeTab(m_tabs->indexOf(page.page));
  }
  if (!(MetaDataPageSet & EMetaDataBwf))
    m_tabs->removeTab(m_tabs->indexOf(m_bwfTab));
  if (!(MetaDataPageSet & EMetaDataInfo))
    m_tabs->removeTab(m_tabs->indexOf(m_riffTab));

  TPage const editable[] = {{EMetaDataExtra, m_extraTab}, {EMetaDataCart, m_cartTab},
                            {EMetaDataAXml, m_aXmlTab},   {EMetaDataIXml, m_iXmlTab},
                            {EMetaDataBwf, m_bwfTab},     {EMetaDataInfo, m_riffTab}};
  for (TPage const& page : editable)
  {
    if ((MetaDataPageSet & page.kind) && !(m_kinds & page.kind))
      page.page->setEnabled(false);
  }
}

// Expects exactly one kind. A combination of bits matches no case and gives null, which makes
// EnsurePageBuilt do nothing.
QWidget* TRiffMetaDataDialog::PageOfKind(int kind) const
{
  switch (kind)
  {
  case EMetaDataInfo:
    return m_riffTab;
  case EMetaDataBwf:
    return m_bwfTab;
  case EMetaDataIXml:
    return m_iXmlTab;
  case EMetaDataAXml:
    return m_aXmlTab;
  case EMetaDataCart:
    return m_cartTab;
  case EMetaDataExtra:
    return m_extraTab;
  case EMetaDataId3:
    return m_id3Tab;
  default:
    return nullptr;
  }
}

// The reverse of PageOfKind, found by trying the kinds in turn. A null or unknown page gives 0,
// for which EnsurePageBuilt finds no page and returns, so the result can be passed on unchecked.
int TRiffMetaDataDialog::KindOfPage(QWidget* page) const
{
  for (int const kind : {EMetaDataInfo, EMetaDataBwf, EMetaDataIXml, EMetaDataAXml, EMetaDataCart,
                         EMetaDataExtra, EMetaDataId3})
    if (page && PageOfKind(kind) == page)
      return kind;
  return 0;
}

// Looks up each sender by its object name among the children of the page and skips names it does
// not find, so one table serves all pages. It must run once per page: a second run would connect
// everything again and call each slot twice.
void TRiffMetaDataDialog::ConnectPageSlots(QWidget* page)
{
  // The pages' forms are set up on their tab, not on the dialog: their connections to the dialog's slots
  // are made here, as uic made them for the one form.
  struct TConnection
  {
    char const* sender;
    char const* signal;
    char const* slot;
  };
  // The names are matched at run time, so a control renamed in a form loses its slot without a
  // build error. The choice of signal matters too: clicked is sent for user clicks and not by
  // setChecked, so loading the check boxes shows no warnings, while m_usid uses toggled because
  // ShowBwf relies on the slot running after its setChecked.
  static TConnection const connections[] = {
      {"m_ebuAutoDate", SIGNAL(clicked()), SLOT(_AutoEbuDateTime())},
      {"m_computeLoudness", SIGNAL(clicked(bool)), SLOT(_ComputeLoudness(bool))},
      {"toolButton", SIGNAL(clicked()), SLOT(_GenerateUsid())},
      {"m_usid", SIGNAL(toggled(bool)), SLOT(_USID(bool))},
      {"m_loadUmid", SIGNAL(clicked()), SLOT(_LoadUmid())},
      {"toolButton_2", SIGNAL(clicked()), SLOT(_GenerateUmid())},
      {"m_iXmlUserTextControl", SIGNAL(textChanged()), SLOT(_iXmlUserTextChange())},
      {"m_iXmlOriginal", SIGNAL(textChanged()), SLOT(_iXmlUserTextChange())},
      {"m_cartSetVarneloName", SIGNAL(clicked()), SLOT(_SetCartProducerApp())},
      {"m_generateMd5", SIGNAL(clicked(bool)), SLOT(_Md5Checksum(bool))},
      {"m_addPicture", SIGNAL(clicked()), SLOT(_AddPicture())},
      {"m_removePicture", SIGNAL(clicked()), SLOT(_RemovePicture())},
      {"m_pictureScrollBar", SIGNAL(valueChanged(int)), SLOT(_NewPicture(int))},
      {"m_fitToWindow", SIGNAL(clicked(bool)), SLOT(_FitToWindow(bool))},
      {"m_pictureType", SIGNAL(currentIndexChanged(int)), SLOT(_NewPictureInfo())},
      {"m_pictureDescription", SIGNAL(SignalTextChanged(QString)), SLOT(_NewPictureInfo())},
      {"m_lyrics", SIGNAL(textChanged()), SLOT(_Id3v2Changed())},
      {"m_id3v2Comment", SIGNAL(textChanged()), SLOT(_Id3v2Changed())},
      {"m_title", SIGNAL(SignalTextChanged(QString)), SLOT(_Id3v1Changed())},
      {"m_album", SIGNAL(SignalTextChanged(QString)), SLOT(_Id3v1Changed())},
      {"m_artist", SIGNAL(SignalTextChanged(QString)), SLOT(_Id3v1Changed())},
      {"m_year", SIGNAL(textChanged(QString)), SLOT(_Id3v1Changed())},
      {"m_comments", SIGNAL(SignalTextChanged(QString)), SLOT(_Id3v1Changed())},
      {"m_genre", SIGNAL(currentIndexChanged(int)), SLOT(_Id3v1Changed())}};
  for (TConnection const& connection : connections)
    if (QObject* const sender = page->findChild<QObject*>(QLatin1String(connection.sender)))
      connect(sender, connection.signal, this, connection.slot);
}

// Each setupUi assigns the control members of its own form class. Before this has run for a kind,
// those members must not be used.
void TRiffMetaDataDialog::SetUpPageForm(int kind, QWidget* page)
{
  switch (kind)
  {
  case EMetaDataInfo:
    Ui::WaveAttributesRiffPage::setupUi(page);
    break;
  case EMetaDataBwf:
    Ui::WaveAttributesBwfPage::setupUi(page);
    break;
  case EMetaDataIXml:
    Ui::WaveAttributesIXmlPage::setupUi(page);
    break;
  case EMetaDataAXml:
    Ui::WaveAttributesAXmlPage::setupUi(page);
    break;
  case EMetaDataCart:
    Ui::WaveAttributesCartPage::setupUi(page);
    break;
  case EMetaDataExtra:
    Ui::WaveAttributesExtraPage::setupUi(page);
    break;
  case EMetaDataId3:
    Ui::WaveAttributesId3Page::setupUi(page);
    break;
  default:
    break;
  }
  // Must follow setupUi, since it searches the page for children that setupUi creates.
  ConnectPageSlots(page);
  SetLabelsWhatsThis(page, false);
  // The fields that take text variables offer the dialog's in their hint menus.
  for (TLineEdit* const field : page->findChildren<TLineEdit*>())
  {
    if (field->property("CanVariable").toBool())
      field->SetContextData(m_context);
  }
}

// Makes a page once, in fixed steps: the form, then the settings of its controls, then the stored
// values, and at last the page's own baseline. Calls for a page already made return at once, so
// callers may use it freely as a guard.
void TRiffMetaDataDialog::EnsurePageBuilt(int kind)
{
  QWidget* const page = PageOfKind(kind);
  if (!page || (m_builtPages & kind))
    return;
  // Marked before the page is filled: ShowBwf calls ShowUsidText and ShowUmidBytes, which call
  // this method again for the same kind and would otherwise recurse without end.
  m_builtPages |= kind;
  TScopedUpdate const update(*this);
  SetUpPageForm(kind, page);
  // Both tables share the bold font of their name column.
  if (QTableWidget* const table = kind == EMetaDataInfo  ? m_infoTable
                                  : kind == EMetaDataId3 ? m_id3v2Table
                                                         : nullptr;
      table && m_boldFont.weight() != 75)
  {
    // Runs for whichever of the two tables is made first. The weight of 75 then shows that the
    // font is ready, and the other table reuses it.
    m_boldFont = table->font();
    m_boldFont.setWeight(75);
  }
  switch (kind)
  {
  case EMetaDataInfo:
    if (m_riffMode)
      SetUpInfoTable();
    // Only an editable kind is filled from the members; a page that is disabled keeps the blank
    // state of its form.
    if (m_kinds & EMetaDataInfo)
      ShowInfoList(true);
    break;
  case EMetaDataBwf:
    if (!(MetaDataPageSet & EMetaDataLoudness))
      m_bwfTabGroup->removeTab(m_bwfTabGroup->indexOf(tab_2));
    if (!(MetaDataPageSet & EMetaDataUmid))
      m_bwfTabGroup->removeTab(m_bwfTabGroup->indexOf(tab_3));
    // Comes before ShowBwf, because the time control needs its format and its maximum before it is
    // given the stored time reference.
    if (m_riffMode)
      SetUpBwfPage();
    if (m_kinds & EMetaDataBwf)
      ShowBwf();
    break;
  case EMetaDataIXml:
    if (m_riffMode)
      connect(m_iXmlUserTextControl, &QWidget::customContextMenuRequested, this,
              &TRiffMetaDataDialog::_VariableMenuIXml);
    if (m_kinds & EMetaDataIXml)
      ShowIXml();
    break;
  case EMetaDataAXml:
    if (m_riffMode)
      connect(m_aXmlTextEditor, &QWidget::customContextMenuRequested, this,
              &TRiffMetaDataDialog::_VariableMenuAXml);
    if (m_kinds & EMetaDataAXml)
      ShowAXml();
    break;
  case EMetaDataCart:
    if (m_riffMode)
      SetUpCartPage();
    if (m_kinds & EMetaDataCart)
      ShowCart();
    break;
  case EMetaDataExtra:
    if (m_riffMode)
      m_labStoredMd5->setWhatsThis(m_generateMd5->whatsThis());
    if (m_kinds & EMetaDataExtra)
      ShowExtra();
    break;
  case EMetaDataId3:
    if (m_kinds & EMetaDataId3)
      SetUpId3Page();
    // As the file tag dialog's automatic title: the file's name, expanded when the tag is written.
    connect(m_autoTitle, &QToolButton::clicked, this,
            [this] { m_title->setText(QStringLiteral("%FileName1%")); });
    m_id3ReplayGain->hide();
    m_labId3Comment->setText(m_labId3Comment->text() + QStringLiteral(" (i)"));
    if (m_kinds & EMetaDataId3)
      ShowId3Metadata(true);
    break;
  default:
    break;
  }
  // A page of a kind the dialog does not edit commits nothing (its controls never set the options).
  if (!m_constructed || !(m_kinds & kind))
    return;
  // The page as made is what it gives unedited: its chunks as opened are replaced by its commit now.
  TEditedChunks built;
  CommitPageChunks(kind, built);
  // An entry is replaced only where both the id and the list type match. Making the BWF page
  // changes just the "bext" entry, and the ID3 page changes "id3 " and "id31". Without this,
  // values that the controls merely write differently would look like edits by the user.
  for (TEditedChunk const& chunk : built)
    for (TEditedChunk& atOpen : m_chunksAtOpen)
      if (atOpen.id == chunk.id && atOpen.listType == chunk.listType)
        atOpen = chunk;
}

// For steps that concern the whole dialog, such as loading a preset. Pages that exist already are
// passed over.
void TRiffMetaDataDialog::EnsurePagesBuilt()
{
  for (int const kind : {EMetaDataInfo, EMetaDataBwf, EMetaDataIXml, EMetaDataAXml, EMetaDataCart,
                         EMetaDataExtra, EMetaDataId3})
    EnsurePageBuilt(kind);
}

// Calls the free function of the same name, which fills the chunk members of this dialog. A null
// block is loaded like an empty one. The controls are not touched, so ShowMetaData has to follow
// once pages exist.
void TRiffMetaDataDialog::LoadMetaDataMembers()
{
  // Pages not made yet would commit the chunks opened before these members.
  if (m_constructed)
    EnsurePagesBuilt();
  ::LoadMetaDataMembers(m_block ? *m_block : QByteArray(), *this);
}

// Fills the pages that are both editable and already made; the three masks combined are non-zero
// only then. A page made later reads the same members in EnsurePageBuilt, so skipping it here
// loses nothing.
void TRiffMetaDataDialog::ShowMetaData(bool resizeColumns)
{
  TScopedUpdate const update(*this);
  if (m_kinds & m_builtPages & EMetaDataInfo)
    ShowInfoList(resizeColumns);
  if (m_kinds & m_builtPages & EMetaDataBwf)
    ShowBwf();
  if (m_kinds & m_builtPages & EMetaDataIXml)
    ShowIXml();
  if (m_kinds & m_builtPages & EMetaDataAXml)
    ShowAXml();
  if (m_kinds & m_builtPages & EMetaDataExtra)
    ShowExtra();
  if (m_kinds & m_builtPages & EMetaDataCart)
    ShowCart();
  if (m_kinds & m_builtPages & EMetaDataId3)
    ShowId3Metadata(resizeColumns);
}

void TRiffMetaDataDialog::ShowInfoList(bool resizeColumns)
{
  // Filling the cells would otherwise send a change signal for every item set.
  TScopedSignalBlocker const blocker(m_infoTable);
  QList<QByteArray> const order = InfoChunkFieldOrder();
  // One row for each known field, filled or not, followed by the unknown sub-chunks: 20 fields and
  // 2 unknown ones would give 22 rows.
  m_infoTable->setRowCount(order.size() + m_unknownInfo.size());
  int row = 0;
  for (QByteArray const& id : order)
  {
    QString const help = InfoChunkFieldHelp(id);
    auto* const code = ReadOnlyItem(QString::fromLatin1(id));
    code->setToolTip(help);
    code->setWhatsThis(help);
    auto* const name = ReadOnlyItem(InfoChunkFieldName(id));
    name->setToolTip(help);
    name->setWhatsThis(help);
    name->setFont(m_boldFont);
    // A new item is editable by default, which marks the row as one that CommitInfoList reads
    // back. A field missing from the file gives an empty cell.
    auto* const value = new QTableWidgetItem(TextUpToZero(m_infoValues.value(id)));
    value->setWhatsThis(help);
    m_infoTable->setItem(row, 0, code);
    m_infoTable->setItem(row, 1, name);
    m_infoTable->setItem(row, 2, value);
    ++row;
  }
  // Sub-chunks the editor has no row for are shown as they are, so the user sees them kept.
  for (auto const& entry : m_unknownInfo)
  {
    QString const id = QString::fromLatin1(entry.first);
    m_infoTable->setItem(row, 0, ReadOnlyItem(id));
    m_infoTable->setItem(row, 1, ReadOnlyItem(id));
    // This text is for display only. The commit takes the bytes from m_unknownInfo, so whatever
    // follows the first zero is not lost.
    m_infoTable->setItem(row, 2, ReadOnlyItem(TextUpToZero(entry.second)));
    ++row;
  }
  if (resizeColumns)
    m_infoTable->resizeColumnsToContents();
}

// Fills the page from m_bext. Defaults are set first and the stored chunk is read over them, so
// the controls always receive a complete record.
void TRiffMetaDataDialog::ShowBwf()
{
  TBextRecord record;
  DefaultBextRecord(record);
  ReadBextRecord(m_bext, record);
  // Keeps the history twice: the bytes as stored, and the text as the control returns it. The
  // control turns stored CR LF into LF, so a comparison of the two directly would report an edit
  // nobody made; CommitBext compares control text with control text.
  m_codingHistoryAtLoad = GetCodingHistory(m_bext);
  m_ebuCodingHistory->setPlainText(TextUpToZero(m_codingHistoryAtLoad));
  m_codingHistoryShown = m_ebuCodingHistory->toPlainText();
  m_ebuDesc->setPlainText(FixedFieldToText(record.Description(), 256));
  m_ebuOriginator->SetText5(FixedFieldToText(record.Originator(), 32), 0, true, true);

  QString const reference = FixedFieldToText(record.OriginatorReference(), 32);
  // A reference of 32 characters whose last 15 are digits is treated as a USID. Position 17
  // follows the first three groups (2 + 3 + 12), and the digits are the groups of 6 and 9.
  if (reference.size() == 32)
  {
    bool digits = true;
    for (int i = 17; i < 32; ++i)
      digits = digits && reference.at(i).isDigit();
    if (digits)
      m_usid->setChecked(true);
  }
  // Has to follow the check box above: switching that on runs _USID, which sets the input mask and
  // clears the field, so text set earlier would be gone.
  ShowUsidText(reference);
  ShowUmidBytes(QByteArray(reinterpret_cast<char const*>(record.Umid()), 64));
  m_ebuTimeRef->SetInitValueInt64(static_cast<long long>(record.TimeReference()));

  QString const dateText = FixedFieldToText(record.OriginationDate(), 10);
  QDate const date = dateText.isEmpty() ? QDate() : DateFromString(dateText);
  QString const timeText = FixedFieldToText(record.OriginationTime(), 8);
  QTime time;
  if (!timeText.isEmpty())
  {
    // Tries the full form first and then the one without seconds, so "10:30" is read as 10:30:00.
    time = QTime::fromString(timeText, QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
      time = QTime::fromString(timeText, QStringLiteral("hh:mm"));
  }
  // Without a valid date the control is emptied even if the time could be read. A date without a
  // readable time gets midnight.
  if (!date.isValid())
    m_ebuDate->clear();
  else
    m_ebuDate->setDateTime(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::LocalTime));

  if (m_options)
  {
    m_autoCreateUmid->setChecked(m_options->Get(TMetaDataOptions::EUmid));
    m_autoCreateUsid->setChecked(m_options->Get(TMetaDataOptions::EUsid));
  }
  if (m_kinds & EMetaDataUmid)
  {
    if (m_options)
      m_computeLoudness->setChecked(m_options->Get(TMetaDataOptions::ELoudness));
    ShowLoudness(record);
  }
}

void TRiffMetaDataDialog::ShowLoudness(TBextRecord const& record)
{
  int const version = record.Version();
  struct TField
  {
    QLineEdit* control;
    int index;
    int kind;
  };
  // The index is the value's place in the record and differs from the order of the controls: true
  // peak is stored third but listed last here. The third number selects the formatting and is 0
  // for the three loudness levels, 1 for the range and 2 for the peak.
  TField const fields[] = {{m_loudnessValue, 0, 0},
                           {m_loudnessRange, 1, 1},
                           {m_maxShortTermLoudness, 4, 0},
                           {m_maxMomentaryLoudness, 3, 0},
                           {m_maxTruePeakLevel, 2, 2}};
  for (TField const& field : fields)
    field.control->setText(FormatLoudnessValue(version, record.Loudness(field.index), field.kind, "-", 0));
}

// Cuts the 32 characters into groups of 2, 3, 12, 6 and 9, pads each with underscores, the blank
// character of the mask in _USID, and joins them with dashes. "USABC123" gives
// "US-ABC-123_________-______-_________", and an empty reference gives underscores only.
void TRiffMetaDataDialog::ShowUsidText(QString const& reference)
{
  EnsurePageBuilt(EMetaDataBwf);
  static int const widths[] = {2, 3, 12, 6, 9};
  QStringList groups;
  int start = 0;
  for (int const width : widths)
  {
    groups << reference.mid(start, width).leftJustified(width, QLatin1Char('_'), true);
    start += width;
  }
  m_usidData->setText(groups.join(QLatin1Char('-')));
}

void TRiffMetaDataDialog::ShowUmidBytes(QByteArray const& bytes)
{
  EnsurePageBuilt(EMetaDataBwf);
  // True for bytes that are all zero and also for an empty array, where both counts are 0. Either
  // one means that there is no UMID, and the field is cleared instead of showing 128 zeros.
  if (bytes.count('\0') == bytes.size())
  {
    m_umidControl->clear();
    return;
  }
  m_umidControl->setText(QString::fromLatin1(bytes.toHex()));
  // setText leaves the cursor at the end; moving it to the front shows the first digits of a text
  // wider than the field.
  m_umidControl->setCursorPosition(0);
}

void TRiffMetaDataDialog::ShowIXml()
{
  if (m_options)
    m_iXML->setChecked(m_options->Get(TMetaDataOptions::EIxml));
  // Both controls report textChanged to a slot that sets m_iXmlChanged. Blocking them keeps the
  // loading of the texts from counting as an edit, which would defeat the early return in
  // CommitIXml.
  TScopedSignalBlocker const userBlocker(m_iXmlUserTextControl);
  TScopedSignalBlocker const originalBlocker(m_iXmlOriginal);
  m_iXmlUserTextControl->setPlainText(m_iXmlUserText);
  m_iXmlOriginal->setPlainText(m_iXmlText);
}

void TRiffMetaDataDialog::ShowAXml()
{
  m_aXmlTextEditor->setPlainText(TextUpToZero(m_axml));
}

void TRiffMetaDataDialog::ShowExtra()
{
  if (m_options)
    m_generateMd5->setChecked(m_options->Get(TMetaDataOptions::EMd5));
  if (m_md5.isEmpty())
  {
    m_storedMd5->clear();
    return;
  }
  // The checksum is shown with its bytes in reverse order: stored 01 02 03 would read "030201".
  // Only the copy is turned round; m_md5 is committed as it was loaded.
  QByteArray reversed(m_md5.size(), '\0');
  std::reverse_copy(m_md5.begin(), m_md5.end(), reversed.begin());
  m_storedMd5->setText(QString::fromLatin1(reversed.toHex()));
}

void TRiffMetaDataDialog::ShowCart()
{
  TCartChunk image;
  GetCartChunk(m_cart, image);
  // The controls, offsets and widths must agree with the table in CommitCart, or a field would be
  // read from one place and written to another. The category is handled apart, since its control
  // is a combo box.
  TCartTextField const fields[] = {
      {&Ui::WaveAttributesCartPage::m_cartTitle, TCartChunk::kTitle, 64},
      {&Ui::WaveAttributesCartPage::m_cartArtist, TCartChunk::kArtist, 64},
      {&Ui::WaveAttributesCartPage::m_cartCutNumber, TCartChunk::kCutId, 64},
      {&Ui::WaveAttributesCartPage::m_cartClientId, TCartChunk::kClientId, 64},
      {&Ui::WaveAttributesCartPage::m_cartClassification, TCartChunk::kClassification, 64},
      {&Ui::WaveAttributesCartPage::m_cartOutCue, TCartChunk::kOutCue, 64},
      {&Ui::WaveAttributesCartPage::m_cartProducerId, TCartChunk::kProducerAppId, 64},
      {&Ui::WaveAttributesCartPage::m_cartProducerVersion, TCartChunk::kProducerAppVersion, 64},
      {&Ui::WaveAttributesCartPage::m_cartUserText, TCartChunk::kUserDefined, 64},
      {&Ui::WaveAttributesCartPage::m_cartUrl, TCartChunk::kUrl, 1024}};
  for (TCartTextField const& field : fields)
    (this->*field.control)->SetText5(FixedFieldToText(image.Field(field.offset), field.width), 0, true, true);
  m_cartCategory->setEditText(FixedFieldToText(image.Field(TCartChunk::kCategory), 64));
  m_levelReference->setText(QString::number(static_cast<uint32_t>(image.LevelReference())));
  m_cartTags->setPlainText(TextUpToZero(GetCartTagText(m_cart)));
  if (m_options)
    m_generateCartMarkers->setChecked(m_options->Get(TMetaDataOptions::ECmk));

  // An empty field gets the fallback, so an unset period runs from 1900-01-01 00:00:00 to
  // 2999-12-31 23:59:59. ResetPageOfKind sets the same four values; change both together.
  auto const date = [&](int offset, QDate fallback)
  {
    QString const text = FixedFieldToText(image.Field(offset), 10);
    return text.isEmpty() ? fallback : DateFromString(text);
  };
  auto const time = [&](int offset, QTime fallback)
  {
    QString const text = FixedFieldToText(image.Field(offset), 8);
    return text.isEmpty() ? fallback : TimeFromString(text);
  };
  m_cartStartDate->setDate(date(TCartChunk::kStartDate, QDate(1900, 1, 1)));
  m_cartStartTime->setTime(time(TCartChunk::kStartTime, QTime(0, 0, 0)));
  m_cartEndDate->setDate(date(TCartChunk::kEndDate, QDate(2999, 12, 31)));
  m_cartEndTime->setTime(time(TCartChunk::kEndTime, QTime(23, 59, 59)));
}

void TRiffMetaDataDialog::ResetInfoValues()
{
  TScopedSignalBlocker const blocker(m_infoTable);
  for (int row = 0; row < m_infoTable->rowCount(); ++row)
  {
    // Sub-chunks without a row of their own are kept as they are.
    QTableWidgetItem const* const value = m_infoTable->item(row, 2);
    if (value && !(value->flags() & Qt::ItemIsEditable))
      continue;
    // The table takes the new item over and deletes the one it replaces. The id and the name in
    // the other columns stay.
    m_infoTable->setItem(row, 2, new QTableWidgetItem(QString()));
  }
}

void TRiffMetaDataDialog::ResetAllTabs()
{
  for (int kind : {EMetaDataInfo, EMetaDataBwf, EMetaDataIXml, EMetaDataAXml, EMetaDataCart, EMetaDataExtra,
                   EMetaDataId3})
    ResetPageOfKind(kind);
}

// Turns a tab number back into a kind by asking MetaDataPageIndex for each one. With all pages
// present, index 1 resets the BWF page.
void TRiffMetaDataDialog::ResetPage(int index)
{
  for (int kind : {EMetaDataInfo, EMetaDataBwf, EMetaDataIXml, EMetaDataAXml, EMetaDataCart, EMetaDataExtra,
                   EMetaDataId3})
    if (MetaDataPageIndex(kind) == index)
      ResetPageOfKind(kind);
}

// Clears the controls of one page and the members its commit reads directly. The caller's block is
// not changed; the empty values reach it through the next commit that is accepted.
void TRiffMetaDataDialog::ResetPageOfKind(int kind)
{
  // The code below uses the controls directly, and a page the user never opened has none yet.
  EnsurePageBuilt(kind);
  switch (kind)
  {
  case EMetaDataInfo:
    ResetInfoValues();
    break;
  case EMetaDataBwf:
    m_ebuDesc->clear();
    m_ebuCodingHistory->clear();
    m_ebuOriginator->clear();
    m_usidData->clear();
    m_ebuTimeRef->SetInitValue(0);
    m_ebuDate->clear();
    m_umidControl->clear();
    m_autoCreateUsid->setChecked(false);
    for (QLineEdit* const field : {m_loudnessValue, m_loudnessRange, m_maxShortTermLoudness,
                                   m_maxMomentaryLoudness, m_maxTruePeakLevel})
      field->clear();
    m_computeLoudness->setChecked(false);
    m_autoCreateUmid->setChecked(false);
    break;
  case EMetaDataIXml:
    m_iXML->setChecked(false);
    // Clearing a text sends textChanged, which sets m_iXmlChanged. CommitIXml then takes the empty
    // controls instead of returning the stored chunk.
    m_iXmlUserTextControl->clear();
    m_iXmlOriginal->clear();
    break;
  case EMetaDataAXml:
    m_aXmlTextEditor->clear();
    break;
  case EMetaDataCart:
    for (QLineEdit* const field :
         {static_cast<QLineEdit*>(m_cartTitle), static_cast<QLineEdit*>(m_cartArtist),
          static_cast<QLineEdit*>(m_cartCutNumber), static_cast<QLineEdit*>(m_cartClientId),
          m_cartCategory->lineEdit(), static_cast<QLineEdit*>(m_cartClassification),
          static_cast<QLineEdit*>(m_cartOutCue), static_cast<QLineEdit*>(m_cartProducerId),
          static_cast<QLineEdit*>(m_cartProducerVersion), static_cast<QLineEdit*>(m_cartUserText),
          static_cast<QLineEdit*>(m_cartUrl)})
    {
      if (field)
        field->clear();
    }
    m_cartTags->clear();
    // These controls always hold some value, so a reset means the widest period and not an empty
    // field.
    m_cartStartDate->setDate(QDate(1900, 1, 1));
    m_cartStartTime->setTime(QTime(0, 0, 0));
    m_cartEndDate->setDate(QDate(2999, 12, 31));
    m_cartEndTime->setTime(QTime(23, 59, 59));
    break;
  case EMetaDataExtra:
    m_generateMd5->setChecked(false);
    // The commit takes the checksum from this member and not from the control that shows it, so
    // the member itself must be emptied.
    m_md5.clear();
    break;
  case EMetaDataId3:
    // The changed flag is set only if there was a tag to remove. A page that had none stays
    // unchanged and commits the same as before.
    if (!m_id3v1.isEmpty())
    {
      m_id3v1.clear();
      m_id3v1Changed = true;
    }
    if (!m_id3v2.isEmpty())
    {
      m_id3v2.clear();
      m_id3v2Changed = true;
    }
    if (m_options)
      m_options->Set(TMetaDataOptions::EReplayGain, false);
    // The parsed tag must be rebuilt from the emptied bytes before the page is shown and
    // committed, or the frames of the old tag would be written again.
    m_id3Tag = TId3v2Tag(m_id3v2);
    ShowId3Metadata(false);
    break;
  default:
    break;
  }
}

// Calls the free function with the state of the controls. The dashes are wanted on screen only:
// the 32 characters fill the stored field exactly, and the 4 dashes between the 5 groups would
// make 36.
QString TRiffMetaDataDialog::ComposeBwfReference(bool regenerate, bool withDashes) const
{
  return ::ComposeBwfReference(m_usidData->text(), m_usid->isChecked(), regenerate, m_ebuDate->time(),
                               withDashes);
}

// Copies the controls into the shared settings, not into the block. CommitBext calls it as well,
// so the settings are updated by every commit of a made BWF page, not only when a UMID is
// generated.
void TRiffMetaDataDialog::StoreUmidSettings()
{
  EnsurePageBuilt(EMetaDataBwf);
  TUmidSettings& umid = GetUmidSettings();
  umid.instance = uint32_t(m_umidInstance->GetSafeValueInt64());
  // Index -1 means that no country is chosen; it is stored as an empty code.
  umid.countryCode =
      m_country->currentIndex() >= 0 ? m_country->currentData().toString().toLatin1() : QByteArray();
  umid.organisationCode = m_organization->text().toUtf8();
  umid.userCode = m_originator->text().toUtf8();
  umid.dateTime = m_umidDateTime->dateTime();
  umid.altitude = int32_t(m_altitude->GetSafeValueInt64());
  umid.longitude = m_longitude->GetSafeValue();
  umid.latitude = m_latitude->GetSafeValue();
  umid.extended = m_signature->isChecked();
}

// Does nothing if the caller passed no options object, so the commits need not test for one.
void TRiffMetaDataDialog::SetOption(int option, bool on)
{
  if (m_options)
    m_options->Set(option, on);
}

// Collects the editable rows by id, lets BuildInfoList write them, and then appends the unknown
// sub-chunks. Rows with empty values are passed on too.
QByteArray TRiffMetaDataDialog::CommitInfoList()
{
  QMap<QByteArray, QByteArray> entries;
  for (int row = 0; row < m_infoTable->rowCount(); ++row)
  {
    QTableWidgetItem const* const key = m_infoTable->item(row, 0);
    QTableWidgetItem const* const value = m_infoTable->item(row, 2);
    // Rows of sub-chunks the editor has no field for are read-only: they go back as read, below.
    if (!key || !value || !(value->flags() & Qt::ItemIsEditable))
      continue;
    entries.insert(key->text().toUtf8(), value->text().toUtf8());
  }
  QByteArray data = BuildInfoList(entries);
  // Added from the loaded bytes in the order they were read, because the table shows them only up
  // to their first zero.
  for (auto const& unknown : m_unknownInfo)
    data += MakeMetaDataChunk(unknown.second, unknown.first.constData());
  return data;
}

// Builds a new record from the controls and stores the result in m_bext. The flag "content" tells
// whether anything worth keeping was entered: if it stays false and there is no UMID, the chunk
// becomes empty. The date and time alone do not count.
QByteArray TRiffMetaDataDialog::CommitBext()
{
  TBextRecord record;
  DefaultBextRecord(record);
  bool content = false;
  // The compound assignment always evaluates its right side, so every field is copied. Written
  // with a short-circuit "or", the copies after the first field with content would be skipped. The
  // test of the first byte keeps an empty text from counting as content.
  content |= CopyToFixedField(m_ebuDesc->toPlainText(), record.Description(), 256) && record.Description()[0];
  content |= CopyToFixedField(m_ebuOriginator->text(), record.Originator(), 32) && record.Originator()[0];
  content |= CopyToFixedField(ComposeBwfReference(false, false).toUtf8(), record.OriginatorReference(), 32) &&
             record.OriginatorReference()[0];

  // A cleared date control stands for no date at all.
  QDateTime const dateTime = m_ebuDate->text().isEmpty() ? QDateTime() : m_ebuDate->dateTime();
  // A date equal to the one at load goes back as its stored text, so a date written with other
  // separators is not reformatted just by opening and saving. Only a changed date is written as
  // year-month-day, for example 2024-03-09.
  if (dateTime.date() == m_bextDateAtLoad)
    CopyToFixedField(FixedFieldToText(m_bextRecord.OriginationDate(), 10).toUtf8(), record.OriginationDate(),
                     10);
  else if (dateTime.isValid())
    CopyToFixedField(dateTime.date().toString(QStringLiteral("yyyy-MM-dd")).toUtf8(),
                     record.OriginationDate(), 10);
  if (dateTime.isValid())
    CopyToFixedField(dateTime.time().toString(QStringLiteral("hh:mm:ss")).toUtf8(), record.OriginationTime(),
                     8);

  long long const timeReference = m_ebuTimeRef->GetSafeValueInt64();
  record.SetTimeReference(uint64_t(timeReference));
  // The text control turns CR LF into LF: an unedited history goes back with the line ends it had.
  QString const historyText = m_ebuCodingHistory->toPlainText();
  QByteArray const history =
      historyText == m_codingHistoryShown ? m_codingHistoryAtLoad : historyText.toUtf8();

  SetOption(TMetaDataOptions::EUmid, m_autoCreateUmid->isChecked());
  SetOption(TMetaDataOptions::EUsid, m_autoCreateUsid->isChecked());
  // The time reference counts only if it is not zero, since zero is also what an untouched field
  // gives.
  content = content || !history.isEmpty() || timeReference != 0;

  // Loudness travels with the UMID page's bit; every caller passes both bits together.
  if (m_kinds & (EMetaDataUmid | EMetaDataLoudness))
  {
    SetOption(TMetaDataOptions::ELoudness, m_computeLoudness->isChecked());
    // The range field serves as the sign that loudness values exist, and a reset empties it. The
    // numbers come from the stored chunk and not from the controls, whose text is formatted for
    // reading and could have lost precision.
    if (!m_loudnessRange->text().isEmpty())
    {
      TBextRecord stored;
      ReadBextRecord(m_bext, stored);
      for (int i = 0; i < 5; ++i)
        record.SetLoudness(i, stored.Loudness(i));
      content = true;
    }
  }

  StoreUmidSettings();
  // Brings the hex text to exactly 64 bytes: 64 digits give 32 bytes, followed by 32 zeros.
  // Cutting to 64 first keeps the length of the padding from going below zero and the copy from
  // reading past the end.
  QByteArray umid = QByteArray::fromHex(m_umidControl->text().toLatin1()).left(64);
  umid.append(QByteArray(64 - umid.size(), '\0'));
  std::memcpy(record.Umid(), umid.constData(), 64);
  bool const hasUmid = umid.count('\0') != umid.size();

  // Loudness fields exist from version 2 of the bext chunk on. A version 1 record has them zeroed,
  // because those bytes are reserved there.
  if (m_computeLoudness->isChecked() || BextHasLoudness(record))
    record.SetVersion(2);
  else
  {
    record.SetVersion(1);
    for (int i = 0; i < 5; ++i)
      record.SetLoudness(i, 0);
  }
  // Stored in the member as well, so the next commit finds the loudness values again when it reads
  // m_bext.
  m_bext = content || hasUmid ? MakeBextData(record, history) : QByteArray();
  return m_bext;
}

// Returns the stored bytes as long as the texts are unchanged, otherwise a document rebuilt from
// the two controls with the user text put in as a USER element.
QByteArray TRiffMetaDataDialog::CommitIXml()
{
  SetOption(TMetaDataOptions::EIxml, m_iXML->isChecked());
  QString user = m_iXmlUserTextControl->toPlainText();
  QString document = m_iXmlOriginal->toPlainText();
  // The texts are compared in addition to the flag, so an edit that was undone by hand also
  // returns the original bytes.
  if (!m_iXmlChanged || (user == m_iXmlUserText && document == m_iXmlText))
    return m_iXml;
  auto const isEol = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
  // Strips line ends at both ends of the user text, so a text of blank lines only counts as empty
  // and adds no element.
  while (!user.isEmpty() && isEol(user.front()))
    user.remove(0, 1);
  while (!user.isEmpty() && isEol(user.back()))
    user.chop(1);
  // User text needs a document to live in, so a minimal one is made if there is none. If both are
  // empty, the result is empty too.
  if (document.isEmpty() && !user.isEmpty())
    document =
        QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<BWFXML>"),
                    QStringLiteral("\t<IXML_VERSION>1.52</IXML_VERSION>"), QStringLiteral("</BWFXML>")}
            .join(QLatin1Char('\n'));
  if (!user.isEmpty())
  {
    // The text is encoded first, so characters with a meaning in XML that the user typed cannot
    // break the document. The element is placed directly before the closing tag of the root,
    // whatever its letter case.
    QString const wrapped =
        QStringLiteral("<USER>\n") + XmlEncoded(user).trimmed() + QStringLiteral("\n</USER>");
    document.replace(QStringLiteral("</BWFXML>"), wrapped + QStringLiteral("\n</BWFXML>"),
                     Qt::CaseInsensitive);
  }
  return document.toUtf8();
}

// Fills a fresh chunk image from the controls, carries over what has no control of its own, and
// stores the result in m_cart. An empty image without tag text gives no chunk.
QByteArray TRiffMetaDataDialog::CommitCart()
{
  TCartChunk image;
  // Copies exactly four characters; the version field has no terminating zero.
  std::memcpy(image.Field(TCartChunk::kVersion), "0101", 4);
  TCartTextField const fields[] = {
      {&Ui::WaveAttributesCartPage::m_cartTitle, TCartChunk::kTitle, 64},
      {&Ui::WaveAttributesCartPage::m_cartArtist, TCartChunk::kArtist, 64},
      {&Ui::WaveAttributesCartPage::m_cartCutNumber, TCartChunk::kCutId, 64},
      {&Ui::WaveAttributesCartPage::m_cartClientId, TCartChunk::kClientId, 64},
      {&Ui::WaveAttributesCartPage::m_cartClassification, TCartChunk::kClassification, 64},
      {&Ui::WaveAttributesCartPage::m_cartOutCue, TCartChunk::kOutCue, 64},
      {&Ui::WaveAttributesCartPage::m_cartProducerId, TCartChunk::kProducerAppId, 64},
      {&Ui::WaveAttributesCartPage::m_cartProducerVersion, TCartChunk::kProducerAppVersion, 64},
      {&Ui::WaveAttributesCartPage::m_cartUserText, TCartChunk::kUserDefined, 64},
      {&Ui::WaveAttributesCartPage::m_cartUrl, TCartChunk::kUrl, 1024}};
  for (TCartTextField const& field : fields)
    CopyToFixedField((this->*field.control)->text(), image.Field(field.offset), field.width);
  CopyToFixedField(m_cartCategory->currentText(), image.Field(TCartChunk::kCategory), 64);

  // If the date is still the one recorded at load, the stored text goes back, whatever its form;
  // otherwise it is written as year-month-day. The field is zeroed first, so a shorter or empty
  // text leaves no earlier bytes behind it.
  auto const putDate = [&](int offset, QDate date, QDate atLoad)
  {
    QString const text = date == atLoad ? FixedFieldToText(m_cartImage.Field(offset), 10)
                                        : date.toString(QStringLiteral("yyyy-MM-dd"));
    std::memset(image.Field(offset), 0, 10);
    CopyToFixedField(text.toUtf8(), image.Field(offset), 10);
  };
  // "23:59:59" fills all 8 bytes, so the field has no room for a terminating zero.
  auto const putTime = [&](int offset, QTime time)
  {
    std::memset(image.Field(offset), 0, 8);
    CopyToFixedField(time.toString(QStringLiteral("hh:mm:ss")).toUtf8(), image.Field(offset), 8);
  };
  putDate(TCartChunk::kStartDate, m_cartStartDate->date(), m_cartStartDateAtLoad);
  putTime(TCartChunk::kStartTime, m_cartStartTime->time());
  putDate(TCartChunk::kEndDate, m_cartEndDate->date(), m_cartEndDateAtLoad);
  putTime(TCartChunk::kEndTime, m_cartEndTime->time());
  bool number = false;
  // Text that is not a number is written as level 0.
  int const level = m_levelReference->text().toInt(&number);
  image.SetLevelReference(number ? level : 0);
  // The dialog has no controls for the timers. They are copied from the loaded image if at least
  // one of their 64 bytes is set; without this, editing a title would lose them.
  char const* const timers = m_cartImage.Field(TCartChunk::kTimers);
  if (std::any_of(timers, timers + 64, [](char c) { return c != 0; }))
    std::memcpy(image.Field(TCartChunk::kTimers), timers, 64);

  QString tags = m_cartTags->toPlainText();
  // The text control returns bare line feeds, so the line ends are converted before the text is
  // encoded.
  EnsureCrLf(tags);
  QByteArray const tagText = tags.toUtf8();
  m_cart = IsCartEmpty(image) && tagText.isEmpty() ? QByteArray() : MakeCartData(image, tagText);
  SetOption(TMetaDataOptions::ECmk, m_generateCartMarkers->isChecked());
  return m_cart;
}

// Rebuilds each of the two tags only if its own flag is set. An unedited tag keeps its stored
// bytes, so opening the dialog and pressing OK does not rewrite it.
void TRiffMetaDataDialog::CommitId3()
{
  if (m_id3v1Changed)
  {
    TId3v1Tag tag;
    QVariant const genre = m_genre->currentData();
    // 255 is the ID3v1 value for "no genre"; it is used if the selected entry carries no number.
    tag.bytes[TId3v1Tag::kGenre] = char(genre.isValid() ? uint8_t(genre.toInt()) : 255);
    TextToId3v1Field(m_title->text(), tag.bytes + TId3v1Tag::kTitle, 30);
    TextToId3v1Field(m_artist->text(), tag.bytes + TId3v1Tag::kArtist, 30);
    TextToId3v1Field(m_album->text(), tag.bytes + TId3v1Tag::kAlbum, 30);
    TextToId3v1Field(m_year->text(), tag.bytes + TId3v1Tag::kYear, 4);
    TextToId3v1Field(m_comments->text(), tag.bytes + TId3v1Tag::kComment, 30);
    // A tag without any content becomes an empty chunk instead of a block of blank fields.
    m_id3v1 = tag.IsEmpty() ? QByteArray() : QByteArray(tag.bytes, TId3v1Tag::kSize);
  }
  if (m_id3v2Changed)
  {
    // Removing before inserting leaves exactly one body for each id. The edits of the two text
    // controls enter the tag only here, so this has to come before the serialising below.
    m_id3Tag.lyricsAndMainComment.remove("USLT");
    m_id3Tag.lyricsAndMainComment.insert("USLT", BuildId3CommentBody(m_lyrics->toPlainText()));
    m_id3Tag.lyricsAndMainComment.remove("COMM");
    m_id3Tag.lyricsAndMainComment.insert("COMM",
                                         BuildId3CommentBody(QString(), m_id3v2Comment->toPlainText()));
    m_id3v2 = SerialiseId3v2Tag(m_id3Tag);
  }
}

// Adds the chunks of one page, which must have been made already, since the controls are read
// without a check. Empty data is added as well: the entry then says that the chunk is to be empty,
// which is different from not being listed.
void TRiffMetaDataDialog::CommitPageChunks(int kind, TEditedChunks& chunks)
{
  auto const put = [&](char const* id, QByteArray const& data, char const* listType = "") {
    chunks.append({QByteArray(id), QByteArray(listType), data});
  };
  switch (kind)
  {
  case EMetaDataInfo:
    put("LIST", CommitInfoList(), "INFO");
    break;
  case EMetaDataBwf:
    put("bext", CommitBext());
    break;
  case EMetaDataExtra:
    SetOption(TMetaDataOptions::EMd5, m_generateMd5->isChecked());
    put("MD5 ", m_md5);
    break;
  case EMetaDataIXml:
    put("iXML", CommitIXml());
    break;
  case EMetaDataAXml:
    // Leading and trailing white space is dropped, so a page holding only blanks commits an empty
    // chunk.
    put("axml", m_aXmlTextEditor->toPlainText().trimmed().toUtf8());
    break;
  case EMetaDataCart:
    put("cart", CommitCart());
    break;
  case EMetaDataId3:
    // Updates the two members first; the entries below would otherwise carry the tags from before
    // the edit.
    CommitId3();
    put("id3 ", m_id3v2);
    put("id31", m_id3v1);
    break;
  default:
    break;
  }
}

// Walks the editable kinds in a fixed order and takes each from its controls if the page was made,
// or else from the list kept at opening. A kind outside m_kinds adds nothing.
TEditedChunks TRiffMetaDataDialog::CommitChunks()
{
  TEditedChunks chunks;
  for (int const kind : {EMetaDataInfo, EMetaDataBwf, EMetaDataExtra, EMetaDataIXml, EMetaDataAXml,
                         EMetaDataCart, EMetaDataId3})
  {
    if (!(m_kinds & kind))
      continue;
    if (m_builtPages & kind)
    {
      CommitPageChunks(kind, chunks);
      continue;
    }
    // A page never made gives its chunks as they were opened, the options of its kinds untouched.
    QByteArray const first = kind == EMetaDataInfo    ? "LIST"
                             : kind == EMetaDataBwf   ? "bext"
                             : kind == EMetaDataExtra ? "MD5 "
                             : kind == EMetaDataIXml  ? "iXML"
                             : kind == EMetaDataAXml  ? "axml"
                             : kind == EMetaDataCart  ? "cart"
                                                      : "id3 ";
    // The ID3 page stands for two chunks, so its second id is matched separately; the other kinds
    // have one chunk each.
    for (TEditedChunk const& atOpen : m_chunksAtOpen)
      if (atOpen.id == first || (kind == EMetaDataId3 && atOpen.id == "id31"))
        chunks.append(atOpen);
  }
  // Default options are written as no chunk, which also drops a stored one.
  bool const defaults = !m_options || m_options->IsDefault();
  // Comes after the loop, because the page commits store the check boxes in m_options. Written
  // earlier, the chunk would hold the options from before the user's changes.
  chunks.append({QByteArray("$mp$"), QByteArray(""), defaults ? QByteArray() : m_options->ToByteArray()});
  return chunks;
}

// Hands over three things: the chunks as they are now, the same chunks as opened, and the original
// block. A commit also updates members, options and the shared UMID settings, but it does not
// write to the caller's block. It may run any number of times.
QByteArray TRiffMetaDataDialog::CommitMetaDataDialog()
{
  return AssembleEditedMetaData(CommitChunks(), m_chunksAtOpen, m_blockAtOpen);
}

void TRiffMetaDataDialog::accept()
{
  // Text in an open cell editor is not in the table yet. Without these two calls, a value typed
  // just before pressing OK would be missing from the commit.
  CommitPersistentEditorBeforeClosingOrReset(m_infoTable);
  CommitPersistentEditorBeforeClosingOrReset(m_id3v2Table);
  QByteArray const result = CommitMetaDataDialog();
  // The caller's block is assigned only if the result differs, so pressing OK without an edit
  // leaves it as it was.
  if (m_block && result != m_blockAtOpen)
    *m_block = result;
  QDialog::accept();
}

// Takes a loaded preset through the same path as opening: block, members, controls. The order is
// fixed, as each step reads what the previous one wrote. The columns keep the widths the user gave
// them.
void TRiffMetaDataDialog::_LoadedPreset()
{
  // The preset reaches every page, made or not.
  EnsurePagesBuilt();
  if (m_block)
    *m_block = m_pseudoConfig.GetBlock();
  LoadMetaDataMembers();
  ShowMetaData(false);
  // The config gets the dialog's own commit and not the preset's block, the same form that
  // timerEvent stores later, so both sides of a comparison are written the same way.
  m_pseudoConfig.SetBlock(CommitMetaDataDialog());
  m_presetBox->UpdateTitleHL();
  // Started by the first preset and kept running until the destructor; the check keeps further
  // presets from starting a second timer.
  if (m_presetTimerId == 0)
    m_presetTimerId = startTimer(500, Qt::CoarseTimer);
}

void TRiffMetaDataDialog::_LoadedPreset(TAbstractPreset::EType, EPresetLoadContexts)
{
  _LoadedPreset();
}

// Twice a second the dialog's state goes into the pseudo config and the preset title is refreshed,
// so edits show there without each control having to report them. Text in a cell editor still open
// is not included until that editor closes.
void TRiffMetaDataDialog::timerEvent(QTimerEvent* event)
{
  TDialog::timerEvent(event);
  if (event->timerId() == m_presetTimerId && m_presetTimerId != 0)
  {
    EnsurePagesBuilt();
    m_pseudoConfig.SetBlock(CommitMetaDataDialog());
    m_presetBox->UpdateTitleHL();
  }
}

// The first show selects the ID3 page for the ID3-only editor and then places the picture, which
// the tab handler leaves pending as long as the dialog is hidden.
void TRiffMetaDataDialog::showEvent(QShowEvent* event)
{
  TDialog::showEvent(event);
  if (m_id3Only)
    m_tabs->setCurrentWidget(m_id3Tab);
  if (m_tabs->currentWidget() == m_id3Tab)
    ShowPendingPicture();
}

// Builds a name from the view, a dash and the code in column 0 of the row, for example the view's
// name followed by "-IART". In the ID3 table only the first four characters count, the length of a
// frame id. Other views give the name and the dash alone.
void TRiffMetaDataDialog::_ObjectName(QAbstractItemView* itemView, QModelIndex idx, QString& objectName)
{
  objectName = (itemView ? itemView->objectName() : QString()) + QLatin1Char('-');
  if (itemView != m_infoTable && itemView != m_id3v2Table)
    return;
  QString const code = idx.sibling(idx.row(), 0).data(Qt::DisplayRole).toString();
  objectName += itemView == m_infoTable ? code : code.left(4);
}

void TRiffMetaDataDialog::_EditListInfo(QModelIndex index)
{
  // Only the value column can be edited. The slot is queued, so an editor may have opened in the
  // meantime, and it must not be disturbed.
  if (IsItemViewEditing(m_infoTable) || index.column() != 2)
    return;
  m_infoTable->edit(index);
}

// Empties every page before the preset arrives, so values the preset does not set are not left
// over from before. It also makes the pages that do not exist yet.
void TRiffMetaDataDialog::_AboutToLoadPreset()
{
  ResetAllTabs();
}

// Gives the config the current state of the dialog, with open cell editors committed first as in
// accept. The caller's block stays as it is, so saving a preset does not depend on OK.
void TRiffMetaDataDialog::_AboutToSavePseudoConfig(TPseudoConfig* config)
{
  CommitPersistentEditorBeforeClosingOrReset(m_infoTable);
  CommitPersistentEditorBeforeClosingOrReset(m_id3v2Table);
  QByteArray const block = CommitMetaDataDialog();
  if (config)
    config->SetBlock(block);
}

void TRiffMetaDataDialog::_VariableMenuEbuDesc()
{
  ShowTextEditHintMenu(m_ebuDesc, &m_context);
}

void TRiffMetaDataDialog::_CartMenuComment()
{
  ShowTextEditHintMenu(m_cartTags, &m_context);
}

void TRiffMetaDataDialog::_VariableMenuCodingHistory()
{
  ShowTextEditHintMenu(m_ebuCodingHistory, &m_context);
}

void TRiffMetaDataDialog::_VariableMenuId3Comment()
{
  ShowTextEditHintMenu(m_id3v2Comment, &m_context);
}

void TRiffMetaDataDialog::_VariableMenuAXml()
{
  ShowTextEditHintMenu(m_aXmlTextEditor, &m_context);
}

void TRiffMetaDataDialog::_VariableMenuIXml()
{
  ShowTextEditHintMenu(m_iXmlUserTextControl, &m_context);
}

void TRiffMetaDataDialog::_AutoEbuDateTime()
{
  m_ebuDate->setDateTime(QDateTime::currentDateTime());
}

void TRiffMetaDataDialog::_AutoDate() {}

void TRiffMetaDataDialog::_AutoSoftware() {}

// "Yes" resets the active tab and "Yes to all" resets every tab; anything else changes nothing.
// The preset title is reset only in the second case, when nothing of the preset remains.
void TRiffMetaDataDialog::_ClearAll()
{
  int const answer = AskResetScope();
  if (answer == QMessageBox::Yes)
    ResetPage(m_tabs->currentIndex());
  else if (answer == QMessageBox::YesToAll)
  {
    ResetAllTabs();
    m_presetBox->ResetToUntitled();
  }
}

int TRiffMetaDataDialog::AskResetScope()
{
  // Cancel is the default button, so pressing Enter by accident deletes nothing.
  return QMessageBox::question(
      this, windowTitle(), tr("Select whether to reset the settings on the active tab or on all tabs."),
      QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::Cancel, QMessageBox::Cancel);
}

// Warns only when the option is switched on by a click. It is connected to clicked, so setting the
// box from stored options stays silent; _ComputeLoudness works the same way.
void TRiffMetaDataDialog::_Md5Checksum(bool state)
{
  if (state)
    InfoMessageWithOption(tr("Activating this option slows down file saving."), QStringLiteral("RiffMd5"),
                          this);
}

void TRiffMetaDataDialog::_ComputeLoudness(bool state)
{
  if (state)
    InfoMessageWithOption(tr("Activating this option <b>noticeably</b> slows down file saving."),
                          QStringLiteral("RiffR128"), this);
}

void TRiffMetaDataDialog::_GenerateUsid()
{
  // Asks for a new reference with dashes, since the field's mask expects them between the groups.
  m_usidData->setText(ComposeBwfReference(true, true));
}

void TRiffMetaDataDialog::_USID(bool on)
{
  // The mask has the groups of ShowUsidText: 2 letters, 3 and 12 letters or digits, then 6 and 9
  // digits, with an underscore for a blank. Upper case is forced for the first group only.
  m_usidData->setInputMask(on ? QStringLiteral(">AA-!NNN-NNNNNNNNNNNN-999999-999999999;_") : QString());
  // Text entered under the other mode may not fit the new one, so the field starts empty. ShowBwf
  // therefore fills it after setting the check box.
  m_usidData->clear();
}

void TRiffMetaDataDialog::_LoadUmid()
{
  TFileSelector selector;
  selector.SetParent(this);
  selector.SetFilter(tr("{umid}UMID (*.*)|*.*"));
  selector.SetFolder(TFileSelector::GetRegisteredPath(
      QStringLiteral("UMID"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
  if (!selector.Select())
    return;
  TFileName const name = selector.GetFileName();
  // The folder is remembered before the file is checked, so the next selection starts there even
  // if this file turns out not to be valid.
  TFileSelector::RegisterPath(QStringLiteral("UMID"), QFileInfo(name.qString()).absolutePath());
  LoadUmidFile(name);
}

// Fills the UMID control and returns true, or shows a message, leaves the control as it was and
// returns false. The value reaches the chunk only with the next commit.
bool TRiffMetaDataDialog::LoadUmidFile(TFileName const& name)
{
  // Only the start is read: a UMID file is at most 128 digits, whatever size the file has.
  QByteArray umid;
  if (!ReadUmidData(TFile::LoadFileBA(name, kUmidFileReadLimit), umid))
  {
    InfoMessage(tr("The file is not recognized as valid UMID data."), QString(), this);
    return false;
  }
  ShowUmidBytes(umid);
  return true;
}

void TRiffMetaDataDialog::_SetCartProducerApp()
{
  m_cartProducerId->SetText5(QStringLiteral("Varnelo Bavo"), 1, true, true);
  m_cartProducerVersion->SetText5(QCoreApplication::applicationVersion(), 1, true, true);
}

void TRiffMetaDataDialog::_GenerateUmid()
{
  // GenerateUmid works from the shared settings, so the controls must be stored there first.
  StoreUmidSettings();
  QUuid uuid;
  if (!m_autoUuid->isChecked())
    uuid = QUuid(m_uuid->text());
  // Null in two cases: the automatic mode is on, or the typed text is not a valid UUID. Both lead
  // to a new UUID, and the box is checked so the dialog shows what was done.
  if (uuid.isNull())
  {
    m_autoUuid->setChecked(true);
    uuid = QUuid::createUuid();
    m_uuid->setText(uuid.toString());
    // A new UUID starts its instance count at 0, in the settings and in the control alike; if only
    // one were changed, the next StoreUmidSettings would bring back the old count. With a valid
    // typed UUID the count is kept.
    GetUmidSettings().instance = 0;
    m_umidInstance->SetInitValue(0);
  }
  QByteArray const umid = GenerateUmid(GetUmidSettings(), &uuid);
  m_umidControl->setText(QString::fromLatin1(umid.toHex().toUpper()));
  m_umidControl->setCursorPosition(0);
}

void TRiffMetaDataDialog::_UseAsDefault()
{
  QString const text =
      tr("On saving, the current meta-data settings will be added to all audio files (%1) that "
         "<b>do not</b> already contain any meta-data. Do you want to proceed?")
          .arg(m_id3Only ? QStringLiteral("MP3") : QStringLiteral("WAV"));
  if (!OkCancel(text, TMessageOption(QString()), 0, this))
    return;
  // Every page is made first, so the saved default covers all of them.
  EnsurePagesBuilt();
  m_pseudoConfig.SaveExplicitDefault(this);
  // The cache may hold the previous default and has to be dropped after the new one is saved.
  ClearDefaultMetaDataCache();
}

void TRiffMetaDataDialog::_LoadDefault()
{
  // A stored default takes the same path as a preset. The overload ignores both arguments; they
  // only select it. If no default can be loaded, the dialog stays unchanged.
  if (m_pseudoConfig.LoadExplicitDefault())
    _LoadedPreset(TAbstractPreset::EType(0), EPresetLoadContexts(5));
}

// The flag tells CommitId3 to rebuild this tag from the controls; edits made without setting it
// would not be saved. The ID3v1 tag has its own flag, so an edit of one does not rewrite the
// other.
void TRiffMetaDataDialog::_Id3v2Changed()
{
  m_id3v2Changed = true;
}

void TRiffMetaDataDialog::_Id3v1Changed()
{
  m_id3v1Changed = true;
}

// Serves both iXML texts. The flag alone does not cause a rewrite, because CommitIXml also
// compares the texts with the loaded ones.
void TRiffMetaDataDialog::_iXmlUserTextChange()
{
  m_iXmlChanged = true;
}

void TRiffMetaDataDialog::_iXmlOriginalTextChange()
{
  m_iXmlChanged = true;
}

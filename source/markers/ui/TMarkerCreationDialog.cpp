/*
 * Creates markers in the active audio object, one per press of a button, while the dialog stays
 * open or as it closes. Type and name are linked: selecting a type fires _OnMarkerType, which
 * fills in the default name when auto naming is on, and _Create may select the partner type and so
 * start the same chain for the next marker. done() is the way out that saves the choices to the
 * shared settings, from which the next dialog starts. The document is looked up at each use, so
 * the dialog follows the active one.
 */
#include "source/markers/ui/TMarkerCreationDialog.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TAutoHideChildToolWindow.h"
#include "platform/ambrel/TLineEdit.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/markers/ui/MarkerTypeLists.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString Tr(char const* text)
{
  // The context must stay "MarkerCreationDialog", as translations are looked up by context and
  // source text together.
  return QCoreApplication::translate("MarkerCreationDialog", text);
}

// Creating one of these selects its partner next when toggling is on; Error Start and Correction
// Start stay, as a correction or an error is often marked at its start only.
constexpr uint32_t kToggledTypes = 0x15BDC;
} // namespace

void Ui::MarkerCreationDialog::setupUi(QDialog* dialog)
{
  if (dialog->objectName().isEmpty())
    dialog->setObjectName(QStringLiteral("MarkerCreationDialog"));
  dialog->resize(457, 157);
  dialog->setSizeGripEnabled(true);
  dialog->setProperty("WhatsThisButtonWin", true);
  auto* const grid = new QGridLayout(dialog);
  m_labName = new QLabel(dialog);
  grid->addWidget(m_labName, 0, 0);
  auto* const nameRow = new QHBoxLayout;
  m_name = new TLineEdit(dialog);
  m_name->setObjectName(QStringLiteral("m_name"));
  m_name->setProperty("HintButton", true);
  m_name->setProperty("EraseButton", true);
  nameRow->addWidget(m_name);
  m_autoNaming = new QToolButton(dialog);
  m_autoNaming->setObjectName(QStringLiteral("m_autoNaming"));
  m_autoNaming->setCheckable(true);
  m_autoNaming->setAutoRaise(true);
  m_autoNaming->setIcon(LazyFileIcon(QStringLiteral(":/icons/text_auto_naming 16.png")));
  nameRow->addWidget(m_autoNaming);
  grid->addLayout(nameRow, 0, 1);
  m_labRegionType = new QLabel(dialog);
  m_labRegionType->setObjectName(QStringLiteral("m_labRegionType"));
  grid->addWidget(m_labRegionType, 1, 0);
  m_markerType = new QComboBox(dialog);
  m_markerType->setObjectName(QStringLiteral("m_markerType"));
  m_markerType->setMaxVisibleItems(30);
  grid->addWidget(m_markerType, 1, 1);
  m_toggleStartEnd = new QCheckBox(dialog);
  m_toggleStartEnd->setObjectName(QStringLiteral("m_toggleStartEnd"));
  grid->addWidget(m_toggleStartEnd, 2, 1);
  m_labName->setBuddy(m_name);
  m_labRegionType->setBuddy(m_markerType);

  auto* const buttons = new QVBoxLayout;
  pushButton = new QPushButton(dialog);
  pushButton->setObjectName(QStringLiteral("pushButton"));
  pushButton->setIcon(LazyFileIcon(QStringLiteral(":/icons/check 16.png")));
  // Return triggers "Create and close". The other button has autoDefault off, because a
  // QPushButton in a dialog would otherwise become the default as soon as it gets the focus.
  pushButton->setDefault(true);
  buttons->addWidget(pushButton);
  m_create = new QPushButton(dialog);
  m_create->setObjectName(QStringLiteral("m_create"));
  m_create->setIcon(LazyFileIcon(QStringLiteral(":/icons/arrow_act_down 16.png")));
  m_create->setAutoDefault(false);
  buttons->addWidget(m_create);
  m_buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
  m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
  m_buttonBox->setStandardButtons(QDialogButtonBox::Close | QDialogButtonBox::Help);
  buttons->addWidget(m_buttonBox);
  buttons->addStretch(1);
  // The button column spans rows 0 to 3. Row 3 holds no fields and takes all the stretch, so extra
  // height goes below the fields and does not pull them apart.
  grid->addLayout(buttons, 0, 2, 4, 1);
  grid->setRowStretch(3, 1);
  retranslateUi(dialog);
  // accept() leads to done(QDialog::Accepted), which creates the marker; "Create" is connected to
  // _Create() in the dialog's constructor instead.
  QObject::connect(pushButton, &QPushButton::clicked, dialog, &QDialog::accept);
}

void Ui::MarkerCreationDialog::retranslateUi(QDialog* dialog)
{
  dialog->setWindowTitle(Tr("Create Marker"));
  m_labName->setText(Tr("Name"));
  m_name->setWhatsThis(
      Tr("Here, you can enter the name of the marker. If nothing is entered, a generic name is "
         "created."));
  m_autoNaming->setWhatsThis(Tr("If this button is activated, a default name is suggested.\n\n$INFO$ Default "
                                "names can be edited using the functions in the Markers window."));
  m_labRegionType->setText(Tr("Type"));
  m_markerType->setWhatsThis(Tr("Here, you can select the type of marker you want to create."));
  m_toggleStartEnd->setText(Tr("Toggle start/end markers"));
  m_toggleStartEnd->setWhatsThis(Tr("If this option is activated, everytime you create a <b>start</b> "
                                    "marker, the related <b>end</b> marker "
                                    "will be selected for creation, and vice versa."));
  pushButton->setText(Tr("Create and close"));
  pushButton->setWhatsThis(Tr("Create the marker and close the dialog box."));
  m_create->setText(Tr("Create"));
  m_create->setWhatsThis(Tr("Create the marker without closing the dialog box."));
}

TMarkerCreationDialog::TMarkerCreationDialog(QWidget* view)
    : TDialog(view, EStandaloneDialog, Qt::Tool | ModalModelessFlags(EModeless)),
      m_variables(std::make_shared<TContextualVariableSet>(0, GetTextVariableSet(), nullptr, nullptr,
                                                           TFileName::null))
{
  m_autoHide = new TAutoHideChildToolWindow(this);
  setupUi(this);
  HideCloseButton(m_buttonBox);
  setAttribute(Qt::WA_DeleteOnClose);
  SetLabelsWhatsThis(this, false);
  SetCommonButtonIcons(m_buttonBox);

  // Opened while the document plays: the first marker goes where playback is now.
  if (TAudioObject* const document = GetActiveAudioObject())
  {
    // Either sign of playback is enough to keep the position. It is taken now, so the time spent
    // typing a name does not move the marker.
    bool playing = false;
    frame_t const position = document->GetCurrentPosition(&playing);
    if (playing || document->IsBeingPlayed())
      m_pendingPosition = position;
  }
  TMarkersUiSettings const& settings = MarkersUiSettings();
  // The buttons are set before their signals are connected, so restoring the settings runs no
  // slot; the naming is then started by hand.
  m_autoNaming->setChecked(settings.autoMarkerName);
  m_toggleStartEnd->setChecked(settings.toggleStartEnd);
  _AutoNaming(m_autoNaming->isChecked());
  AdjustHeightLater();

  // Single types are needed here: each entry stands for one marker, and toggling must find the end
  // types in the list too.
  FillMarkerTypeCombo(m_markerType, kAllMarkerTypes, EMarkerComboSingleTypes);
  connect(m_markerType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &TMarkerCreationDialog::_OnMarkerType);
  connect(m_create, &QPushButton::clicked, this, &TMarkerCreationDialog::_Create);
  connect(m_autoNaming, &QToolButton::toggled, this, &TMarkerCreationDialog::_AutoNaming);
  int const last = m_markerType->findData(settings.lastMarkerType);
  int const entry = last >= 0 ? last : m_markerType->findData(int(EMarkerGeneric));
  // setCurrentIndex() is silent when the index does not change. A freshly filled QComboBox already
  // stands on entry 0, so if the remembered type is the first one, the slot has to be called
  // directly or the name would not be set for it.
  if (entry == m_markerType->currentIndex())
    _OnMarkerType();
  else
    m_markerType->setCurrentIndex(entry);
  m_name->setFocus();
}

TMarkerCreationDialog::~TMarkerCreationDialog() = default;

int TMarkerCreationDialog::GetSelectedType() const
{
  // An empty selection must be caught first: its invalid data would convert to 0, which is the
  // code of the generic marker.
  return m_markerType->currentIndex() < 0 ? -1 : m_markerType->currentData().toInt();
}

void TMarkerCreationDialog::SelectType(int type)
{
  int const entry = m_markerType->findData(type);
  // The change of index runs _OnMarkerType, so the suggested name follows. A type that is not in
  // the list leaves the selection alone.
  if (entry >= 0)
    m_markerType->setCurrentIndex(entry);
}

void TMarkerCreationDialog::_OnMarkerType()
{
  _AutoNaming(m_autoNaming->isChecked());
}

// Reads the button, not the argument, so that a type change can call it as well. Switched off, it
// leaves the name field as it is; switched on, it replaces whatever was typed. The variable set is
// assigned in place, so holders of the shared pointer see the values of the current document.
void TMarkerCreationDialog::_AutoNaming(bool)
{
  if (!m_autoNaming->isChecked())
    return;
  *m_variables =
      TContextualVariableSet(0, GetTextVariableSet(), GetActiveAudioObject(), nullptr, TFileName::null);
  m_name->setText(GetDefaultMarkerName(GetSelectedType(), m_variables.get()));
}

void TMarkerCreationDialog::_Create()
{
  TAudioObject* const document = GetActiveAudioObject();
  if (!document)
    return;
  int const type = GetSelectedType();
  if (type < 0)
    return;
  TMarker const* const marker = document->CreateMarker(type, m_name->text(), m_pendingPosition);
  // The remembered playback position serves one attempt only, whether or not a marker came of it;
  // later markers are passed -1. The early returns above keep it for the next try.
  m_pendingPosition = -1;
  // Region Start is type 11 and its bit 0x800 is in the mask, so Region End is selected next.
  // Error Start is type 13 and its bit 0x2000 is not, so the selection stays.
  if (!marker || !m_toggleStartEnd->isChecked() || (MarkerTypeBit(marker->GetType()) & kToggledTypes) == 0)
    return;
  int const partner = GetPartnerType(marker->GetType());
  if (partner >= 0)
    SelectType(partner);
}

void TMarkerCreationDialog::done(int result)
{
  // Must come before the settings are stored, as it can move the selection: with toggling on,
  // closing after a Region Start remembers Region End, and the next dialog opens ready for the
  // matching marker.
  if (result == QDialog::Accepted)
    _Create();
  TMarkersUiSettings& settings = MarkersUiSettings();
  settings.autoMarkerName = m_autoNaming->isChecked();
  settings.toggleStartEnd = m_toggleStartEnd->isChecked();
  // Without a selected entry the type remembered earlier is kept, so -1 is never stored.
  if (GetSelectedType() >= 0)
    settings.lastMarkerType = GetSelectedType();
  // Closed, it is no longer the view's dialog: the next command makes a new one.
  setObjectName(QString());
  TDialog::done(result);
  // Deletion waits for the event loop, because done() may be running inside a signal of one of the
  // dialog's own buttons. A repeated request does no harm.
  deleteLater();
}

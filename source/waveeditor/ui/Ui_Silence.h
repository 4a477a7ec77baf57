// Ui::Silence: the silence generator dialog's widget set, as a form generator would write it.
// Main thread.
#pragma once

#include "platform/ambrel/TFileNameControl.h"
#include "platform/ambrel/TPresetBox.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui
{

// setupUi creates the controls under the given dialog, sets the starting states and then connects
// three toggles that enable or disable dependent controls. Since those connections react only to
// changes, the starting states have to agree with them by hand. The dialog owns the widgets
// through Qt's parent chain, and the pointers here are plain references, null until setupUi has
// run. retranslateUi holds the visible texts and needs those pointers to be filled.
class Silence
{
public:
  QVBoxLayout* verticalLayout = nullptr;
  QGroupBox* m_ambiance = nullptr;
  QRadioButton* m_trueSilence = nullptr;
  QRadioButton* m_asFile = nullptr;
  // Plain container for the noise file name, the gain and its label, so that one enabled state
  // covers all three.
  QWidget* widget = nullptr;
  TFileNameControl* m_noiseFileName = nullptr;
  QLabel* m_labelGain = nullptr;
  TAudioLevelEditControl* m_gain = nullptr;
  QGroupBox* m_durationBox = nullptr;
  QCheckBox* m_asSelection = nullptr;
  TTimeEditControl* m_silenceLength = nullptr;
  // A group box in spite of its name: it frames m_canFade and m_fadeTime.
  QGroupBox* m_labelsilEdges = nullptr;
  QCheckBox* m_canFade = nullptr;
  TTimeEditControl* m_fadeTime = nullptr;
  TPresetBox* m_presetBox = nullptr;
  QGroupBox* m_mode = nullptr;
  QRadioButton* m_replaceSel = nullptr;
  QRadioButton* m_insert = nullptr;
  QRadioButton* m_untilCursor = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // The parameter hides the class name, so inside this method Silence means the dialog.
  void setupUi(QDialog* Silence)
  {
    // A name the caller has already given the dialog is kept.
    if (Silence->objectName().isEmpty())
      Silence->setObjectName(QStringLiteral("Silence"));
    Silence->resize(430, 432);
    Silence->setSizeGripEnabled(true);
    verticalLayout = new QVBoxLayout(Silence);

    m_ambiance = new QGroupBox(Silence);
    m_ambiance->setObjectName(QStringLiteral("m_ambiance"));
    auto* ambianceLayout = new QGridLayout(m_ambiance);
    ambianceLayout->setVerticalSpacing(9);
    m_trueSilence = new QRadioButton(m_ambiance);
    m_trueSilence->setObjectName(QStringLiteral("m_trueSilence"));
    // Radio buttons with the same parent exclude each other, so this choice is independent of the
    // three in m_mode, which have another parent.
    m_trueSilence->setChecked(true);
    ambianceLayout->addWidget(m_trueSilence, 0, 0, 1, 2);
    m_asFile = new QRadioButton(m_ambiance);
    m_asFile->setObjectName(QStringLiteral("m_asFile"));
    ambianceLayout->addWidget(m_asFile, 1, 0, 1, 2);
    widget = new QWidget(m_ambiance);
    widget->setObjectName(QStringLiteral("widget"));
    // Matches m_asFile, which starts unchecked. The toggled connection below does not fire for the
    // starting state, so without this line the file controls would be usable while true silence is
    // chosen.
    widget->setEnabled(false);
    auto* noiseLayout = new QGridLayout(widget);
    m_noiseFileName = new TFileNameControl(widget);
    m_noiseFileName->setObjectName(QStringLiteral("m_noiseFileName"));
    noiseLayout->addWidget(m_noiseFileName, 0, 0, 1, 2);
    m_labelGain = new QLabel(widget);
    m_labelGain->setObjectName(QStringLiteral("m_labelGain"));
    m_labelGain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    noiseLayout->addWidget(m_labelGain, 1, 0);
    m_gain = new TAudioLevelEditControl(widget);
    m_gain->setObjectName(QStringLiteral("m_gain"));
    m_gain->setProperty("min", QVariant(-48));
    m_gain->setProperty("max", QVariant(48));
    FollowRangeProperties(*m_gain);
    noiseLayout->addWidget(m_gain, 1, 1);
    // This row uses only column 1, while the radio buttons above span columns 0 and 1.
    ambianceLayout->addWidget(widget, 2, 1);
    verticalLayout->addWidget(m_ambiance);

    auto* middle = new QHBoxLayout();
    m_durationBox = new QGroupBox(Silence);
    m_durationBox->setObjectName(QStringLiteral("m_durationBox"));
    auto* durationLayout = new QGridLayout(m_durationBox);
    m_asSelection = new QCheckBox(m_durationBox);
    m_asSelection->setObjectName(QStringLiteral("m_asSelection"));
    durationLayout->addWidget(m_asSelection, 0, 0);
    m_silenceLength = new TTimeEditControl(m_durationBox);
    m_silenceLength->setObjectName(QStringLiteral("m_silenceLength"));
    // The limits are doubles in milliseconds: 1 ms up to 600000 ms, which is 600 seconds or ten
    // minutes.
    m_silenceLength->setProperty("minMilliseconds", QVariant(1.0));
    m_silenceLength->setProperty("maxMilliseconds", QVariant(600000.0));
    m_silenceLength->SetValueKind(TTimeEditControl::k_audioRange);
    durationLayout->addWidget(m_silenceLength, 1, 0);
    middle->addWidget(m_durationBox);
    m_labelsilEdges = new QGroupBox(Silence);
    m_labelsilEdges->setObjectName(QStringLiteral("m_labelsilEdges"));
    auto* edgesLayout = new QGridLayout(m_labelsilEdges);
    m_canFade = new QCheckBox(m_labelsilEdges);
    m_canFade->setObjectName(QStringLiteral("m_canFade"));
    // Checked from the start, so m_fadeTime can stay enabled as created; the two agree before the
    // connection below takes over.
    m_canFade->setChecked(true);
    edgesLayout->addWidget(m_canFade, 0, 0);
    m_fadeTime = new TTimeEditControl(m_labelsilEdges);
    m_fadeTime->setObjectName(QStringLiteral("m_fadeTime"));
    // A fade may last from 1 ms to 2000 ms, that is two seconds, with 20 ms given as the default.
    // These names are looked up at run time, so a misspelt one would not stop the build.
    m_fadeTime->setProperty("minMilliseconds", QVariant(1.0));
    m_fadeTime->setProperty("maxMilliseconds", QVariant(2000.0));
    m_fadeTime->setProperty("defMilliseconds", QVariant(20.0));
    m_fadeTime->SetValueKind(TTimeEditControl::k_audioRange);
    edgesLayout->addWidget(m_fadeTime, 1, 0);
    middle->addWidget(m_labelsilEdges);
    verticalLayout->addLayout(middle);

    m_presetBox = new TPresetBox(Silence);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("TempPresetsAllowed", QVariant(true));
    verticalLayout->addWidget(m_presetBox);

    m_mode = new QGroupBox(Silence);
    m_mode->setObjectName(QStringLiteral("m_mode"));
    m_mode->setFlat(true);
    auto* modeLayout = new QGridLayout(m_mode);
    modeLayout->setVerticalSpacing(9);
    m_replaceSel = new QRadioButton(m_mode);
    m_replaceSel->setObjectName(QStringLiteral("m_replaceSel"));
    modeLayout->addWidget(m_replaceSel, 0, 0);
    m_insert = new QRadioButton(m_mode);
    m_insert->setObjectName(QStringLiteral("m_insert"));
    // The starting destination. m_untilCursor is therefore unchecked, which fits m_durationBox
    // being enabled at first.
    m_insert->setChecked(true);
    modeLayout->addWidget(m_insert, 1, 0);
    m_untilCursor = new QRadioButton(m_mode);
    m_untilCursor->setObjectName(QStringLiteral("m_untilCursor"));
    modeLayout->addWidget(m_untilCursor, 2, 0);
    verticalLayout->addWidget(m_mode);

    auto* buttons = new QHBoxLayout();
    // The expanding spacer takes up the spare width and keeps the buttons at the trailing edge.
    // The layout owns the spacer item.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = new QDialogButtonBox(Silence);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    // Close has the reject role, so it makes the box emit rejected; Apply is reported only through
    // the clicked signals. None of the buttons is connected here, so setupUi alone does not make
    // them act on the dialog.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Apply | QDialogButtonBox::Help |
                                    QDialogButtonBox::Close);
    buttons->addWidget(m_buttonBox);
    verticalLayout->addLayout(buttons);

    // Each connection passes the new checked state straight on. The last one uses setDisabled and
    // so works the other way round: checking m_untilCursor turns the duration group off, together
    // with the controls inside it, because that mode takes its length from the cursor.
    QObject::connect(m_asFile, &QRadioButton::toggled, widget, &QWidget::setEnabled);
    QObject::connect(m_canFade, &QCheckBox::toggled, m_fadeTime, &QWidget::setEnabled);
    QObject::connect(m_untilCursor, &QRadioButton::toggled, m_durationBox, &QWidget::setDisabled);
    // The array must be filled after all its widgets exist, since it copies their pointers. Its
    // sequence is the tab sequence, so a new control is added at the place where the focus should
    // reach it.
    QWidget* const order[] = {m_trueSilence, m_asFile,        m_noiseFileName, m_gain,
                              m_asSelection, m_silenceLength, m_canFade,       m_fadeTime,
                              m_replaceSel,  m_insert,        m_untilCursor,   m_buttonBox};
    // Links neighbours pairwise, hence the start at 1: the 12 entries give 11 calls, from order[0]
    // with order[1] up to order[10] with order[11]. The sizeof division works only while order is
    // a true array and not a pointer.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
      QWidget::setTabOrder(order[i - 1], order[i]);
    retranslateUi(Silence);
  }

  // Sets texts only and leaves checked states and values alone, so it can run again after a
  // language change without losing what the user entered.
  void retranslateUi(QDialog* Silence)
  {
    // Every text is looked up under the context "Silence"; changing that string would cut the
    // dialog off from its existing translations.
    auto const tr = [](char const* text) { return QCoreApplication::translate("Silence", text); };
    Silence->setWindowTitle(tr("Silence Generator"));
    m_ambiance->setTitle(tr("Type of Silence"));
    m_trueSilence->setText(tr("True Silence"));
    m_trueSilence->setWhatsThis(
        tr("If this is activated, the result will be \"digital silence\", i.e. completely muted sound."));
    m_asFile->setText(tr("Background Noise (File Will Be Looped If Needed)"));
    m_asFile->setWhatsThis(tr("This option allows you to select an Audio File containing ambient noise, and "
                              "use this as the source for the silence operation."));
    m_noiseFileName->setWhatsThis(
        tr("The file you specify must have the same properties (stereo/mono, sample rate etc.) as the file "
           "to be "
           "silenced. The file can be any length - if the silence region is longer than the file it will be "
           "looped."));
    m_labelGain->setText(tr("Gain to Apply to This File"));
    m_gain->setWhatsThis(
        tr("This allows you to lower or raise the gain of the Background noise source file."));
    m_durationBox->setTitle(tr("Silence Duration"));
    m_asSelection->setText(tr("As Selection"));
    m_asSelection->setWhatsThis(
        tr("If activated, the silence range will be the same as the active audio selection."));
    m_silenceLength->setWhatsThis(
        tr("If the above selection is deactivated, you specify here the desired silence length."));
    m_labelsilEdges->setTitle(tr("Edges"));
    m_labelsilEdges->setWhatsThis(tr("If this is activated, a crossfade will be performed at the start and "
                                     "end of the silence region for a "
                                     "smoother transition. You can specify the crossfade time."));
    m_canFade->setText(tr("Fade In/Out"));
    m_mode->setTitle(tr("Destination"));
    m_replaceSel->setText(tr("Replace Selection"));
    m_replaceSel->setWhatsThis(tr(
        "The current audio selection will be replaced by the silence defined above (which can be shorter or "
        "longer). This option is disabled if there is no active audio selection."));
    m_insert->setText(tr("Insert at Cursor"));
    m_insert->setWhatsThis(tr("The silence will be inserted from the edit cursor."));
    m_untilCursor->setText(tr("From End of File until Cursor"));
    m_untilCursor->setWhatsThis(
        tr("The Audio File will be extended with silence until the edit cursor position.\n\nActivating this "
           "option also defines the silence length, hence the <b>Silence Duration</b> setting above is "
           "ignored.\n\nThis option is only available if the edit cursor is beyond the end of the file."));
  }
};

} // namespace Ui

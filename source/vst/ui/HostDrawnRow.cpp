/*
 * Builds the rows of a plug-in view that the host draws itself: a sunken frame with name, value
 * and unit, to which a check box, an on/off pair or a slider is added. BeginRow comes first,
 * because the Make methods work on the frame, box and index it leaves in the builder. Three signal
 * mappers, shared by all rows, turn a control's signal into its row index for value changes, edit
 * requests and resets.
 */
#include "source/vst/ui/HostDrawnRow.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TSlider.h"
#include "source/vst/ui/TGenericPluginUi.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalMapper>
#include <QSpacerItem>
#include <QToolButton>

namespace
{
QFrame* NewRowFrame(QWidget* view, QHBoxLayout*& box)
{
  auto* const frame = new QFrame(view);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  box = new QHBoxLayout(frame);
  box->setContentsMargins(2, 2, 2, 2);
  return frame;
}
} // namespace

THostDrawnRowBuilder::THostDrawnRowBuilder(QWidget* view)
    : m_view(view), m_font(TCommonFontSet::Font(2, 0)), m_nameWidth(HostDrawnNameWidth()),
      m_valueMapper(new QSignalMapper(view)), m_editMapper(new QSignalMapper(view)),
      m_resetMapper(new QSignalMapper(view))
{
}

void THostDrawnRowBuilder::BeginRow(THostDrawnRow& row, int index, bool editable)
{
  m_index = index;
  m_frame = NewRowFrame(m_view, m_box);
  auto* const inner = new QGridLayout;
  inner->setVerticalSpacing(0);
  m_box->addLayout(inner);
  row.nameLabel = new QLabel(m_frame);
  row.nameLabel->setFont(m_font);
  row.nameLabel->setMinimumWidth(m_nameWidth);
  inner->addWidget(row.nameLabel, 0, 0, 1, 2);
  if (editable)
  {
    row.valueButton = new QToolButton(m_frame);
    row.valueButton->setAutoRaise(true);
    row.valueButton->setFont(m_font);
    // map() finds the index by its sender, so each control needs both the connection and
    // setMapping.
    QObject::connect(row.valueButton, &QToolButton::clicked, m_editMapper, qOverload<>(&QSignalMapper::map));
    m_editMapper->setMapping(row.valueButton, index);
    inner->addWidget(row.valueButton, 1, 0);
  }
  else
  {
    row.valueLabel = new QLabel(m_frame);
    row.valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.valueLabel->setFont(m_font);
    inner->addWidget(row.valueLabel, 1, 0);
  }
  row.unitLabel = new QLabel(m_frame);
  row.unitLabel->setFont(m_font);
  inner->addWidget(row.unitLabel, 1, 1);
}

QCheckBox* THostDrawnRowBuilder::MakeCheckBox(THostDrawnRow& row, QString const& text)
{
  // The check box carries its own text, so the frame from BeginRow goes, and its labels and layout
  // with it. The row's pointers are cleared because HideHostDrawnTexts would otherwise reach
  // deleted widgets.
  delete m_frame;
  row.nameLabel = nullptr;
  row.valueLabel = nullptr;
  row.valueButton = nullptr;
  row.unitLabel = nullptr;
  m_frame = NewRowFrame(m_view, m_box);
  row.checkBox = new QCheckBox(text, m_frame);
  QObject::connect(row.checkBox, &QCheckBox::clicked, m_valueMapper, qOverload<>(&QSignalMapper::map));
  m_valueMapper->setMapping(row.checkBox, m_index);
  return row.checkBox;
}

void THostDrawnRowBuilder::MakeOnOffButtons(THostDrawnRow& row, QString const& offText, QString const& onText)
{
  m_box->addItem(new QSpacerItem(80, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  row.offButton = new QRadioButton(offText, m_frame);
  row.onButton = new QRadioButton(onText, m_frame);
  for (QRadioButton* button : {row.offButton, row.onButton})
  {
    QObject::connect(button, &QRadioButton::clicked, m_valueMapper, qOverload<>(&QSignalMapper::map));
    m_valueMapper->setMapping(button, m_index);
  }
  // The buttons show the state themselves; the name stays visible.
  HideHostDrawnTexts(row);
}

TSlider* THostDrawnRowBuilder::MakeSlider(THostDrawnRow& row)
{
  m_box->addItem(new QSpacerItem(80, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
  row.slider = new TSlider(Qt::Horizontal, m_frame);
  row.slider->setMinimumWidth(200);
  row.slider->setTickPosition(QSlider::TicksBothSides);
  // Unlike clicked, valueChanged also fires when code sets a new value, so filling in a slider
  // reports its row unless signals are blocked.
  QObject::connect(row.slider, &QSlider::valueChanged, m_valueMapper, qOverload<>(&QSignalMapper::map));
  m_valueMapper->setMapping(row.slider, m_index);
  QObject::connect(row.slider, &TSlider::SignalResetValueRequest, m_resetMapper,
                   qOverload<>(&QSignalMapper::map));
  m_resetMapper->setMapping(row.slider, m_index);
  return row.slider;
}

void HideHostDrawnTexts(THostDrawnRow const& row)
{
  // BeginRow makes either a value label or a value button, and a check box row has neither.
  for (QWidget* w : {static_cast<QWidget*>(row.valueLabel), static_cast<QWidget*>(row.valueButton),
                     static_cast<QWidget*>(row.unitLabel)})
    if (w)
      w->hide();
}

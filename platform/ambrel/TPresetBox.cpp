#include "platform/ambrel/TPresetBox.h"

#include "platform/ambrel/TAbstractPreset.h"
#include "platform/ambrel/TDialog.h"

#include <QHBoxLayout>
#include <QLabel>

TPresetBox::TPresetBox(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_title = new QLabel(this);
  m_title->setObjectName("m_presetTitle");
  layout->addWidget(m_title, 1);
}

TPresetBox::~TPresetBox() = default;

void TPresetBox::Init(TDialogBase* dialog, TAbstractPreset* preset, bool watch)
{
  m_preset = preset;
  if (dialog && watch)
    dialog->SetEditedPreset(preset);
  Refresh();
}

void TPresetBox::Refresh()
{
  m_title->setText(m_preset ? m_preset->GetTitle(true) : QString());
}

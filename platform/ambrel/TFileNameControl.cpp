/*
 * Joins a line edit and a browse button into one file name entry. The edit holds the only copy of
 * the name, so typing, the setters and browsing all end in its textChanged signal, which is passed
 * on as SignalFileNameChanged; setting the same text again signals nothing.
 */
#include "platform/ambrel/TFileNameControl.h"

#include "platform/ambrel/TFileSelector.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameControl::TFileNameControl(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName("m_fileName");
  layout->addWidget(m_edit, 1);
  m_browse = new QToolButton(this);
  m_browse->setObjectName("m_browse");
  m_browse->setText(QStringLiteral("..."));
  layout->addWidget(m_browse);
  setFocusProxy(m_edit);
  connect(m_edit, &QLineEdit::textChanged, this, &TFileNameControl::SignalFileNameChanged);
  connect(m_browse, &QToolButton::clicked, this, &TFileNameControl::Browse);
}

TFileNameControl::~TFileNameControl() = default;

QString TFileNameControl::GetFileName() const
{
  return m_edit->text();
}

void TFileNameControl::SetFileName2(QString const& name)
{
  m_edit->setText(name);
}

void TFileNameControl::SetUtf8FileName2(char const* name)
{
  SetFileName2(QString::fromUtf8(name));
}

void TFileNameControl::Browse()
{
  // The selector is used through a plain pointer, so it must outlive this control or be reset to
  // null first.
  if (m_selector)
  {
    if (m_selector->Select())
      SetFileName2(m_selector->GetFileName().qString());
    return;
  }
  QString const start = GetFileName();
  QString const chosen = QFileDialog::getOpenFileName(this, QString(), start, m_filter);
  // A cancelled dialog returns an empty name, and the present text stays.
  if (!chosen.isEmpty())
    SetFileName2(chosen);
}

/*
 * Joins a line edit and a browse button into one folder entry. The edit's text is the only state,
 * so typing, SetPath and browsing all report through its textChanged signal.
 */
#include "platform/ambrel/TFilePathControl.h"

#include "platform/ambrel/TFileSelector.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFilePathControl::TFilePathControl(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("m_path"));
  layout->addWidget(m_edit, 1);
  m_browse = new QToolButton(this);
  m_browse->setObjectName(QStringLiteral("m_browse"));
  m_browse->setText(QStringLiteral("..."));
  layout->addWidget(m_browse);
  // Tab and clicks on the control land in the entry.
  setFocusProxy(m_edit);
  setFocusPolicy(Qt::StrongFocus);
  connect(m_edit, &QLineEdit::textChanged, this, &TFilePathControl::SignalPathChanged);
  connect(m_browse, &QToolButton::clicked, this, &TFilePathControl::Browse);
}

TFilePathControl::~TFilePathControl() = default;

QString TFilePathControl::GetPath() const
{
  return m_edit->text();
}

void TFilePathControl::SetPath(QString const& path)
{
  m_edit->setText(path);
}

void TFilePathControl::Browse()
{
  // Mode 2 chooses a folder. The selector lives for this one call and has no path key, so the next
  // start folder comes from the text, not from a remembered path.
  TFileSelector selector(2);
  selector.SetParent(this);
  selector.SetCaption(m_caption);
  selector.SetFolder(GetPath().isEmpty() ? QDir::homePath() : GetPath());
  // The selector's names use forward slashes, so the platform's own separators are restored for
  // display. After a cancel the text stays.
  if (selector.Select())
    SetPath(QDir::toNativeSeparators(selector.GetFileName().qString()));
}

/*
 * Wraps a QTextEdit whose resource loading is overridden to return nothing, both in the edit and
 * in its document. SetText picks HTML or plain text by Qt's guess, and Text reads either form
 * back.
 */
#include "platform/ambrel/TRichTextEditor.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
// A text from a file must not make the editor read other files or the network.
class TNoResourceDocument : public QTextDocument
{
public:
  explicit TNoResourceDocument(QObject* parent) : QTextDocument(parent) {}

protected:
  QVariant loadResource(int, QUrl const&) override { return {}; }
};

class TNoResourceTextEdit : public QTextEdit
{
public:
  explicit TNoResourceTextEdit(QWidget* parent) : QTextEdit(parent)
  {
    // The document is a child of the edit and is deleted with it.
    setDocument(new TNoResourceDocument(this));
  }

protected:
  QVariant loadResource(int, QUrl const&) override { return {}; }
};
} // namespace

TRichTextEditor::TRichTextEditor(QWidget* parent) : QWidget(parent), m_edit(new TNoResourceTextEdit(this))
{
  m_edit->setAcceptRichText(true);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit);
  setFocusProxy(m_edit);
}

void TRichTextEditor::SetText(QString const& text)
{
  if (Qt::mightBeRichText(text))
    m_edit->setHtml(text);
  else
    m_edit->setPlainText(text);
}

QString TRichTextEditor::Text(Qt::TextFormat format) const
{
  // Every format other than Qt::PlainText gives HTML.
  return format == Qt::PlainText ? m_edit->toPlainText() : m_edit->toHtml();
}

void TRichTextEditor::SetRichTextEditMode(bool on)
{
  // Affects only what the user pastes or drops; SetText still loads HTML when this is off.
  m_edit->setAcceptRichText(on);
}

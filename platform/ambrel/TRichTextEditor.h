// TRichTextEditor: a rich-text editing field for texts that come from files (notes kept in a
// document). Its document loads no resources: images and style sheets that the text names, local or
// remote, are never fetched. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

class QTextEdit;

class TRichTextEditor : public QWidget
{
  Q_OBJECT

public:
  explicit TRichTextEditor(QWidget* parent = nullptr);

  // Rich text (or plain text, which Qt tells apart).
  void SetText(QString const& text);
  // The whole text in the format (rich text as HTML, plain text).
  QString Text(Qt::TextFormat format) const;
  QString RichText() const { return Text(Qt::RichText); }
  QTextEdit* GetTextEdit() const { return m_edit; }
  // The formatting tools offered beside the text (bits; 0 none). No tool is built yet, so only the
  // value is kept.
  void SetFeatures(int features) { m_features = features; }
  // Off: pasted or dropped text arrives as plain text.
  void SetRichTextEditMode(bool on);

private:
  QTextEdit* m_edit;
  int m_features = 0;
};

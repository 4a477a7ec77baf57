// TTranslator: the framework's translator (a QTranslator) with token variables ("$APP_NAME$",
// "$INFO$" ...) replaced in what it returns, and a pass-through mode that answers every text with
// itself (for the language the texts are written in). Translate may run on any thread.
#pragma once

#include <QString>
#include <QTranslator>

class TTranslator : public QTranslator
{
  Q_OBJECT

public:
  TTranslator(QObject* parent, bool passThrough);

  bool IsPassThrough() const { return m_passThrough; }
  // On by default: a text without translation that holds token variables comes back with them
  // replaced (null when none was replaced), so Qt does not show the raw token.
  void SetReplacesUntranslatedTokens(bool on) { m_replaceUntranslatedTokens = on; }

  // Null when there is no translation.
  QString translate(char const* context, char const* sourceText, char const* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override;
  // Replaces the framework's token variables in place.
  virtual void ReplaceTokenVariables(QString& text) const;

protected:
  // The untranslated source with its token variables replaced; null when it holds none.
  QString ReplacedSourceTokens(char const* sourceText) const;

private:
  bool m_passThrough;
  bool m_replaceUntranslatedTokens = true;
};

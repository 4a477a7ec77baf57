// TDocumentVariableContext: what a document or a CD track adds to a text-variable context (its ISRC,
// a track's numbers and text); carried along for the CD rows of the variable catalogue. A plain
// value; main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class TDocument;

struct TDocumentVariableContext
{
  // Defaults, then what an audio document adds (FillVariableContext).
  explicit TDocumentVariableContext(TDocument const* document = nullptr);

  // The ISRC and the shared reference do not count.
  bool IsEmpty() const;

  QByteArray m_block;
  int m_firstNumber = -1;
  QString m_text;
  QByteArray m_isrc;
  int m_secondNumber = -1;
  std::shared_ptr<void> m_shared;
};

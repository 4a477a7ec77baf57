/*
 * Carries the parts of a document that its file does not hold to a tagged stream and back, under
 * "fac" and "win" inside a group the caller opens.
 */
#include "platform/ambrel/TDocMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TDocMemento::TDocMemento(QByteArray const& factoryId) : m_factoryId(factoryId) {}

TDocMemento::~TDocMemento() = default;

TDocMemento* TDocMemento::Clone() const
{
  return new TDocMemento(*this);
}

bool TDocMemento::GetClassId(int*, char*) const
{
  return false;
}

void TDocMemento::WriteState(TTaggedOutputStream& stream, long, char const*, int) const
{
  stream.SetValue(QString::fromLatin1(m_factoryId), "fac");
  // An empty window memento leaves no "win" entry; RestoreState then falls back on the bytes it
  // already holds.
  if (!m_subWindowMemento.isEmpty())
    stream.SetBinary(m_subWindowMemento.constData(), m_subWindowMemento.size(), "win");
}

bool TDocMemento::RestoreState(TTaggedInputStream& stream, long, char const*, int)
{
  m_factoryId = stream.GetValue(QString::fromLatin1(m_factoryId), "fac").toLatin1();
  m_subWindowMemento = stream.GetBinary(m_subWindowMemento, "win");
  return true;
}

#include "platform/ambrel/TControllableParameterRegistry.h"

void TControllableParameterRegistry::RegisterControllableParameters(
    TControllableParameter::TSeed const* seeds)
{
  if (!seeds)
    return;
  for (TControllableParameter::TSeed const* seed = seeds; seed->context; ++seed)
  {
    QPair<QByteArray, int> const identity{IdentifierText(*seed), seed->index};
    if (m_byIdentity.contains(identity))
      continue;
    m_byIdentity.insert(identity, seed);
    m_parameters.append(seed);
  }
}

TControllableParameter::TSeed const*
TControllableParameterRegistry::FindParameter(QByteArray const& identifierText, int index) const
{
  return m_byIdentity.value(qMakePair(identifierText, index), nullptr);
}

QByteArray TControllableParameterRegistry::IdentifierText(TControllableParameter::TSeed const& seed)
{
  return QByteArray(seed.context) + QByteArray(seed.name);
}

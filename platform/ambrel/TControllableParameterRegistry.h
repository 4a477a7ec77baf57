// TControllableParameterRegistry: the framework's registry of remotely controllable parameters. It
// keeps every registered seed row in registration order and finds a parameter by its identity (the
// context text followed by the name, and the index). Main thread only.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

class TControllableParameterRegistry
{
public:
  virtual ~TControllableParameterRegistry() = default;

  // Registers the rows of a table up to its ending row (null context). A row whose identity is
  // registered already is skipped, so the first registration of a parameter stays. A null table
  // registers nothing. The seeds must outlive the registry (static tables).
  virtual void RegisterControllableParameters(TControllableParameter::TSeed const* seeds);

  // The registered seed of a parameter, or null.
  TControllableParameter::TSeed const* FindParameter(QByteArray const& identifierText, int index = 0) const;
  // The registered seeds in registration order.
  QVector<TControllableParameter::TSeed const*> const& Parameters() const { return m_parameters; }

  // The identifier text of a seed: its context followed directly by its name ("GlobalLoopPlayback").
  static QByteArray IdentifierText(TControllableParameter::TSeed const& seed);

private:
  QVector<TControllableParameter::TSeed const*> m_parameters;
  QHash<QPair<QByteArray, int>, TControllableParameter::TSeed const*> m_byIdentity;
};

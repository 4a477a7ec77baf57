/*
 * Holds the mode flag, off at start, and the four parameter names, whose list is built at the
 * first call.
 */
#include "source/app/ApplicationRemoteParameters.h"

bool g_corvaneEqMode = false;

QList<QByteArray> const& CorvaneEqParameterNames()
{
  static QList<QByteArray> const names{QByteArrayLiteral("EQ1_ON"), QByteArrayLiteral("EQ2_ON"),
                                       QByteArrayLiteral("EQ3_ON"), QByteArrayLiteral("EQ4_ON")};
  return names;
}

#include "source/app/ApplicationConstants.h"

#include "core/files/TFileName.h"
#include "core/runtime/TTimeMetrics.h"

// Function-local, so that a static initialiser of another unit never sees them unbuilt.
TFileName const& FactoryPlaceholderName()
{
  static TFileName const name(kFactoryPlaceholder);
  return name;
}

TTimeMetrics const& DefaultTimeMetrics()
{
  static TTimeMetrics const metrics;
  return metrics;
}

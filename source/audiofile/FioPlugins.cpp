#include "source/audiofile/FioPlugins.h"

namespace
{
QByteArrayList& OpenableExtensions()
{
  static QByteArrayList extensions;
  return extensions;
}
} // namespace

void LoadFioPlugins()
{
  // No codec module exists yet: nothing is loaded or registered.
}

void BuildOpenableExtensions()
{
  // Without codec modules and without the file readers nothing can be opened yet.
  OpenableExtensions().clear();
}

QByteArrayList const& GetOpenableExtensions()
{
  return OpenableExtensions();
}

void EndFioPlugins()
{
  // Nothing was loaded.
}

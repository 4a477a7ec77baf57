#include "platform/ambrel/TStyledFileSystemModel.h"

#include <QFileIconProvider>

namespace
{
// One provider for every list: it decodes each kind of icon (folder, file, drive...) once for the
// process instead of once per list. It lives as long as the process; the lists ask for it on the
// main thread only.
QFileIconProvider* SharedIconProvider()
{
  static QFileIconProvider* const provider = new QFileIconProvider;
  return provider;
}
} // namespace

TStyledFileSystemModel::TStyledFileSystemModel(QObject* parent) : QFileSystemModel(parent)
{
  // The lists show what is there; a rename happens through the documents.
  setReadOnly(true);
  setIconProvider(SharedIconProvider());
}

TStyledFileSystemModel::~TStyledFileSystemModel() = default;

#include "platform/ambrel/TStyledFileSystemModel.h"

#include "platform/ambrel/TAmbrelImage.h"

#include <QFileIconProvider>

namespace
{
// The style's file icons hold every size they have (the largest 128 pixels wide), read and decoded
// when the style makes them; a list shows a few kinds at one size. Each icon is made when first
// drawn or measured, by the provider as it would have made it at once.
class TDeferringIconProvider : public QFileIconProvider
{
public:
  QIcon icon(IconType type) const override
  {
    return DeferredIcon([this, type] { return QFileIconProvider::icon(type); });
  }
  QIcon icon(QFileInfo const& info) const override
  {
    // What is neither a file nor a folder (a dangling link) may have no icon: it is asked at once,
    // so that the model still sees a null one.
    if (!info.isFile() && !info.isDir())
      return QFileIconProvider::icon(info);
    return DeferredIcon([this, info] { return QFileIconProvider::icon(info); });
  }
};

// One provider for every list: it decodes each kind of icon (folder, file, drive...) once for the
// process instead of once per list. It lives as long as the process; the lists ask for it on the
// main thread only.
QFileIconProvider* SharedIconProvider()
{
  static QFileIconProvider* const provider = new TDeferringIconProvider;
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

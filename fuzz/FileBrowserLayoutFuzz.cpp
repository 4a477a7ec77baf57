// Feeds outside bytes to the file browser's layout reader (the "Ds" and "dsb" blocks of the saved
// state), offscreen. Damaged bytes apply at most the sound states before the damage and never crash
// (no count they hold reaches Qt's readers unchecked); the built layout then still applies.
// CI budget: 3000 runs
#include "fuzz/QtLeakSuppressions.h"
#include "source/workspace/filebrowser/TFileBrowser.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace
{
TFileBrowser& Browser(QByteArray& built)
{
  static int argc = 1;
  static char name[] = "FileBrowserLayoutFuzz";
  static char* argv[] = {name, nullptr};
  // Both live to the process's end: the file models the browser stands on are statics that an exit
  // handler may already have destroyed.
  static TFileBrowser* browser = nullptr;
  if (!browser)
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    browser = new TFileBrowser(nullptr, nullptr, 1, TFileBrowser::EEmbedded, 0);
  }
  static QByteArray const layout = browser->SaveLayout();
  built = layout;
  return *browser;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray built;
  TFileBrowser& browser = Browser(built);
  browser.RestoreLayout(QByteArray(reinterpret_cast<char const*>(data), int(size)));
  browser.RestoreLayout(built);
  return 0;
}

// TSaveMode: the framework's description of one save: its mode number (1 under the document's own
// name, 2 under a new name, 4 a copy that leaves the document on its file, 7 set by the save itself:
// an encoded copy was written), the channel it writes (0 all, 1 left, 2 right) and its title. A plain
// value; main thread.
#pragma once

#include <QString>

struct TSaveMode
{
  TSaveMode() = default;
  TSaveMode(int mode, int channel = 0, QString const& title = QString())
      : mode(mode), channel(channel), title(title)
  {
  }

  int mode = 1;
  int channel = 0;
  QString title;
};

// The URL handler of the protocol "file": it opens the native file a "file" URL names, for reading,
// through the native file system. Registered by the init procedure "FUrlFileHandler".
#pragma once

#include "source/framework/files/FUrlHandler.h"

namespace Tolvarine
{
class FUrlFileHandler : public FUrlHandler
{
public:
  explicit FUrlFileHandler(FUrl* url) : FUrlHandler(url) {}

  FClassID className() const override { return "FUrlFileHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrlFileHandler") || (askBaseClass && FUrlHandler::isTypeOf(s, true));
  }

  // The unescaped file text as a native path, opened for reading; true when a stream came. Already
  // open, it keeps its stream and answers true.
  bool open() override;
  // The native file system closes the stream; when it refuses, the stream stays and the answer is false.
  bool close() override;
  int64 getSize() override { return m_size; }

  // The registry's create function: a new handler for the URL.
  static FUrlHandler* create(FUrl* url);
};
} // namespace Tolvarine

// TCoreExternData: the data object the host hands the core library at start. The library installs
// a default one while it loads; the host replaces it with its own (a derived class may answer the
// queries otherwise). The installed object is not owned: its owner keeps it alive while installed.
#pragma once

#pragma GCC visibility push(default)

class TCoreExternData
{
public:
  TCoreExternData() = default;
  TCoreExternData(TCoreExternData const&) = delete;
  TCoreExternData& operator=(TCoreExternData const&) = delete;
  virtual ~TCoreExternData();

  // Whether the process runs inside the developers' environment.
  virtual bool IsDevelopmentContext() const;
};

// The installed object; null when none is installed.
extern TCoreExternData* g_coreExternData;

// Installs the object, or none for null.
void SetCoreExternalData(TCoreExternData* data);
TCoreExternData* CoreExternalData();

#pragma GCC visibility pop

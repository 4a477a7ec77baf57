// TPodcast: the podcast document (kind "Podcast"): a feed and its episodes, on the framework's
// TDocument. Main thread only. Feed and episodes are not here yet: every podcast is empty.
#pragma once

#include "platform/ambrel/TDocument.h"

class TPodcast : public TDocument
{
  Q_OBJECT

public:
  explicit TPodcast(TDocManager* manager = nullptr);
  ~TPodcast() override;
};

// TVarneloActionInformer: the object through which the application tells the framework about its
// actions; created and deleted by the application object. Main thread only.
#pragma once

#include "platform/ambrel/TActionInformer.h"

class TVarneloActionInformer : public TActionInformer
{
public:
  TVarneloActionInformer() = default;
  ~TVarneloActionInformer() override;
};

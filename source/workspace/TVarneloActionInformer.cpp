#include "source/workspace/TVarneloActionInformer.h"

TVarneloActionInformer::~TVarneloActionInformer() = default;

#include "platform/ambrel/TActionInformer.h"

TActionInformer::~TActionInformer() = default;

#include "source/podcast/TPodcast.h"

TPodcast::TPodcast(TDocManager* manager) : TDocument(manager) {}

TPodcast::~TPodcast() = default;

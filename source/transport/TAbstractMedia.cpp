/*
 * Sets up a document's event publisher; the document is not owned.
 */
#include "source/transport/TAbstractMedia.h"

TAbstractMedia::TAbstractMedia(TAudioObject* document) : m_publisher("AbstractMedia"), m_document(document) {}

TAbstractMedia::~TAbstractMedia() = default;

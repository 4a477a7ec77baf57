/*
 * Runs one function at construction and keeps the other for the destructor to run.
 */
#include "core/files/TStaticInit.h"

#include <utility>

TStaticInit::TStaticInit(std::function<void()> const& start, std::function<void()> cleanUp)
    : m_cleanUp(std::move(cleanUp))
{
  if (start)
    start();
}

TStaticInit::~TStaticInit()
{
  if (m_cleanUp)
    m_cleanUp();
}

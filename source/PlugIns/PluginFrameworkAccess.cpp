/*
 * Keeps the installed framework in one atomic pointer that it does not own, with null meaning the
 * program's default. Scoped installs must end in reverse order, because each restores the pointer
 * it found.
 */
#include "source/PlugIns/PluginFramework.h"

#include <atomic>

namespace
{
std::atomic<IPluginFramework*> s_installed{nullptr};
} // namespace

IPluginFramework& GetPluginFramework()
{
  IPluginFramework* installed = s_installed.load(std::memory_order_acquire);
  return installed ? *installed : GetDefaultPluginFramework();
}

void SetPluginFramework(IPluginFramework* framework)
{
  s_installed.store(framework, std::memory_order_release);
}

TScopedPluginFramework::TScopedPluginFramework(IPluginFramework* framework)
    : m_previous(s_installed.load(std::memory_order_acquire))
{
  SetPluginFramework(framework);
}

TScopedPluginFramework::~TScopedPluginFramework()
{
  SetPluginFramework(m_previous);
}

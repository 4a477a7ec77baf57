#include "source/vst/Vst2HostAnswers.h"

#include <cstring>

using namespace Tolvarine::Vst2;

std::atomic<bool> g_answerShellCategory{true};
QByteArray g_currentShellMemberId;

intptr_t Vst2HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return 2400;
  case audioMasterCurrentId:
    return g_currentShellMemberId.isEmpty() ? 0 : intptr_t(g_currentShellMemberId.toLongLong());
  case audioMasterCanDo:
    if (ptr && std::strcmp(static_cast<char const*>(ptr), "shellCategory") == 0)
      return g_answerShellCategory.load() ? 1 : 0;
    return 0;
  default:
    return 0;
  }
}

#include "platform/ambrel/UploadService.h"

#include <utility>

namespace
{
TUploadReportHook& ReportHook()
{
  static TUploadReportHook hook;
  return hook;
}
} // namespace

QString UploadReportText(TUploadReport const& report)
{
  if (report.m_succeeded)
    return QString();
  return report.m_errorText;
}

TUploadReportHook SetUploadReportHook(TUploadReportHook hook)
{
  std::swap(ReportHook(), hook);
  return hook;
}

void UploadFiles(TUploadFileSet const& set)
{
  TUploadReport report;
  report.m_errorText = QStringLiteral("The upload service is not available.");
  (void)set;
  if (ReportHook())
    ReportHook()(report);
}

bool WaitForUploads(int timeoutMs)
{
  (void)timeoutMs;
  return true;
}

// Replaces what a render request reaches (the render page, the ribbon's Render section, the Master
// Section's direct renders, the information box) with a log of what was asked, so that a test sees
// the request a command made and no render runs; the program's services come back when it goes.
#pragma once

#include "source/documents/TWave.h"
#include "source/render/ui/RenderStart.h"

#include <QStringList>

class TRenderRequestLog
{
public:
  TRenderRequestLog()
  {
    TRenderRequestServices services;
    services.showRenderPage = [this] { entries << QStringLiteral("page"); };
    services.activateRenderSection = [this] { entries << QStringLiteral("section"); };
    services.renderFromMasterSection = [this](TWave& document, int kind)
    {
      entries << QStringLiteral("render %1").arg(kind);
      documents << &document;
    };
    services.information = [this](QString const&) { entries << QStringLiteral("information"); };
    m_previous = SetRenderRequestServices(services);
  }
  ~TRenderRequestLog() { SetRenderRequestServices(m_previous); }
  TRenderRequestLog(TRenderRequestLog const&) = delete;
  TRenderRequestLog& operator=(TRenderRequestLog const&) = delete;

  // "page", "section", "render <kind>" or "information", in order.
  QStringList entries;
  // The document of each direct render.
  QList<TAudioObject*> documents;

private:
  TRenderRequestServices m_previous;
};

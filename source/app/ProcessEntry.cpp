#include "source/app/ProcessEntry.h"

#include "source/app/AppLogging.h"
#include "source/app/ApplicationConstants.h"

#include <cstring>

bool g_appDestroyed = false;

int ParseTestSwitch(int argc, char** argv, std::vector<char*>& testArguments)
{
  testArguments.clear();
  if (argc < 2 || !argv[1])
    return 0;
  if (std::strcmp(argv[1], "-testNoUi") == 0)
  {
    testArguments.push_back(argv[0]);
    for (int i = 2; i < argc; ++i)
      testArguments.push_back(argv[i]);
    testArguments.push_back(nullptr);
    return 1;
  }
  if (std::strcmp(argv[1], "-testUi") == 0)
    return 2;
  return 0;
}

QString MakeInstanceId(bool service, bool oneShot)
{
  QString id = QStringLiteral("VarneloBavo-3");
  if (service)
    id += QLatin1String("-service");
  else if (oneShot)
    id += QLatin1String("-oneShot");
  return id;
}

QString MakeSplashImageName(QByteArray const& prefix)
{
  return QString::fromUtf8(prefix + QByteArrayLiteral("-bavo") + QByteArrayLiteral(".png"));
}

TApplicationId MakeApplicationId(bool service, bool oneShot)
{
  TApplicationId id;
  id.displayName = QStringLiteral("Varnelo Bavo");
  id.productName = QStringLiteral("Varnelo");
  id.compactName = QStringLiteral("VarneloBavo");
  id.buildKey = QStringLiteral("VarneloBavo3_1_64");
  id.instanceId = MakeInstanceId(service, oneShot);
  id.makerName = QString::fromLatin1(kMakerShortName);
  id.makerWebHost = QString::fromLatin1(kMakerWebHost);
  id.nameWithMajorVersion = QStringLiteral("Varnelo Bavo 3");
  id.fullVersionText = QStringLiteral("Varnelo Bavo 3.1.14 (build 207)");
  id.splashImage = MakeSplashImageName(":/splashs/Splash");
  id.aboutImage = MakeSplashImageName(":/splashs/about");
  id.startupImage = MakeSplashImageName(":/splashs/startup");
  id.editionCode = QStringLiteral("Bavo");
  id.loggingRulesCallback = &UpdateAppLoggingRules;
  return id;
}

QStringList OldVersionNames()
{
  return {QStringLiteral("Varnelo Bavo 2.5"), QStringLiteral("Varnelo Bavo 2"),
          QStringLiteral("Varnelo Bavo 1")};
}

#include "source/app/TVarneloApplication.h"
#include "support/ProcessUntil.h"

#include "core/runtime/float16.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TDocManager.h"
#include "source/montage/TMontage.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/waveeditor/AudioClipboardEdits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// The test entry has built and started the application as main does.
TEST(TVarneloApplicationTest, StartedApplicationIsWiredUp)
{
  TVarneloApplication& app = *g_varneloApplication;
  EXPECT_EQ(QCoreApplication::instance(), &app);
  EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
  EXPECT_NE(nullptr, app.GetActionInformer());
  EXPECT_EQ(1, app.GetNumTempFolders());
  EXPECT_TRUE(app.GetDisplayNotifier().IsSubscribed(&app, 5));
  // Every layer reads the texts the application filled.
  EXPECT_EQ(&GetCommonTexts(), &app.GetCommonTexts());
  EXPECT_FALSE(GetCommonTexts().mono.isEmpty());

  EXPECT_TRUE(app.GetDocManager().GetKindNames().contains("Wave"));
  ASSERT_NE(nullptr, app.GetAssistant());
  // The help id names the assistant's own cache folder below the common one.
  EXPECT_TRUE(app.GetAssistant()->GetCacheFolder().qString().contains(QStringLiteral("Cache/Assistant/")));
  ASSERT_NE(nullptr, g_playbackEngine);
  EXPECT_EQ(TPlaybackEngine::GetLoadedObject(), g_playbackEngine);
  ASSERT_NE(nullptr, float16::g_float16_32);
  EXPECT_EQ(-2.5f, static_cast<float>(float16(-2.5f)));
}

TEST(TVarneloApplicationTest, AChangedAudioClipboardReachesTheApplicationsSignal)
{
  QSignalSpy spy(g_varneloApplication, &TVarneloApplication::SignalUpdatedAudioClipboard);
  ASSERT_NE(g_audioClipboardUpdated, nullptr);
  g_audioClipboardUpdated();
  EXPECT_EQ(spy.count(), 1);
}

TEST(TVarneloApplicationTest, PlaybackProblemIsClearedASecondLater)
{
  ASSERT_NE(nullptr, g_playbackEngine);
  g_playbackProblemTimeStamp = 123;
  emit g_playbackEngine->SignalProblemMaybeDoReset();
  // Queued, then a one-second delay.
  EXPECT_EQ(123u, g_playbackProblemTimeStamp.load());
  EXPECT_TRUE(ProcessUntil([] { return g_playbackProblemTimeStamp.load() == 0; }, 20000));
}

TEST(TVarneloApplicationTest, MontageEffectsAreInstantiatedByDocumentId)
{
  auto* montage = new TMontage;
  auto* other = new TMontage;
  EXPECT_TRUE(QMetaObject::invokeMethod(g_varneloApplication, "_InstantiateMontageEffects",
                                        Q_ARG(QByteArray, montage->GetId().toRfc4122())));
  EXPECT_TRUE(montage->AreEffectsInstantiated());
  EXPECT_FALSE(other->AreEffectsInstantiated());
  // An id no document has changes nothing.
  g_varneloApplication->_InstantiateMontageEffects(QUuid::createUuid().toRfc4122());
  EXPECT_FALSE(other->AreEffectsInstantiated());
  delete montage;
  delete other;
}

// A screen capture takes the plug-in window whose title bar was pressed last, while it exists.
TEST(TVarneloApplicationTest, ScreenCapturesTakeThePluginWindowPressedLast)
{
  TVarneloApplication& app = *g_varneloApplication;
  auto first = std::make_unique<TPluginWindow>(nullptr, 2);
  auto second = std::make_unique<TPluginWindow>(nullptr, 2);
  BuildTitleBar(first.get());
  BuildTitleBar(second.get());
  first->show();
  second->show();
  // The title, a part of the bar that drags the window.
  auto* const firstTitle = first->findChild<QLabel*>(QStringLiteral("TitleLabel"));
  auto* const secondTitle = second->findChild<QLabel*>(QStringLiteral("TitleLabel"));
  ASSERT_NE(nullptr, firstTitle);
  ASSERT_NE(nullptr, secondTitle);
  ASSERT_TRUE(ProcessUntil([&] { return firstTitle->isVisible() && secondTitle->isVisible(); }));

  QTest::mouseClick(secondTitle, Qt::LeftButton, Qt::NoModifier, secondTitle->rect().center());
  EXPECT_EQ(second.get(), app.GetWidgetForScreenCapture());
  QTest::mouseClick(firstTitle, Qt::LeftButton, Qt::NoModifier, firstTitle->rect().center());
  EXPECT_EQ(first.get(), app.GetWidgetForScreenCapture());
  // The pressed window gone, nothing is offered (not the other window).
  first.reset();
  EXPECT_EQ(nullptr, app.GetWidgetForScreenCapture());
}

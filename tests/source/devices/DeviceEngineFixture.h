// The device engine thread with the null device library, under a null-device configuration and a
// settings folder of the test's own; blocks are pumped by hand.
#pragma once

#include "StreamingTestSupport.h"
#include "support/ProcessUntil.h"

#include "core/runtime/TVector.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroDevice.h"
#include "source/devices/TKestroEngine.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/devices/TProxyProcessor.h"
#include "source/documents/base/AudioConnectionState.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

class DeviceEngineFixture : public testing::Test
{
protected:
  void Start(std::string const& config)
  {
    ASSERT_TRUE(m_folder.isValid());
    // No sound card, and settings in the test's folder.
    std::string const alsa = m_folder.filePath(QStringLiteral("alsa.conf")).toStdString();
    std::ofstream(alsa) << "# no devices\n";
    setenv("ALSA_CONFIG_PATH", alsa.c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_folder.path().toUtf8().constData(), 1);
    std::string const path = m_folder.filePath(QStringLiteral("null.conf")).toStdString();
    std::ofstream(path) << config;
    setenv("KESTRO_NULL_CONFIG", path.c_str(), 1);
    if (!g_proxyProcessor)
    {
      g_proxyProcessor = new TProxyProcessor;
      m_ownsProcessor = true;
    }
    g_kestroDevices = new TVector<TKestroDevice>(20, 20);
    g_audioStreamingConfig = new TAudioStreamingConfig;
    StartKestroEngineThread();
    ASSERT_NE(nullptr, GetKestroEngine());
    // The library loads on the engine's thread; the null device's pump is read here directly, so
    // the fixture waits for the load queued ahead of this call.
    OnEngineThread([] {});
  }
  void TearDown() override
  {
    StopKestroEngineThread();
    g_ioStreamingStopTarget = nullptr;
    g_streamingConfigApplied = 0;
    g_audioConnectionApplied = false;
    g_audioDeviceConfigured = false;
    g_devicesEnumerated = false;
    g_rebuildDeviceList = false;
    g_streamingPreparations = 0;
    g_lastPreparationStart = 0;
    g_recorderRunning = false;
    g_recorderMonitoringOnly = false;
    delete g_audioStreamingConfig;
    g_audioStreamingConfig = nullptr;
    delete g_kestroDevices;
    g_kestroDevices = nullptr;
    g_inputPortMap.clear();
    g_outputPortMaps.clear();
    g_monitorPorts.clear();
    g_extInputPortMap.clear();
    g_extOutputPortMap.clear();
    if (m_ownsProcessor)
    {
      delete g_proxyProcessor;
      g_proxyProcessor = nullptr;
    }
    unsetenv("KESTRO_NULL_CONFIG");
    unsetenv("XDG_CONFIG_HOME");
  }
  template<typename F> static void OnEngineThread(F body)
  {
    QMetaObject::invokeMethod(GetKestroEngine(), body, Qt::BlockingQueuedConnection);
  }
  static TKestroEngine& Engine() { return *GetKestroEngine(); }
  static int Pump(int blocks) { return GetKestroEngine()->GetNullPump()(blocks); }
  static QList<QByteArray> LoadedIds()
  {
    QList<QByteArray> ids;
    OnEngineThread(
        [&ids]
        {
          for (TKestroLoadedDevice const& loaded : Engine().GetLoadedDevices())
            ids << loaded.identifier;
        });
    return ids;
  }
  // The active state of each port of a loaded device, "io" per direction: "10" = port 0 active.
  static QByteArray ActivePorts(Tolvarine::Kestro::IDevice* device, int direction)
  {
    QByteArray states;
    OnEngineThread(
        [&]
        {
          for (int k = 0; k < device->countPorts(direction); ++k)
            states += device->getPort(direction, k)->isActive() ? '1' : '0';
        });
    return states;
  }
  QString FilePath(char const* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

private:
  QTemporaryDir m_folder;
  bool m_ownsProcessor = false;
};

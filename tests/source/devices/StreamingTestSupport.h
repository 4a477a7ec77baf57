// Test support for the streaming engine: a device engine whose operations answer at once on the test
// thread, a block record over buffers of the test's own, and a collector of log lines.
#pragma once

#include "source/devices/TAbstractKestroEngine.h"
#include "source/devices/TProxyProcessor.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QStringList>

#include <vector>

// A device engine on a fake target (slots "_IsStarted", "_StartEngine" ...), installed as g_kestroEngine for
// the scope, with its started word set.
template<class TFake> class TScopedFakeEngine
{
public:
  TScopedFakeEngine()
  {
    engine.target = &fake;
    engine.startedWord.store(1);
    g_kestroEngine = &engine;
  }
  ~TScopedFakeEngine() { g_kestroEngine = nullptr; }

  TFake fake;
  TAbstractKestroEngine engine;
};

// A block record over inputs and outputs held by the test; outputs active on ports 0 .. outputs-1.
struct TTestBlock
{
  TTestBlock(int inputs, int outputs, int frames) : in(inputs), out(outputs)
  {
    block.blockSize = frames;
    block.inputCount = inputs;
    block.outputCount = outputs;
    for (int i = 0; i < inputs; ++i)
    {
      in[static_cast<size_t>(i)].assign(static_cast<size_t>(frames), 0.0f);
      block.inputs[i] = TKestroPortBuffer{in[static_cast<size_t>(i)].data(), 0, i, false, true};
    }
    for (int i = 0; i < outputs; ++i)
    {
      out[static_cast<size_t>(i)].assign(static_cast<size_t>(frames), 0.0f);
      block.outputs[i] = TKestroPortBuffer{out[static_cast<size_t>(i)].data(), 0, i, false, true};
      block.outputPositionByPort[i] = i;
    }
    block.portMapReady.store(1);
  }
  // What the library and the proxy processor do before each block.
  // filled false: the first block after the port lists were rebuilt.
  void Next(int64_t position, float outputFill = 0.0f, bool filled = true)
  {
    block.samplePosition = position;
    for (size_t i = 0; i < out.size(); ++i)
    {
      std::fill(out[i].begin(), out[i].end(), outputFill);
      block.outputs[i].done = false;
      block.outputs[i].filled = filled;
    }
  }

  TKestroIoBlock block;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

// Collects the log lines of "Log.AudioStreaming" for the scope.
class TLogCollector
{
public:
  TLogCollector()
  {
    {
      QMutexLocker const lock(&Mutex());
      Lines().clear();
    }
    m_previous = qInstallMessageHandler(&Collect);
    QLoggingCategory::setFilterRules(QStringLiteral("Log.AudioStreaming.info=true"));
  }
  ~TLogCollector()
  {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(m_previous);
  }
  int Count(QString const& part) const
  {
    QMutexLocker const lock(&Mutex());
    int count = 0;
    for (QString const& line : Lines())
      count += line.contains(part) ? 1 : 0;
    return count;
  }

private:
  static QMutex& Mutex()
  {
    static QMutex mutex;
    return mutex;
  }
  static QStringList& Lines()
  {
    static QStringList lines;
    return lines;
  }
  static void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
  {
    QMutexLocker const lock(&Mutex());
    Lines() << message;
  }

  QtMessageHandler m_previous;
};

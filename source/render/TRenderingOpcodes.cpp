/*
 * Answers a render job's pass-by-pass questions and builds the collector that reads its source.
 * The job owns a request object that refers back to it, so each answer is read from the job's
 * fields at the time of the call. A pass starts in CreatePassCollector, which calls
 * CreateSourceCollector; with regions that call first rewrites the job's range, so the range end
 * holds for a pass only after it.
 */
#include "source/render/TRenderingOpcodes.h"

#include "core/runtime/TException.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/TWavePlaybackAgent.h"
#include "source/render/TOfflineInputPlugin.h"

#include <QCoreApplication>

#include <limits>
#include <memory>

IRenderCompletionReceiver::~IRenderCompletionReceiver() = default;

namespace
{
// The job's answers to its reader: the source document's rate and channels, the job's mask, sides
// and range, and the collector of each pass.
class TJobPassRequest final : public IRenderPassRequest
{
public:
  explicit TJobPassRequest(TRenderingOpcodes& job_) : job(job_) {}

  TSampleCollector* CreatePassCollector(int pass, int64_t& length, QString& title) override
  {
    // The title is written only when the pass picks a region; otherwise the caller's string stays
    // as it was.
    TSampleCollector* const collector =
        job.CreateSourceCollector(pass, job.m_logicalPriority == 2, &title, &length);
    if (!collector)
    {
      // The source went away (closed before its pass) or builds no collector.
      QString const text =
          QCoreApplication::translate("QObject", "The source of the rendering is not available.");
      throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
    }
    return collector;
  }
  int GetDocumentSampleRate() const override
  {
    TAudioObject const* const source = Source();
    return source ? source->GetClientPattern().m_sampleRate : 0;
  }
  uint64_t GetDocumentChannelMask() const override
  {
    TAudioObject const* const source = Source();
    return source ? source->GetChannelMask() : 0;
  }
  uint64_t GetRenderChannelMask() const override { return uint64_t(job.m_channelMask); }
  bool WantsStartCrossfade() const override { return job.m_fadeAtStart; }
  bool WantsEndCrossfade() const override { return job.m_fadeAtEnd; }
  bool IsCrossfadeOn() const override { return job.m_inPlace; }
  int64_t GetRangeEnd() const override { return job.m_rangeEnd; }

private:
  // Looked up on each call because the QPointer clears itself when the document is deleted. A
  // deleted or non-audio document gives null, which the rate and mask answers turn into 0.
  TAudioObject const* Source() const
  {
    return qobject_cast<TAudioObject const*>(job.m_workingDocument.data());
  }

  TRenderingOpcodes& job;
};
} // namespace

TRenderingOpcodes::TRenderingOpcodes() : m_ownPassRequest(new TJobPassRequest(*this))
{
  m_passRequest = m_ownPassRequest.get();
}

// Defined here because the header only forward-declares IRenderPassRequest, and unique_ptr needs
// the complete type to delete it.
TRenderingOpcodes::~TRenderingOpcodes() = default;

TSampleCollector* TRenderingOpcodes::CreateSourceCollector(int pass, bool readingHint, QString* regionName,
                                                           int64_t* frameTotal)
{
  // Set first so that a null return or an exception leaves 0 rather than a stale count.
  if (frameTotal)
    *frameTotal = 0;
  // Without regions, or with a pass outside the list, the range already in the job stands.
  if (!m_regions.isEmpty() && pass >= 0 && pass < m_regions.size())
  {
    // A region names its last frame, while the job's range ends one past it: frames 100 to 199
    // become 100 and 200, and the montage call below turns 200 back into 199.
    m_rangeStart = m_regions[pass].first;
    m_rangeEnd = m_regions[pass].last + 1;
    if (regionName)
      *regionName = m_regionNames.value(pass);
  }
  auto* const source = qobject_cast<TAudioObject*>(m_workingDocument.data());
  if (!source)
    return nullptr;
  int64_t total = 0;
  // Owns the collector until release, so an exception on the way frees it. A source that is
  // neither flagged as a montage nor a TWave leaves it empty, and the caller gets null.
  std::unique_ptr<TSampleCollector> collector;
  if (m_montageSource)
  {
    collector.reset(source->CreateRenderCollector(*this, m_rangeStart, m_rangeEnd - 1, &total));
  }
  else if (auto* const wave = qobject_cast<TWave*>(source))
  {
    TSampleReadOptions options;
    // The file layer's read-ahead cache only for a queue at the normal priority.
    options.Set(6, 0, int(0xC0000000u), readingHint ? 2 : 0);
    collector.reset(CreateWaveRangeCollector(wave, uint64_t(m_channelMask), options));
    // A range that ends before it starts is never handed to the list.
    total = m_rangeEnd < m_rangeStart ? m_rangeEnd - m_rangeStart
                                      : collector->SetRange(m_rangeStart, m_rangeEnd, false, m_skipExclusions,
                                                            std::numeric_limits<int64_t>::max());
    // Start 500 with end 400 arrives here as -100; a negative answer from SetRange is treated
    // alike.
    if (total < 0)
    {
      // Frees the collector before the user is warned, not only when the exception unwinds.
      collector.reset();
      QString const text = QCoreApplication::translate(
          "QObject",
          "The \"Roll out loops\" setting would generate too many samples. The operation was cancelled.");
      TException const failure(reinterpret_cast<char16_t const*>(text.utf16()));
      WarnUser(failure);
      throw failure;
    }
  }
  if (frameTotal)
    *frameTotal = total;
  return collector.release();
}

// The render request: what each mode reaches for an audio file, a montage and no document, with the
// ribbon locked or not; a given format set stored in the record of the document's kind after the page
// or section stored its controls; and a request made inside a request dropped.
#include "source/render/ui/RenderStart.h"

#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// Global because ActiveAudio, a free function, cannot reach the fixture. A test points it at one
// of the fixture's documents, and TearDown clears it before those documents are destroyed.
TAudioObject* s_active = nullptr;
TAudioObject* ActiveAudio()
{
  return s_active;
}

// Replaces the services behind a render request with callbacks that only append to m_log, so the
// log gives both which steps ran and in which order.
class RenderStart : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TRenderRequestServices services;
    services.showRenderPage = [this] { m_log << QStringLiteral("page"); };
    // Reads m_locked when it is called, so a table row can change the lock without installing the
    // services again.
    services.isRibbonLocked = [this] { return m_locked; };
    services.activateRenderSection = [this] { m_log << QStringLiteral("section"); };
    services.reloadRenderSection = [this] { m_log << QStringLiteral("reload"); };
    services.storePageSettings = [this] { m_log << QStringLiteral("store page"); };
    services.storeSectionSettings = [this] { m_log << QStringLiteral("store section"); };
    services.renderFromMasterSection = [this](TWave& document, int kind)
    { m_log << QStringLiteral("render %1 %2").arg(document.GetTitle()).arg(kind); };
    services.information = [this](QString const& text) { m_log << QStringLiteral("info ") + text; };
    // The callbacks capture this fixture, so the services that were installed before are kept here
    // and put back in TearDown.
    m_previous = SetRenderRequestServices(services);
    m_previousQuery = SetActiveAudioObjectQuery(&ActiveAudio);
    m_wave.SetTitle(QStringLiteral("take.wav"));
    m_montage.SetTitle(QStringLiteral("show.mon"));
  }
  void TearDown() override
  {
    SetActiveAudioObjectQuery(m_previousQuery);
    s_active = nullptr;
    SetRenderRequestServices(m_previous);
  }

  // Turns a table letter into a document. Every letter other than 'w' and 'm' gives null, which is
  // how '-' stands for no document.
  TAudioObject* Document(char kind)
  {
    return kind == 'w' ? static_cast<TAudioObject*>(&m_wave) : kind == 'm' ? &m_montage : nullptr;
  }

  TRenderRequestServices m_previous;
  TActiveAudioObjectQuery m_previousQuery = nullptr;
  TWave m_wave{nullptr};
  TMontage m_montage;
  bool m_locked = false;
  QStringList m_log;
};

// Starts with "info " because the information callback puts that in front of the text it logs.
QString const kRefusal =
    QStringLiteral("info This function can only be applied to files opened in the Audio Editor.");
} // namespace

TEST_F(RenderStart, EachModeReachesItsTargetPerDocumentKindAndRibbonLock)
{
  struct TCase
  {
    int mode;
    char document; // 'w' audio file, 'm' montage, '-' none
    bool locked;
    QString expected;
  };
  // A render entry holds the document's title and the mode passed on as its kind: mode 2 on the
  // audio file logs "render take.wav 2". The lock turns mode 0 from the section to the page, while
  // mode 3 renders either way.
  TCase const cases[] = {
      {0, 'w', false, "section"},
      {0, 'm', false, "section"},
      {0, '-', false, "section"},
      {0, 'w', true, "page"},
      {0, 'm', true, "page"},
      {1, 'w', false, "page"},
      {1, 'm', false, "page"},
      {1, '-', true, "page"},
      {2, 'w', false, "render take.wav 2"},
      {2, 'm', false, "page"},
      {2, '-', false, "page"},
      {3, 'w', false, "render take.wav 3"},
      {3, 'w', true, "render take.wav 3"},
      {3, 'm', false, kRefusal},
      {3, '-', false, kRefusal},
      {4, 'w', false, ""},
      {4, 'm', true, ""},
      {4, '-', false, ""},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode << " document " << c.document << " locked " << c.locked);
    // All rows share one fixture, so the entries of the previous row have to go first.
    m_log.clear();
    m_locked = c.locked;
    StartRendering(nullptr, Document(c.document), c.mode, nullptr);
    // Joining an empty log gives an empty string, which is what the mode 4 rows expect.
    EXPECT_EQ(c.expected, m_log.join('|'));
  }
}

TEST_F(RenderStart, AnEmptyDocumentIsTheActiveOrLastAudioDocument)
{
  s_active = &m_wave;
  // With a null document the request asks the installed query, so s_active decides between
  // rendering and refusal.
  StartRendering(2, nullptr);
  s_active = &m_montage;
  StartRendering(3, nullptr);
  EXPECT_EQ((QStringList{"render take.wav 2", kRefusal}), m_log);
}

TEST_F(RenderStart, AGivenFormatBecomesTheRecordOfTheKindAfterTheControlsWereStored)
{
  struct TCase
  {
    int mode;
    char document;
    bool locked;
    int record; // the record that takes the format
    QString expected;
  };
  // The expected text also fixes the order: "store section|section|reload" means the controls are
  // stored before the section is activated and reloaded. A refused request, the last row, still
  // stores the format.
  TCase const cases[] = {
      {1, 'w', false, 1, "store page|page"}, {0, 'w', false, 1, "store section|section|reload"},
      {0, 'm', true, 2, "store page|page"},  {2, 'w', false, 1, "render take.wav 2"},
      {3, 'm', false, 2, kRefusal},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " document " << c.document);
    m_log.clear();
    m_locked = c.locked;
    bool const before = GetRenderSettings(c.record).formats.useMulti;
    // The records are numbered 1 and 2, so 3 minus one gives the other.
    bool const other = GetRenderSettings(3 - c.record).formats.useMulti;
    TAudioFileFormatSet format = GetRenderSettings(c.record).formats;
    // Flipped from the present value, not set to a constant, because earlier rows have already
    // changed the same record.
    format.useMulti = !before;
    StartRendering(nullptr, Document(c.document), c.mode, &format);
    EXPECT_EQ(c.expected, m_log.join('|'));
    EXPECT_EQ(!before, GetRenderSettings(c.record).formats.useMulti);
    EXPECT_EQ(other, GetRenderSettings(3 - c.record).formats.useMulti) << "the other record is kept";
    EXPECT_EQ(!before, format.useMulti) << "the caller's set is only read";
  }
  // Mode 4 stores nothing.
  bool const before = GetRenderSettings(1).formats.useMulti;
  TAudioFileFormatSet format = GetRenderSettings(1).formats;
  format.useMulti = !before;
  StartRendering(nullptr, &m_wave, 4, &format);
  EXPECT_EQ(before, GetRenderSettings(1).formats.useMulti);
}

TEST_F(RenderStart, ARequestInsideARequestDoesNothing)
{
  // Starts from the installed services, so the callbacks not replaced here still write to m_log.
  TRenderRequestServices services = RenderRequestServices();
  int inner = 0;
  // The page the first request opens asks for a render again.
  services.showRenderPage = [&]
  {
    m_log << QStringLiteral("page");
    // Proves that the page callback ran, so the missing log entries come from dropped requests and
    // not from a callback that was never reached.
    ++inner;
    StartRendering(2, &m_wave);
    StartRendering(0, &m_wave);
  };
  SetRenderRequestServices(services);
  StartRendering(1, &m_wave);
  EXPECT_EQ(1, inner);
  EXPECT_EQ(QStringList{"page"}, m_log) << "the inner requests are dropped";
  // The counter is back: the next request runs.
  m_log.clear();
  StartRendering(2, &m_wave);
  EXPECT_EQ(QStringList{"render take.wav 2"}, m_log);

  // Also after a step threw.
  services.showRenderPage = [] { throw 1; };
  SetRenderRequestServices(services);
  EXPECT_ANY_THROW(StartRendering(1, &m_wave));
  m_log.clear();
  StartRendering(3, &m_wave);
  EXPECT_EQ(QStringList{"render take.wav 3"}, m_log);
}

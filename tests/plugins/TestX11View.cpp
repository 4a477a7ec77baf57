/*
 * Builds a plug-in factory whose Gain controller makes a logging X11 view that a test can steer
 * through ITestViewControl. The controller owns the answers and the view reads and writes them
 * through a pointer, so a change shows in the view's next call and a size given to onSize outlives
 * the view. The view holds a counted reference on its controller, which keeps a plain pointer
 * back, set in the view's constructor and cleared in its destructor. The frame has to be set
 * before attached and kept until removed, because both reach the run loop through it.
 */
#include "tests/plugins/TestX11View.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "tests/plugins/TestPluginLog.h"
#include "tests/plugins/TestViewControl.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
void Log(std::string const& call)
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, call.c_str());
}

// Edges in the order left, top, right, bottom: the default size gives "0,0,400,300".
std::string Rect(ViewRect const& r)
{
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// What the controller's views answer; the test changes it through the controller.
struct TViewAnswers
{
  ViewRect size{0, 0, 400, 300};
  // Returned by getSize after the rectangle is filled in, so a test can pair a usable size with a
  // failing result.
  tresult sizeResult = kResultOk;
  // 0 means no limit.
  int32 maximumWidth = 0;
  bool resizable = true;
  bool takesX11 = true;
  bool handlesEvents = true;
  // Makes onSize call the frame's resizeView before it returns.
  bool confirmsOnSize = false;
};

class TViewGainController;

class TTestView final : public IPlugView,
                        public IParameterFinder,
                        public Linux::IEventHandler,
                        public Linux::ITimerHandler
{
public:
  // Defined below the controller, since the constructor and destructor call members of the
  // complete class.
  TTestView(TViewAnswers* answers, TViewGainController* controller);
  ~TTestView();

  tresult queryInterface(TUID const iid, void** object) override
  {
    if (!object)
      return kInvalidArgument;
    // FUnknown gets the IPlugView base as well, so asking for either identity yields the same
    // pointer.
    if (FUnknown::iid.Equals(iid) || IPlugView::iid.Equals(iid))
      *object = static_cast<IPlugView*>(this);
    else if (IParameterFinder::iid.Equals(iid))
      *object = static_cast<IParameterFinder*>(this);
    else if (Linux::IEventHandler::iid.Equals(iid))
      *object = static_cast<Linux::IEventHandler*>(this);
    else if (Linux::ITimerHandler::iid.Equals(iid))
      *object = static_cast<Linux::ITimerHandler*>(this);
    else
    {
      *object = nullptr;
      return kNoInterface;
    }
    // This reference belongs to the caller, who has to release it.
    addRef();
    return kResultOk;
  }
  uint32 addRef() override { return uint32(__atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST)); }
  uint32 release() override
  {
    int32 const count = __atomic_sub_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST);
    // Tests the value the atomic step returned: reading m_refCount again could see another
    // thread's change, or a deleted object in the return below.
    if (count == 0)
      delete this;
    return uint32(count);
  }

  tresult isPlatformTypeSupported(FIDString type) override
  {
    // A null type is logged as empty text, because adding a null pointer to a string is undefined.
    Log(std::string("view.isPlatformTypeSupported:") + (type ? type : ""));
    return m_answers->takesX11 && type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0
               ? kResultOk
               : kResultFalse;
  }

  // Opens the connection, creates and maps the child window, then registers with the run loop. A
  // failure after xcb_connect goes through Disconnect, so the view is left with neither a
  // connection nor a window.
  tresult attached(void* parent, FIDString type) override
  {
    Log(std::string("view.attached:") + (type ? type : ""));
    if (!parent || !type || std::strcmp(type, kPlatformTypeX11EmbedWindowID) != 0)
      return kInvalidArgument;
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect reports failure through the object it returns, never through null, and even a
    // failed connection has to be disconnected.
    if (xcb_connection_has_error(m_connection))
    {
      Log("view.attached:nodisplay");
      Disconnect();
      return kResultFalse;
    }
    xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    // A blue of a true-colour screen (another visual shows another colour), so that a screenshot
    // tells the view from the window around it.
    uint32_t const values[] = {0x3366CC, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // The parent pointer carries a window id in its value and is not dereferenced. The values
    // follow the order of the mask bits, back pixel before event mask. The checked form lets
    // xcb_request_check below wait for the server's verdict, so a bad parent fails here and not as
    // a later error event.
    xcb_void_cookie_t const cookie = xcb_create_window_checked(
        m_connection, XCB_COPY_FROM_PARENT, m_window, xcb_window_t(reinterpret_cast<uintptr_t>(parent)), 0, 0,
        uint16_t(Width()), uint16_t(Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (xcb_generic_error_t* const error = xcb_request_check(m_connection, cookie))
    {
      std::free(error);
      Log("view.attached:badparent");
      Disconnect();
      return kResultFalse;
    }
    xcb_map_window(m_connection, m_window);
    // Requests sit in xcb's buffer until flushed; without this the window could stay unmapped.
    xcb_flush(m_connection);
    if (m_frame)
      if (Linux::IRunLoop* const loop = QueryLoop())
      {
        loop->registerEventHandler(this, xcb_get_file_descriptor(m_connection));
        loop->registerTimer(this, 20);
        // Gives back the reference that queryInterface took; the registrations stay.
        loop->release();
      }
    return kResultOk;
  }

  tresult removed() override
  {
    // A round trip first, so that every event the server made for the window so far is read.
    if (m_connection && !xcb_connection_has_error(m_connection))
      std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    // Runs before the log line, so a late "view.reparented" stands ahead of "view.removed".
    ReadEvents();
    Log("view.removed");
    if (m_frame)
      if (Linux::IRunLoop* const loop = QueryLoop())
      {
        // Has to precede Disconnect, which closes the descriptor the loop is watching.
        loop->unregisterEventHandler(this);
        loop->unregisterTimer(this);
        loop->release();
      }
    Disconnect();
    return kResultOk;
  }

  tresult onWheel(float distance) override
  {
    // Logged in whole hundredths, cut towards zero: 0.5 gives 50 and -0.25 gives -25.
    Log("view.onWheel:" + std::to_string(int(distance * 100)));
    return m_answers->handlesEvents ? kResultOk : kResultFalse;
  }
  tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override
  {
    Log("view.onKeyDown:" + std::to_string(int(key)) + "," + std::to_string(keyCode) + "," +
        std::to_string(modifiers));
    return m_answers->handlesEvents ? kResultOk : kResultFalse;
  }
  tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override
  {
    Log("view.onKeyUp:" + std::to_string(int(key)) + "," + std::to_string(keyCode) + "," +
        std::to_string(modifiers));
    return m_answers->handlesEvents ? kResultOk : kResultFalse;
  }

  tresult getSize(ViewRect* size) override
  {
    Log("view.getSize");
    if (!size)
      return kInvalidArgument;
    *size = m_answers->size;
    return m_answers->sizeResult;
  }

  tresult onSize(ViewRect* newSize) override
  {
    if (!newSize)
      return kInvalidArgument;
    Log("view.onSize:" + Rect(*newSize));
    // Stored first, because Width and Height below read the size from here.
    m_answers->size = *newSize;
    if (m_connection && m_window)
    {
      // X11 refuses a window of zero width or height, so an empty or inverted rectangle still
      // gives 1 by 1.
      uint32_t const size[] = {uint32_t(std::max(1, Width())), uint32_t(std::max(1, Height()))};
      xcb_configure_window(m_connection, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
      xcb_flush(m_connection);
    }
    if (m_answers->confirmsOnSize && m_frame)
    {
      // A copy, so whatever the frame does to the rectangle leaves the caller's untouched. The
      // frame sees this call nested inside its own onSize call.
      ViewRect confirmed = *newSize;
      Log("view.confirmed=" + std::to_string(m_frame->resizeView(this, &confirmed)));
    }
    return kResultOk;
  }

  tresult onFocus(TBool state) override
  {
    Log("view.onFocus:" + std::to_string(int(state)));
    return kResultOk;
  }

  tresult setFrame(IPlugFrame* frame) override
  {
    Log(frame ? "view.setFrame" : "view.setFrame:null");
    // The new frame is referenced before the old one is released, so setting the same frame again
    // cannot drop its last reference.
    if (frame)
      frame->addRef();
    if (m_frame)
      m_frame->release();
    m_frame = frame;
    return kResultOk;
  }

  tresult canResize() override
  {
    Log("view.canResize");
    return m_answers->resizable ? kResultOk : kResultFalse;
  }

  tresult checkSizeConstraint(ViewRect* rect) override
  {
    if (!rect)
      return kInvalidArgument;
    Log("view.checkSizeConstraint:" + Rect(*rect));
    // Moves the right edge only: with a maximum of 400, a rectangle from 10 to 510 becomes 10 to
    // 410. The height is left alone.
    if (m_answers->maximumWidth > 0 && rect->right - rect->left > m_answers->maximumWidth)
      rect->right = rect->left + m_answers->maximumWidth;
    return kResultOk;
  }

  // Gain's only parameter (id 0) fills the left half.
  tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) override
  {
    Log("view.findParameter:" + std::to_string(xPos) + "," + std::to_string(yPos));
    // Right and bottom limits are exclusive: at 400 by 300, x from 0 to 199 and y from 0 to 299
    // hit the parameter.
    if (xPos < 0 || xPos >= Width() / 2 || yPos < 0 || yPos >= Height())
      return kResultFalse;
    resultTag = Gain::kGainId;
    return kResultOk;
  }

  void onFDIsSet(Linux::FileDescriptor) override
  {
    ++descriptorCalls;
    ReadEvents();
  }

  void onTimer() override { ++timerCalls; }

  tresult RequestResize(ViewRect rect, bool otherThread)
  {
    Log("view.requestResize:" + Rect(rect) + (otherThread ? ":thread" : ""));
    if (!m_frame)
      return kResultFalse;
    tresult result = kResultFalse;
    if (otherThread)
    {
      // Joined at once, so the captured rect and result outlive the thread. The calling thread is
      // blocked while the frame handles the request.
      std::thread thread([&] { result = m_frame->resizeView(this, &rect); });
      thread.join();
    }
    else
    {
      result = m_frame->resizeView(this, &rect);
    }
    Log("view.requestResize=" + std::to_string(result));
    return result;
  }

  int32 timerCalls = 0;
  int32 descriptorCalls = 0;

private:
  void ReadEvents()
  {
    // Drains the whole queue: xcb may have read several events at once, and the descriptor does
    // not become readable again for those already buffered. Without a connection the loop ends at
    // once.
    while (xcb_generic_event_t* const event = m_connection ? xcb_poll_for_event(m_connection) : nullptr)
    {
      // The top bit marks events sent by another client, so it is masked off before the type is
      // compared.
      if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY &&
          reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window == m_window)
        Log("view.reparented");
      std::free(event);
    }
  }
  int32 Width() const { return m_answers->size.right - m_answers->size.left; }
  int32 Height() const { return m_answers->size.bottom - m_answers->size.top; }
  // Needs m_frame to be set. The caller releases the loop it gets; null means the frame offers
  // none.
  Linux::IRunLoop* QueryLoop()
  {
    void* loop = nullptr;
    return m_frame->queryInterface(Linux::IRunLoop::iid.data, &loop) == kResultOk
               ? static_cast<Linux::IRunLoop*>(loop)
               : nullptr;
  }
  // Can be called repeatedly: the destructor runs it again after removed, when the cleared members
  // make it do nothing.
  void Disconnect()
  {
    if (m_connection)
    {
      if (m_window && !xcb_connection_has_error(m_connection))
        xcb_destroy_window(m_connection, m_window);
      xcb_disconnect(m_connection);
    }
    m_connection = nullptr;
    m_window = 0;
  }

  // Starts at 1, the reference that createView hands to its caller.
  int32 m_refCount = 1;
  // Points into the controller, which the reference taken in the constructor keeps alive.
  TViewAnswers* m_answers;
  TViewGainController* m_controller;
  IPlugFrame* m_frame = nullptr;
  xcb_connection_t* m_connection = nullptr;
  xcb_window_t m_window = 0;
};

class TViewGainController final : public Gain::TGainController, public ITestViewControl
{
public:
  // The cast names one base, since the controller reaches FUnknown through more than one.
  static FUnknown* Create(void*) { return static_cast<IEditController*>(new TViewGainController); }

  tresult queryInterface(TUID const iid, void** object) override
  {
    if (object && ITestViewControl::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<ITestViewControl*>(this);
      return kResultOk;
    }
    return Gain::TGainController::queryInterface(iid, object);
  }
  // Both bases declare addRef and release; forwarding them keeps one count, whichever interface a
  // reference was taken through.
  uint32 addRef() override { return Gain::TGainController::addRef(); }
  uint32 release() override { return Gain::TGainController::release(); }

  IPlugView* createView(FIDString name) override
  {
    Log(std::string("controller.createView:") + (name ? name : ""));
    if (!name || std::strcmp(name, "editor") != 0)
      return nullptr;
    return new TTestView(&m_answers, this);
  }

  tresult setKnobMode(int32 mode) override
  {
    Log("controller.setKnobMode:" + std::to_string(mode));
    return Gain::TGainController::setKnobMode(mode);
  }

  // Changes the stored size without telling the frame or resizing an open window.
  void setSizeAnswer(ViewRect rect, tresult result) override
  {
    m_answers.size = rect;
    m_answers.sizeResult = result;
  }
  void setMaximumWidth(int32 width) override { m_answers.maximumWidth = width; }
  void setResizable(bool resizable) override { m_answers.resizable = resizable; }
  void setTakesX11Window(bool takes) override { m_answers.takesX11 = takes; }
  void setHandlesEvents(bool handles) override { m_answers.handlesEvents = handles; }
  void setConfirmsOnSize(bool confirms) override { m_answers.confirmsOnSize = confirms; }
  tresult requestResize(ViewRect rect, bool otherThread) override
  {
    return m_view ? m_view->RequestResize(rect, otherThread) : kResultFalse;
  }
  // The counts live in the view, so they read 0 without one and start again with the next.
  int32 timerCalls() override { return m_view ? m_view->timerCalls : 0; }
  int32 descriptorCalls() override { return m_view ? m_view->descriptorCalls : 0; }

  void ViewMade(TTestView* view) { m_view = view; }
  void ViewGone(TTestView* view)
  {
    // If a newer view has already registered, the end of an older one must not clear its pointer.
    if (m_view == view)
      m_view = nullptr;
  }

private:
  TViewAnswers m_answers;
  TTestView* m_view = nullptr;
};

TTestView::TTestView(TViewAnswers* answers, TViewGainController* controller)
    : m_answers(answers), m_controller(controller)
{
  m_controller->addRef();
  m_controller->ViewMade(this);
}

TTestView::~TTestView()
{
  Log("view.destroyed");
  Disconnect();
  if (m_frame)
    m_frame->release();
  // ViewGone has to come before release, which may delete the controller and the answers with it.
  m_controller->ViewGone(this);
  m_controller->release();
}
} // namespace

// Copies the built-in factory's classes into a new factory, which the caller owns, swapping in the
// view's controller and the given processor id.
IPluginFactory* MakeViewGainFactory(char const* vendor, FUID const& processorCid)
{
  IPluginFactory* const builtIn = GetInternalPluginFactory();
  auto* const builtIn2 = static_cast<IPluginFactory2*>(builtIn);
  PFactoryInfo info;
  std::memset(&info, 0, sizeof(info));
  builtIn->getFactoryInfo(&info);
  // strncpy fills the rest of the field with zeros, so nothing of a longer built-in vendor text
  // remains.
  if (vendor)
    std::strncpy(info.vendor, vendor, sizeof(info.vendor) - 1);
  auto* const factory = new CPluginFactory(info);
  for (int32 i = 0; i < builtIn->countClasses(); ++i)
  {
    PClassInfo2 classInfo;
    std::memset(&classInfo, 0, sizeof(classInfo));
    builtIn2->getClassInfo2(i, &classInfo);
    // The controller class keeps its built-in id; any other class is taken as the processor and
    // gets processorCid.
    bool const controller = Gain::kControllerCid.Equals(classInfo.cid);
    if (!controller)
      processorCid.toTUID(classInfo.cid);
    factory->appendClass(&classInfo,
                         controller ? &TViewGainController::Create : &Gain::TGainProcessor::Create, nullptr);
  }
  builtIn->release();
  return factory;
}

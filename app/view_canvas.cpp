#include "app/view_canvas.h"

#include <dlfcn.h>
#include <wx/dcclient.h>

#include <array>
#include <vector>

namespace brisel {
namespace {

// The pixel format wanted, then what to settle for: RGBA, double buffer,
// 24 colour bits, a 32-bit depth buffer (24 where 32 is not offered) and
// 16-bit accumulation channels; without accumulation transparency is off.
struct PixelFormatChoice {
  wxGLAttributes Attributes;
  bool Accumulation = false;
};

PixelFormatChoice ChoosePixelFormat() {
  struct Candidate {
    int DepthBits;
    bool Accumulation;
  };
  constexpr std::array kCandidates{Candidate{32, true}, Candidate{24, true}, Candidate{32, false},
                                   Candidate{24, false}};
  for (const Candidate& candidate : kCandidates) {
    PixelFormatChoice choice;
    choice.Attributes.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 0).Depth(candidate.DepthBits);
    if (candidate.Accumulation) choice.Attributes.MinAcumRGBA(16, 16, 16, 16);
    choice.Attributes.EndList();
    choice.Accumulation = candidate.Accumulation;
    if (wxGLCanvas::IsDisplaySupported(choice.Attributes)) return choice;
  }
  PixelFormatChoice fallback;
  fallback.Attributes.PlatformDefaults().RGBA().DoubleBuffer().EndList();
  return fallback;
}

// Chosen once: contexts can share lists only between compatible formats.
const PixelFormatChoice& PixelFormat() {
  static const PixelFormatChoice choice = ChoosePixelFormat();
  return choice;
}

// The live contexts; a new one shares its lists with any of them.
std::vector<wxGLContext*>& LiveContexts() {
  static std::vector<wxGLContext*> contexts;
  return contexts;
}

// What the live contexts share; it goes with the last of them.
SharedGlObjects& ShareGroupObjects() {
  static SharedGlObjects objects;
  return objects;
}

InputFlags FlagsOf(const wxMouseEvent& event) { return {event.ShiftDown(), event.ControlDown()}; }

#ifdef __WXGTK3__
// Bits of the toolkit's event mask.
constexpr int kPointerMotionHintMask = 1 << 3;

// A function of the toolkit already loaded; the program is not built against
// its headers. Null when this toolkit version lacks it.
template <class Function>
Function ToolkitFunction(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// A stroke is sampled from every motion event. GTK would send one motion per
// hint and merge the motions queued while a frame is drawn, so a quick drag,
// or any drag on a slow machine, would lose the turns of its outline.
void TakeEveryMotionEvent(wxWindow& window) {
  GdkWindow* drawing = window.GTKGetDrawingWindow();
  if (drawing == nullptr) return;
  static const auto setEventCompression =
      ToolkitFunction<void (*)(GdkWindow*, int)>("gdk_window_set_event_compression");
  static const auto getEvents = ToolkitFunction<int (*)(GdkWindow*)>("gdk_window_get_events");
  static const auto setEvents = ToolkitFunction<void (*)(GdkWindow*, int)>("gdk_window_set_events");
  if (setEventCompression != nullptr) setEventCompression(drawing, 0);
  if (getEvents != nullptr && setEvents != nullptr)
    setEvents(drawing, getEvents(drawing) & ~kPointerMotionHintMask);
}
#else
void TakeEveryMotionEvent(wxWindow&) {}
#endif

}  // namespace

class ViewCanvas::Surface : public GlSurface {
 public:
  explicit Surface(ViewCanvas& canvas) : canvas_(canvas) {}
  void MakeCurrent() override { canvas_.MakeContextCurrent(); }
  // The toolkit has no release call; the next view to draw makes its own
  // context current, and no drawing happens outside the handlers.
  void ReleaseCurrent() override {}
  void SwapBuffers() override {
    if (canvas_.frameListener_) canvas_.frameListener_();
    canvas_.SwapBuffers();
  }
  void RequestRedraw() override { canvas_.Refresh(false); }
  bool HasAccumulationBuffer() const override { return canvas_.HasAccumulationBuffer(); }
  SharedGlObjects& SharedObjects() override { return ShareGroupObjects(); }

 private:
  ViewCanvas& canvas_;
};

ViewCanvas::ViewCanvas(wxWindow* parent, Scene& scene, DocumentState& document, SceneHistory& history,
                       Framework& framework)
    : wxGLCanvas(parent, PixelFormat().Attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
  const std::vector<wxGLContext*>& live = LiveContexts();
  context_ = std::make_unique<wxGLContext>(this, live.empty() ? nullptr : live.front());
  LiveContexts().push_back(context_.get());
  surface_ = std::make_unique<Surface>(*this);
  session_ = std::make_unique<InteractionSession>(scene, document, history, framework, *surface_);

  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the view clears; no erase flicker
  Bind(wxEVT_PAINT, &ViewCanvas::OnPaint, this);
  Bind(wxEVT_SIZE, &ViewCanvas::OnSize, this);
  Bind(wxEVT_CHAR, &ViewCanvas::OnChar, this);
  for (const wxEventTypeTag<wxMouseEvent>& type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
    Bind(type, &ViewCanvas::OnMouse, this);
}

ViewCanvas::~ViewCanvas() {
  session_.reset();  // before the surface its view draws on
  std::erase(LiveContexts(), context_.get());
  if (LiveContexts().empty()) ShareGroupObjects() = SharedGlObjects{};
}

bool ViewCanvas::HasAccumulationBuffer() const { return PixelFormat().Accumulation && context_->IsOK(); }

void ViewCanvas::MakeContextCurrent() {
  // A window not yet realised has nothing to bind to; the views only draw
  // from paint handlers, by which time it is.
  if (GetXWindow() != 0) context_->SetCurrent(*this);
}

void ViewCanvas::EnsureViewCreated() {
  if (viewCreated_ || GetXWindow() == 0) return;
  viewCreated_ = true;
  TakeEveryMotionEvent(*this);
  View().OnCreate();
}

void ViewCanvas::ReportStatus() {
  if (statusListener_) statusListener_(View().StatusText());
}

void ViewCanvas::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);  // validates the damaged area
  EnsureViewCreated();
  if (viewCreated_) View().OnPaint();
}

void ViewCanvas::OnSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  View().OnSize(size.GetWidth(), size.GetHeight());
  event.Skip();
}

void ViewCanvas::OnMouse(wxMouseEvent& event) {
  const int x = event.GetX();
  const int y = event.GetY();
  const InputFlags flags = FlagsOf(event);
  const wxEventType type = event.GetEventType();
  // No mouse capture: the press grabs the pointer for the canvas until the
  // release anyway, so a drag that leaves the window still ends here, and the
  // toolkit's capture would ask for motion hints again.
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) SetFocus();
  if (type == wxEVT_LEFT_DOWN) {
    session_->Press(MouseButton::Left, x, y, flags);
  } else if (type == wxEVT_LEFT_UP) {
    session_->Release(MouseButton::Left, x, y, flags);
  } else if (type == wxEVT_RIGHT_DOWN) {
    session_->Press(MouseButton::Right, x, y, flags);
  } else if (type == wxEVT_RIGHT_UP) {
    session_->Release(MouseButton::Right, x, y, flags);
  } else if (type == wxEVT_MOTION) {
    session_->Move(x, y, flags, event.LeftIsDown(), event.RightIsDown());
  } else if (type == wxEVT_MOUSEWHEEL) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    session_->Wheel(event.GetWheelRotation(), x, y, flags);
  }
  ReportStatus();
}

void ViewCanvas::OnChar(wxKeyEvent& event) {
  const wxChar key = event.GetUnicodeKey();
  // Alt with a letter is a menu's mnemonic: the frame's menu bar takes it.
  const bool mnemonic = event.AltDown() && !event.ControlDown();
  if (key == WXK_NONE || mnemonic) {
    event.Skip();
    return;
  }
  session_->Key(static_cast<int>(key));
}

}  // namespace brisel

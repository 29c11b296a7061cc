#include "app/view_canvas.h"

#include <wx/dcclient.h>

#include <array>
#include <vector>

#include "view/cfolvenrix_view.h"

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

InputFlags FlagsOf(const wxMouseEvent& event) { return {event.ShiftDown(), event.ControlDown()}; }

}  // namespace

class ViewCanvas::Surface : public GlSurface {
 public:
  explicit Surface(ViewCanvas& canvas) : canvas_(canvas) {}
  void MakeCurrent() override { canvas_.MakeContextCurrent(); }
  // The toolkit has no release call; the next view to draw makes its own
  // context current, and no drawing happens outside the handlers.
  void ReleaseCurrent() override {}
  void SwapBuffers() override { canvas_.SwapBuffers(); }
  void RequestRedraw() override { canvas_.Refresh(false); }
  bool HasAccumulationBuffer() const override { return canvas_.HasAccumulationBuffer(); }

 private:
  ViewCanvas& canvas_;
};

ViewCanvas::ViewCanvas(wxWindow* parent, Scene& scene, DocumentState& document, Framework& framework)
    : wxGLCanvas(parent, PixelFormat().Attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS) {
  const std::vector<wxGLContext*>& live = LiveContexts();
  context_ = std::make_unique<wxGLContext>(this, live.empty() ? nullptr : live.front());
  LiveContexts().push_back(context_.get());
  surface_ = std::make_unique<Surface>(*this);
  view_ = std::make_unique<CFolvenrixView>(scene, document, framework, *surface_);

  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the view clears; no erase flicker
  Bind(wxEVT_PAINT, &ViewCanvas::OnPaint, this);
  Bind(wxEVT_SIZE, &ViewCanvas::OnSize, this);
  Bind(wxEVT_CHAR, &ViewCanvas::OnChar, this);
  for (const wxEventTypeTag<wxMouseEvent>& type :
       {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
    Bind(type, &ViewCanvas::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

ViewCanvas::~ViewCanvas() {
  if (HasCapture()) ReleaseMouse();
  view_.reset();  // before the surface it draws on
  std::erase(LiveContexts(), context_.get());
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
  view_->OnCreate();
}

void ViewCanvas::ReportStatus() {
  if (statusListener_) statusListener_(view_->StatusText());
}

void ViewCanvas::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);  // validates the damaged area
  EnsureViewCreated();
  if (viewCreated_) view_->OnPaint();
}

void ViewCanvas::OnSize(wxSizeEvent& event) {
  const wxSize size = GetClientSize();
  view_->OnSize(size.GetWidth(), size.GetHeight());
  event.Skip();
}

void ViewCanvas::OnMouse(wxMouseEvent& event) {
  const int x = event.GetX();
  const int y = event.GetY();
  const InputFlags flags = FlagsOf(event);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
    SetFocus();
    if (!HasCapture()) CaptureMouse();  // a drag may leave the window
  }
  if (type == wxEVT_LEFT_DOWN) {
    view_->OnLeftDown(x, y, flags);
  } else if (type == wxEVT_LEFT_UP) {
    view_->OnLeftUp(x, y, flags);
  } else if (type == wxEVT_RIGHT_DOWN) {
    view_->OnRightDown(x, y, flags);
  } else if (type == wxEVT_RIGHT_UP) {
    view_->OnRightUp(x, y, flags);
  } else if (type == wxEVT_MOTION) {
    view_->OnMouseMove(x, y, flags, event.LeftIsDown(), event.RightIsDown());
  } else if (type == wxEVT_MOUSEWHEEL) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
    view_->OnMouseWheel(event.GetWheelRotation(), x, y, flags);
  }
  if ((type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) && HasCapture() && !event.LeftIsDown() &&
      !event.RightIsDown())
    ReleaseMouse();
  ReportStatus();
}

void ViewCanvas::OnChar(wxKeyEvent& event) {
  const wxChar key = event.GetUnicodeKey();
  if (key == WXK_NONE) {
    event.Skip();
    return;
  }
  view_->OnChar(static_cast<int>(key));
}

}  // namespace brisel

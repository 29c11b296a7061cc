/*
 * Draws the profile curve on an OpenGL canvas and turns mouse input into changes of curve_ and
 * display_. SetUp has to succeed after construction, since without a context MakeCurrent fails and
 * painting, saving and left presses do nothing. The first MakeCurrent that succeeds also prepares
 * the OpenGL state, and later size changes adjust the projection. The mouse handlers only change
 * the data and ask for a redraw; the drawing itself happens in the paint event.
 */
#include "app/profile_curve_control.h"

#include <wx/dcclient.h>

#include <filesystem>
#include <string>

#include "editing/profile_curve.h"
#include "export/eps_capture.h"

namespace brisel {
namespace {

constexpr const char* kEpsFileName = "save.eps";
// Mouse travel, in pixels, that moves a value by one unit at zoom 1.
constexpr double kDragPixelsPerUnit = 300.0;

// Double buffering, RGBA, 24 colour bits and a 16-bit depth buffer.
const wxGLAttributes& PixelFormat() {
  // Built once and shared, so that SetUp asks about exactly the format the canvas was constructed
  // with.
  static const wxGLAttributes attributes = [] {
    wxGLAttributes wanted;
    wanted.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 0).Depth(16).EndList();
    return wanted;
  }();
  return attributes;
}

// Either half of the (0, -1) mark is enough to mean no start, so a start in pixel column 0 moves
// nothing until the next motion event supplies a new one.
bool DragStartValid(wxPoint at) { return at.x != 0 && at.y != -1; }

}  // namespace

ProfileCurveControl::ProfileCurveControl(wxWindow* parent, wxWindowID id, const wxRect& rect)
    : wxGLCanvas(parent, PixelFormat(), id, rect.GetPosition(), rect.GetSize(),
                 wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN | wxCLIP_SIBLINGS) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the picture is cleared by OpenGL
  SetCursor(*wxSTANDARD_CURSOR);
  Bind(wxEVT_SIZE, &ProfileCurveControl::OnSize, this);
  Bind(wxEVT_PAINT, &ProfileCurveControl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &ProfileCurveControl::OnLeftDown, this);
  Bind(wxEVT_MOTION, &ProfileCurveControl::OnMotion, this);
  Bind(wxEVT_RIGHT_UP, &ProfileCurveControl::OnRightUp, this);
}

ProfileCurveControl::~ProfileCurveControl() = default;

bool ProfileCurveControl::SetUp(Framework& framework) {
  if (wxGLCanvas::IsDisplaySupported(PixelFormat())) {
    context_ = std::make_unique<wxGLContext>(this);
    if (context_->IsOK()) return true;
  }
  // A context that was made but is not usable is dropped as well, so the null test in MakeCurrent
  // covers both failures.
  context_.reset();
  framework.ShowError("Error setting up OpenGL!", "Init Error!");
  return false;
}

bool ProfileCurveControl::MakeCurrent() {
  // A window not yet realised has nothing to bind the context to.
  if (!context_ || GetXWindow() == 0 || !context_->SetCurrent(*this)) return false;
  // This needs a current context, so it cannot run in the constructor. It takes the client size
  // itself because OnSize leaves the projection alone while glReady_ is false.
  if (!glReady_) {
    SetUpProfileGl();
    const wxSize size = GetClientSize();
    SetProfileProjection(size.GetWidth(), size.GetHeight(), IsPreview());
    glReady_ = true;
  }
  return true;
}

void ProfileCurveControl::ToggleEditMode() { display_.EditingValues = !display_.EditingValues; }

void ProfileCurveControl::DrawPicture() { PaintProfileCurve(curve_, display_); }

void ProfileCurveControl::SaveEps(Framework& framework) {
  if (!MakeCurrent()) return;
  const wxSize size = GetClientSize();
  // The callback goes through the virtual DrawPicture, so a subclass with its own picture has that
  // one captured.
  switch (CaptureEps(kEpsFileName, size.GetWidth(), size.GetHeight(), [this] { DrawPicture(); })) {
    case EpsCaptureStatus::Written:
      framework.ShowStatus("The profile was written to " + std::filesystem::absolute(kEpsFileName).string());
      break;
    case EpsCaptureStatus::CannotOpen:
      framework.ShowMessage(EpsOpenFailureText(kEpsFileName));
      break;
    case EpsCaptureStatus::Failed:
      framework.ShowStatus(std::string("The profile could not be drawn into ") + kEpsFileName);
      break;
  }
}

void ProfileCurveControl::OnSize(wxSizeEvent& event) {
  const wxSize size = event.GetSize();
  if (size.GetWidth() > 0 && size.GetHeight() > 0 && glReady_ && MakeCurrent())
    SetProfileProjection(size.GetWidth(), size.GetHeight(), IsPreview());
  event.Skip();
}

void ProfileCurveControl::OnPaint(wxPaintEvent& /*event*/) {
  // The paint DC has to exist even when nothing can be drawn: it marks the area as painted, and
  // without it the system may keep sending paint events.
  const wxPaintDC dc(this);
  if (!MakeCurrent()) return;
  DrawPicture();
  SwapBuffers();
}

void ProfileCurveControl::OnLeftDown(wxMouseEvent& event) {
  event.Skip();
  if (!MakeCurrent()) return;
  const wxPoint at = event.GetPosition();
  if (!display_.EditingValues) {
    // A new press starts a new polyline.
    curve_.Polyline.assign(1, UnprojectProfilePoint(display_, at.x, at.y));
    Redraw();
    return;
  }
  dragStart_ = at;
  // A result of 0 is no hit and keeps the earlier selection, so a selected value can be dragged
  // from anywhere in the window.
  if (const int picked = PickProfileValue(curve_, display_, at.x, at.y); picked != 0)
    display_.SelectedValue = picked;
  Redraw();
}

void ProfileCurveControl::OnMotion(wxMouseEvent& event) {
  event.Skip();
  // There is no handler for the button's release; the first motion without the left button forgets
  // the drag start instead.
  if (!event.LeftIsDown()) {
    dragStart_ = {0, -1};
    return;
  }
  const wxPoint at = event.GetPosition();
  if (display_.EditingValues) {
    DragValue(at);
    // The start follows the mouse, so DragValue gets the step since the last event and not the
    // whole way from the press, which would add up repeatedly.
    dragStart_ = at;
    return;
  }
  if (!MakeCurrent()) return;
  curve_.Polyline.push_back(UnprojectProfilePoint(display_, at.x, at.y));
  Redraw();
}

void ProfileCurveControl::DragValue(wxPoint at) {
  // Selections count from 1, with 0 for none, so value 1 is Values[0].
  const int selected = display_.SelectedValue;
  if (!DragStartValid(dragStart_) || selected < 1 || selected > static_cast<int>(curve_.Values.size()))
    return;
  // At zoom 2 a unit takes 600 pixels: moving 30 right and 60 up gives dx 0.05 and dy 0.1. The
  // sign of dy is turned because window coordinates grow downwards.
  const double scale = kDragPixelsPerUnit * display_.Zoom;
  const double dx = (at.x - dragStart_.x) / scale;
  const double dy = -(at.y - dragStart_.y) / scale;
  curve_.Values[static_cast<std::size_t>(selected - 1)] += ValueDragChange(curve_, selected, dx, dy);
  Redraw();
}

void ProfileCurveControl::OnRightUp(wxMouseEvent& event) {
  event.Skip();
  display_.SelectedValue = 0;
  Redraw();
}

}  // namespace brisel

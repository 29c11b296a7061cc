#include "app/print_commands.h"

#include <wx/generic/printps.h>
#include <wx/print.h>
#include <wx/toplevel.h>

#include <memory>

#include "app/view_printout.h"
#include "core/command_table.h"
#include "export/capture_image.h"
#include "view/cfolvenrix_view.h"

namespace brisel {
namespace {

// GTK prints to a file only from its own dialog (it never picks its file
// printer otherwise), so a print to a named file goes through the toolkit's
// PostScript printer, which writes that file itself.
std::unique_ptr<wxPrinterBase> PrinterFor(wxPrintDialogData& data) {
  const wxPrintData& printData = data.GetPrintData();
  if (printData.GetPrintMode() == wxPRINT_MODE_FILE && !printData.GetFilename().empty())
    return std::make_unique<wxPostScriptPrinter>(&data);
  return std::make_unique<wxPrinter>(&data);
}

}  // namespace

std::span<const CommandRow<PrintCommandTarget>> PrintCommandTarget::CommandRows() {
  using Target = PrintCommandTarget;
  constexpr auto kEnabled = AlwaysEnabled<Target>;
  static const CommandRow<Target> kRows[] = {
      {kCmdPrint, [](Target& t) { t.Print(true); }, kEnabled},
      {kCmdPrintDirect, [](Target& t) { t.Print(false); }, kEnabled},
      {kCmdPrintPreview, [](Target& t) { t.ShowPreview(); }, kEnabled},
  };
  return kRows;
}

bool PrintCommandTarget::OnCommand(int id) { return RunCommandRow(CommandRows(), *this, id); }

std::optional<CommandUiState> PrintCommandTarget::OnUpdateCommand(int id) {
  return CommandRowState(CommandRows(), *this, id);
}

std::optional<wxImage> PrintCommandTarget::Picture() {
  std::optional<CaptureImage> capture;
  view_.DrawForCapture([&] { capture = ReadViewportImage(); });
  if (!capture) return std::nullopt;
  return ImageOfCapture(*capture);
}

void PrintCommandTarget::Print(bool withDialog) {
  const std::optional<wxImage> picture = Picture();
  if (!picture) return;
  ViewPrintout printout(wxString::FromUTF8(document_.Title()), *picture, pageSetup_);
  wxPrintDialogData data(pageSetup_.GetPrintData());
  data.SetFromPage(1);
  data.SetToPage(1);
  const std::unique_ptr<wxPrinterBase> printer = PrinterFor(data);
  if (!printer->Print(&window_, &printout, withDialog)) return;
  // The dialog's choices are in the toolkit's own settings; taken into the
  // data, the next print and the page setup start from them.
  wxPrintData chosen = printer->GetPrintDialogData().GetPrintData();
  chosen.ConvertFromNative();
  pageSetup_.SetPrintData(chosen);
}

void PrintCommandTarget::ShowPreview() {
  const std::optional<wxImage> picture = Picture();
  if (!picture) return;
  const wxString title = wxString::FromUTF8(document_.Title());
  wxPrintDialogData data(pageSetup_.GetPrintData());
  auto* preview = new wxPrintPreview(new ViewPrintout(title, *picture, pageSetup_),
                                     new ViewPrintout(title, *picture, pageSetup_), &data);
  if (!preview->IsOk()) {
    delete preview;
    return;
  }
  // The preview keeps the other windows disabled until it is closed.
  wxWindow* frame = wxGetTopLevelParent(&window_);
  const std::string_view previewTitle = PromptOf(kCmdPrintPreview).ToolTip;
  auto* previewFrame =
      new wxPreviewFrame(preview, frame, wxString::FromUTF8(previewTitle.data(), previewTitle.size()),
                         frame->GetPosition(), frame->GetSize());
  previewFrame->Initialize();
  previewFrame->Show();
}

}  // namespace brisel

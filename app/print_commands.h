#pragma once

#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/window.h>

#include <optional>
#include <span>

#include "app/cfolvenrix_doc.h"
#include "core/command_rows.h"

namespace brisel {

class CFolvenrixView;

// A document window's printing, a link of its command route: the view's
// picture on one page, printed after the print dialog ("&Print..."), with
// the current options (the quick print) or shown in the preview window
// ("Print Pre&view"). All start from the application's page setup, which
// keeps what the print dialog chose.
class PrintCommandTarget : public CommandTarget {
 public:
  PrintCommandTarget(wxWindow& window, CFolvenrixView& view, CFolvenrixDoc& document,
                     wxPageSetupDialogData& pageSetup)
      : window_(window), view_(view), document_(document), pageSetup_(pageSetup) {}

  bool OnCommand(int id) override;
  std::optional<CommandUiState> OnUpdateCommand(int id) override;

 private:
  static std::span<const CommandRow<PrintCommandTarget>> CommandRows();
  // The picture the view shows, drawn afresh; none while it cannot be drawn.
  std::optional<wxImage> Picture();
  void Print(bool withDialog);
  void ShowPreview();

  wxWindow& window_;
  CFolvenrixView& view_;
  CFolvenrixDoc& document_;
  wxPageSetupDialogData& pageSetup_;
};

}  // namespace brisel

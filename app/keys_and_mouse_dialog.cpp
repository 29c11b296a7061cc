/*
 * Builds a notebook with one page per section of the input listing, each page a report list of
 * that section's columns and rows. Everything is filled in the constructor, so the listing is read
 * once and showing the window again does not rebuild it.
 */
#include "app/keys_and_mouse_dialog.h"

#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "view/input_listing.h"

namespace brisel {
namespace {

wxListCtrl* SectionList(wxWindow* parent, const ListingSection& section) {
  auto* list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES);
  for (std::size_t c = 0; c < section.Columns.size(); ++c)
    list->InsertColumn(static_cast<long>(c), wxString::FromUTF8(section.Columns[c]));
  for (std::size_t r = 0; r < section.Rows.size(); ++r) {
    const std::vector<std::string>& cells = section.Rows[r];
    // The first cell goes in with the item and the others are set on it afterwards, so a row needs
    // at least one cell.
    const long item = list->InsertItem(static_cast<long>(r), wxString::FromUTF8(cells.front()));
    for (std::size_t c = 1; c < cells.size(); ++c)
      list->SetItem(item, static_cast<int>(c), wxString::FromUTF8(cells[c]));
  }
  // Widths come after the rows because wxLIST_AUTOSIZE measures the items present; a section
  // without rows is fitted to its headers instead.
  for (std::size_t c = 0; c < section.Columns.size(); ++c)
    list->SetColumnWidth(static_cast<int>(c),
                         section.Rows.empty() ? wxLIST_AUTOSIZE_USEHEADER : wxLIST_AUTOSIZE);
  return list;
}

}  // namespace

KeysAndMouseDialog::KeysAndMouseDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Keys and Mouse", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* pages = new wxNotebook(this, wxID_ANY);
  for (const ListingSection& section : InputListing())
    pages->AddPage(SectionList(pages, section), wxString::FromUTF8(section.Title));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(pages, 1, wxEXPAND | wxALL, FromDIP(8));
  sizer->Add(CreateSeparatedButtonSizer(wxCLOSE), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
  SetSizer(sizer);
  // Makes Esc act as the Close button, as there is no Cancel button for wxDialog to fall back on.
  SetEscapeId(wxID_CLOSE);
  SetSize(FromDIP(wxSize(820, 520)));
  CentreOnParent();
}

}  // namespace brisel

#pragma once

#include <string>
#include <string_view>

namespace brisel {

// The parts of a document type's resource string, "\n"-separated in this order.
struct DocumentTemplate {
  std::string WindowTitle;
  std::string DocumentName;
  std::string FileNewName;  // untitled documents are named after it
  std::string FilterName;
  std::string FilterExtension;  // "*.skt"
  std::string RegistryTypeId;
  std::string RegistryTypeName;
};

DocumentTemplate ParseDocumentTemplate(std::string_view resource);

// The Open and Save As filter: "Skeleton file (*.skt)| *.skt|All Files (*.*)| *.*||".
std::string TemplateFilter(const DocumentTemplate& documentTemplate);

// The title of the n-th untitled document, counted from 1: "Brisel1".
std::string UntitledTitle(const DocumentTemplate& documentTemplate, int number);

// The title of a document read from or saved to a path: its file name.
std::string TitleFromPath(const std::string& path);

}  // namespace brisel

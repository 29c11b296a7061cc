/*
 * Splits a document type's resource string into its parts and builds the dialog filter and
 * untitled names from them; the title of a document with a path comes from the path alone.
 */
#include "app/document_template.h"

#include <array>

namespace brisel {

DocumentTemplate ParseDocumentTemplate(std::string_view resource) {
  std::array<std::string, 7> parts;
  for (std::string& part : parts) {
    const std::size_t newline = resource.find('\n');
    part = std::string(resource.substr(0, newline));
    // A string with fewer than seven parts leaves the remaining ones empty; text after a seventh
    // newline is dropped.
    if (newline == std::string_view::npos) break;
    resource.remove_prefix(newline + 1);
  }
  return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

std::string TemplateFilter(const DocumentTemplate& documentTemplate) {
  std::string filter;
  if (!documentTemplate.FilterName.empty() && !documentTemplate.FilterExtension.empty())
    filter = documentTemplate.FilterName + " (" + documentTemplate.FilterExtension + ")| " +
             documentTemplate.FilterExtension + "|";
  return filter + "All Files (*.*)| *.*||";
}

std::string UntitledTitle(const DocumentTemplate& documentTemplate, int number) {
  return documentTemplate.FileNewName + std::to_string(number);
}

std::string TitleFromPath(const std::string& path) {
  // Splits at '/' alone: "a/b.skt" gives "b.skt", and a path ending in '/' gives an empty title.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace brisel

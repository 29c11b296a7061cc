#pragma once

#include <string>
#include <string_view>

namespace brisel {

// A dialog filter "label| pattern|label| pattern||" as a toolkit wildcard
// "label|pattern|label|pattern". "*.*" becomes "*", so that "All Files" also
// lists names without a dot, as it does where the filter strings come from.
std::string ToWildcard(std::string_view filter);

// The file a dialog's answer names: a name saved without extension takes
// the extension of the filter chosen in the dialog (index into the filter's
// entries); an open dialog's answer is kept as it is.
std::string ChosenPath(const std::string& path, std::string_view filter, int filterIndex, bool save);

}  // namespace brisel

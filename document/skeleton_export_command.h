#pragma once

#include "core/document_state.h"
#include "core/framework.h"

namespace brisel {

inline constexpr const char* kHyperFunFilter =
    "Hyperfun files (*.hf)|*.hf|Text files (*.txt)|*.txt|All files (*.*)|*.*||";

// Command "&Export": asks for a file and writes the last outline's skeleton
// as WriteSkeletonExport does. Says nothing on success or failure.
void ExportSkeletonCommand(const DocumentState& document, Framework& framework);

}  // namespace brisel

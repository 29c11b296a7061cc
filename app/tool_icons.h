#pragma once

class wxBitmap;

namespace brisel {

// The picture of a toolbar command, drawn at run time on a transparent
// square of the given side (16 for the main toolbar, 24 for the shape one).
wxBitmap ToolIcon(int commandId, int size);

}  // namespace brisel

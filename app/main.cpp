/*
 * Supplies the program's entry point, which creates and runs brisel::CFolvenrixApp.
 */
#include "app/cfolvenrix_app.h"

wxIMPLEMENT_APP(brisel::CFolvenrixApp);

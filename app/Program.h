#pragma once

// The program entry's work on whichever backend is installed: initialise the
// application, create the main window, run the message loop, report what
// escapes. Returns the exit status, always 0.
int ProgramEntry();

// The application's title, and the caption of every error box, also of what
// escapes a handler.
void NameApplication();

#pragma once

// The program entry's work on whichever backend is installed: initialise the
// application, create the main window, run the message loop, report what
// escapes. Returns the exit status, always 0.
int ProgramEntry();

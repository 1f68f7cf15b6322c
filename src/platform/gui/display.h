#pragma once
// Whether a program has a display to show its windows on. A program run from the command
// line (the converter writing a schema file, say) works without one: it then runs on Qt's
// offscreen platform, and its message boxes write their text to standard error instead of
// showing, since no one could see or answer them.

namespace velm::gui {

// Whether there is a display: an X11 or Wayland display named in the environment, or a Qt
// platform chosen there.
bool displayAvailable();

// For a run from the command line, before the Application is made: without a display the
// program runs without showing windows (see above). Returns whether there is a display.
bool prepareCommandLineRun();

// False once prepareCommandLineRun() found no display: message boxes go to standard error.
bool showsWindows();

}  // namespace velm::gui

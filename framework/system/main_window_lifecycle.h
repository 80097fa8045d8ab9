// The framework window's start and end, run by start-up and shutdown.
#pragma once

// Clears the window state, reports memory and the desktop, chooses the
// clock, refuses a second instance, registers the class and creates, shows
// and activates the window. 0, or -1 with the quit flag set.
int CreateMainWindow();
// 1 when another process on the display has a window of the framework's
// class: this start is a second instance and will be refused.
int IsAnotherProcessRunning();
// Closes and destroys the framework window and unregisters its class.
int EndMainWindow();

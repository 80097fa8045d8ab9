// What the floors below graphics ask of the screen, which graphics owns.
#pragma once

// MatrixPerspective and MatrixOrtho take the screen's height / width as the
// aspect when given one below 0, so the maths need the screen's size.
struct ScreenQueryHooks {
  int (*size)(int* width, int* height);
};

// Default, until InitializeLibrary installs graphics' answer: the size last
// passed to RecordScreenSize, 640 x 480 before any.
void InstallScreenQueryHooks(const ScreenQueryHooks& hooks);
const ScreenQueryHooks& ScreenQueries();

// Graphics records the screen size a program sets before start-up, so that
// it reaches the matrices while the default still answers.
void RecordScreenSize(int width, int height);

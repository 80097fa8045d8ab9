// The first step of InitializeLibrary: this floor's functions, and those of
// the floors it joins (the fonts into the screen, the media conversion into
// the sound loader), go into the hooks the lower floors own.
#pragma once

void InstallFloorHooks();

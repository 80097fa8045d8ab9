// The sounds, loaded once at start-up, and the explosion strip.
#pragma once

void LoadSounds();
// The 16 frames of the explosion strip into explosionFrames.
void LoadEffectGraphs();
// Forgets every graph loaded once per run (the pictures and the strip),
// once the library that held them has ended.
void ForgetLoadedGraphs();

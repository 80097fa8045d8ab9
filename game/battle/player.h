// The player: its start state before each battle, its movement by the
// arrow keys inside the playfield, its shots and its bombs.
#pragma once

// The player's step per frame, and the step back taken before it while
// the slow key is held.
inline constexpr double PLAYER_SPEED = 6.5;
inline constexpr double PLAYER_SLOW_BACK_STEP = 3.5;
// The player's box, in whole pixels.
inline constexpr int PLAYER_WIDTH = 38;
inline constexpr int PLAYER_HEIGHT = 49;
// The point in the box that enemy bullets hit: its middle, in whole pixels.
inline constexpr double PLAYER_HIT_OFFSET_X = PLAYER_WIDTH / 2;
inline constexpr double PLAYER_HIT_OFFSET_Y = PLAYER_HEIGHT / 2;

// Loads the player's, the shot's and the background's pictures and puts
// the player at its start place with full HP.
void ResetPlayer();
// Moves the player one step in at most one of eight directions.
void MovePlayer();
// Holds the player's box inside the playfield.
void ClampPlayer();
// Fires a volley every third frame that the shoot key is held, and drops a
// bomb when the bomb key is pressed with a bomb left.
void FirePlayerShots();

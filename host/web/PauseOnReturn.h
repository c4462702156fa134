// PauseOnReturn: a game screen that the page hid comes back under its pause
// dialog, as a phone game does: the player resumes it. The dialog opens the
// way the screen's own pause button opens it.
#pragma once

// Opens the pause dialog of the live game screen, unless there is none, it
// is already paused or over, the tutorial is on, or a scene change is under
// way. Safe to call at any time.
void pauseLiveGame();

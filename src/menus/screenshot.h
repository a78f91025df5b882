// Screenshots of the emulated picture into "%s/scr/screenshot_%d.png".
#pragma once

// Saves the current screen as the next numbered screenshot.
void take_screenshot();
// The next number: the one after the newest screenshot in scr/ (by
// modification time, so once all ten exist the oldest is replaced next), 0
// when there is none. Called once the data directory is known.
void find_next_screenshot();

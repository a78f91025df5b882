// Screenshots of the emulated picture into "%s/scr/screenshot_%d.png".
#pragma once

// Saves the current screen as the next numbered screenshot.
void take_screenshot();

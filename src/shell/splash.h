// The start-up screen.
#pragma once

// Start-up picture with the version text, presented; then what input is
// pending is drained (a held START or X ends that early); nothing waits.
void show_splash();

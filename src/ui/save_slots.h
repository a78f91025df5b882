// Save-state slots of the current game: the calls the quick load and save
// commands make.
#pragma once

// Saves the machine into slot 0..4; 0 on success.
int save_state(int slot);
// Loads slot 0..4; 0 on success.
int load_slot(int slot);

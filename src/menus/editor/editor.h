// Text editor
#pragma once

// One opening of the text editor on the file at path; returns when the
// user leaves (the text is saved then).
void run_editor(const char* path);

// What a crash leaves behind on the handheld.
//
// There the display library's own fatal-signal handler (its "parachute")
// puts the framebuffer console and the keyboard back into text mode, without
// which the device stays unusable until it is restarted; so the handheld
// build keeps it. That handler shuts the library down from inside the
// signal and has been seen to hang there (joining the audio thread, on a
// desktop), which would freeze the device instead. The guard goes in front
// of it: on a fatal signal it arms a short alarm whose default action ends
// the process, then lets the library's handler run. The desktop build runs
// without the parachute and needs no guard.
#pragma once

// Seconds the library's handler gets before the process is ended.
constexpr unsigned kCrashGuardSeconds = 2;

// Puts the guard in front of whatever handlers the fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) have now; call it after the display
// library has installed its own.
void install_crash_guard();

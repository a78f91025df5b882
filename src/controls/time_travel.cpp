// Play-time history: rewind ring, replay recording and watching, at the
// frame end after the buttons' step (before the presentation, so the
// frame buffer still holds the frame just run).
#include "controls/time_travel.h"

#include <sys/stat.h>

#include <cstdio>

#include "controls/app_state.h"
#include "controls/buttons.h"
#include "controls/settings.h"
#include "machine/audio.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/replay.h"
#include "machine/rewind.h"

namespace {

struct TimeTravel {
  bool held = false;       // C_REWIND is held
  bool rewinding = false;  // steps are being shown (sound off)
  int ring_seconds = 0;    // length of the running ring, 0: none
  int ring_fps = 0;
  int failed_seconds = 0;  // a ring of this length could not be allocated
  ReplayWriter writer;
  uint32_t recording_resets = 0;  // machine_reset_count when it started
  Replay replay;
  ReplayPlayer player;
  bool watching = false;
  bool watch_first = false;  // the frame end it started at: no frame of it yet
  uint32_t watching_resets = 0;
};
TimeTravel tt;

constexpr int kMaxReplayNumber = 9999;

bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

bool replay_path(int n, char* out, size_t size) {
  const int w = std::snprintf(out, size, "%s/replay/%s_%d.cvr", app.home_dir, app.game_name, n);
  return w > 0 && static_cast<size_t>(w) < size;
}

void stop_watching(const char* why) {
  if (!tt.watching) return;
  if (why) std::fprintf(stderr, "cvemu: replay stopped at frame %u: %s\n", tt.player.frame, why);
  tt.watching = false;
  replay_free(tt.replay);
  tt.player = ReplayPlayer{};
}

void finish_recording() {
  if (!replay_recording(tt.writer)) return;
  // Always stopped during a frame end before the frame just run is counted.
  if (replay_record_finish(tt.writer, frame_buffer, false) != 0)
    std::fprintf(stderr, "cvemu: cannot write replay '%s'\n", tt.writer.path);
}

void end_rewinding() {
  if (!tt.rewinding) return;
  tt.rewinding = false;
  rewind_continue();
  audio_set_enabled(app.settings.snd_enable);
}

}  // namespace

void rewind_button(bool held) { tt.held = held; }

bool recording_replay() { return replay_recording(tt.writer); }

int next_replay_number() {
  char path[kPathSize * 2];
  for (int n = 0; n <= kMaxReplayNumber; ++n)
    if (replay_path(n, path, sizeof path) && !exists(path)) return n;
  return -1;
}

void toggle_recording() {
  if (replay_recording(tt.writer)) {
    finish_recording();
    return;
  }
  if (tt.watching) return;  // a replay being watched is not recorded again
  char path[kPathSize * 2];
  const int n = next_replay_number();
  if (n < 0 || !replay_path(n, path, sizeof path) ||
      !replay_record_start(tt.writer, path, app.settings.ntsc)) {
    std::fprintf(stderr, "cvemu: cannot record a replay into %s/replay/\n", app.home_dir);
    return;
  }
  tt.recording_resets = machine_reset_count;
}

int watch_replay(const char* path, char* why, unsigned why_size) {
  Replay r;
  if (replay_read(path, r, why, why_size) != 0) return 1;
  if ((r.pal ? 0 : 1) != app.settings.ntsc) set_video_standard(r.pal ? 0 : 1);
  finish_recording();
  stop_watching(nullptr);
  end_rewinding();
  tt.replay = r;
  replay_play_start(tt.player, tt.replay);
  tt.watching = true;
  tt.watch_first = true;
  tt.watching_resets = machine_reset_count;
  return 0;
}

bool watching_replay() { return tt.watching; }

void apply_rewind_settings() {
  const int fps = app.settings.ntsc ? 60 : 50;
  int seconds = app.settings.rewind_seconds;
  if (seconds < kRewindMinSeconds) seconds = kRewindMinSeconds;
  if (seconds > kRewindMaxSeconds) seconds = kRewindMaxSeconds;
  if (!app.settings.rewind_enabled) {
    if (rewind_running()) {
      end_rewinding();
      rewind_stop();
    }
    tt.ring_seconds = 0;
    tt.failed_seconds = 0;
    return;
  }
  if (rewind_running() && tt.ring_seconds == seconds && tt.ring_fps == fps) return;
  if (!rewind_running() && tt.failed_seconds == seconds) return;  // not again every frame
  end_rewinding();
  tt.ring_seconds = rewind_start(seconds, fps) ? seconds : 0;
  tt.failed_seconds = tt.ring_seconds == 0 ? seconds : 0;
  tt.ring_fps = fps;
}

void reset_time_travel() {
  replay_record_abandon(tt.writer);
  stop_watching(nullptr);
  rewind_stop();
  tt = TimeTravel{};
}

int play_frame_input() {
  const int result = poll_frame_input();
  apply_rewind_settings();  // follows the settings wherever they changed

  // A reset or a load (from a menu, a hotkey) ends a recording and a
  // replay being watched: what follows is another play.
  if (replay_recording(tt.writer) && tt.recording_resets != machine_reset_count) finish_recording();
  if (tt.watching && !tt.watch_first && tt.watching_resets != machine_reset_count)
    stop_watching("the machine was reset or another state loaded");

  if (tt.held && rewind_running()) {
    if (!tt.rewinding) {
      tt.rewinding = true;
      audio_set_enabled(0);
      finish_recording();
      stop_watching("rewound");
    }
    // Each frame shows the state before the one shown last; past the
    // oldest the picture stays there.
    rewind_step_back();
    return result;
  }
  end_rewinding();
  rewind_capture();

  if (replay_recording(tt.writer)) {
    replay_record_words(tt.writer, controllers.word[0], controllers.word[1]);
    replay_record_drawn(tt.writer, frame_buffer);
  }
  if (tt.watching) {
    if (tt.watch_first) {
      // The menu it was chosen in let go of the controllers: the first
      // frame's words again.
      tt.watch_first = false;
      replay_words(tt.replay, 0, &controllers.word[0], &controllers.word[1]);
      return result;
    }
    if (!replay_play_drawn(tt.player, frame_buffer)) {
      if (tt.player.mismatch)
        std::fprintf(stderr, "cvemu: replay: frame %u differs from the recording\n",
                     tt.player.mismatch_frame);
      stop_watching(nullptr);
      return result;
    }
    replay_play_input(tt.player);
  }
  return result;
}

// cv-headless: runs the emulated console with no display and no sound
// device for a fixed number of frames, for tests, scripts and benchmarks.
//
//   cv-headless --bios PATH --cart PATH --frames N [--pal] [--input FILE]
//               [--png OUT.png] [--dump-vram OUT] [--dump-ram OUT]
//               [--save-state FILE] [--load-state FILE]
//               [--frame-hashes FILE] [--memory] [--rewind SECONDS] [--record FILE]
//   cv-headless --bios PATH --cart PATH --replay FILE [...]
//
// Prints "hash: <hex>" (64-bit FNV-1a of the last frame's 272 x 208 palette
// indices) and "fps: <emulated frames per second>" on standard output, and
// first "pages: <N> ..." for a bank-switched cartridge.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cv_headless_png.h"
#include "input_script.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/memory.h"
#include "machine/render.h"
#include "machine/replay.h"
#include "machine/rewind.h"
#include "machine/scanline.h"
#include "machine/state_file.h"
#include "machine/vdp.h"
#include "z80/z80.h"

namespace {

// Runs the emulated console for a set number of frames and reports on the last one. main reads the
// options, loads BIOS and cartridge, optionally starts from a saved state or a replay, and then
// hands control to z80_run. From there the two hooks do the work: frame_input prepares the
// controller words for the next frame, and frame_present counts and hashes the drawn one and sets
// machine_stop at the end. The hooks share the global run with main, so main fills it before the
// run and reads failures out of it afterwards.
constexpr const char* kUsage =
    "usage: cv-headless --bios PATH --cart PATH --frames N [--pal] [--input FILE]\n"
    "                   [--png OUT.png] [--dump-vram OUT] [--dump-ram OUT]\n"
    "                   [--save-state FILE] [--load-state FILE]\n"
    "                   [--frame-hashes FILE] [--memory] [--rewind SECONDS]\n"
    "                   [--record FILE]\n"
    "       cv-headless --bios PATH --cart PATH --replay FILE [...]\n"
    "\n"
    "Runs the console with no display and no sound for N frames.\n"
    "  --bios PATH       8 KB BIOS image\n"
    "  --cart PATH       cartridge image (.col, .rom) or .zip archive holding one:\n"
    "                    up to 32 KB, or bank-switched 64 KB to 1 MB (16 KB pages,\n"
    "                    the header at the start of the last page)\n"
    "  --frames N        number of frames to run (at least 1)\n"
    "  --pal             PAL timing (50 frames per second) instead of NTSC\n"
    "  --input FILE      input script: lines \"FRAME WORD0 WORD1\" in hexadecimal;\n"
    "                    from frame FRAME on (the first frame is 0) the two\n"
    "                    controller words are WORD0 and WORD1 (active low:\n"
    "                    bits 0-3 key, 6 keypad fire, 8-11 up/right/down/left,\n"
    "                    14 joystick fire; FFFF = nothing pressed); frames in\n"
    "                    rising order; '#' starts a comment; numbers are plain\n"
    "                    hex digits (no sign, no 0x), FRAME at most FFFFFFFF\n"
    "  --png OUT.png     last frame as a 272x208 palette PNG\n"
    "  --dump-vram OUT   the 16 KB of video memory, raw\n"
    "  --dump-ram OUT    the 64 KB address space as the processor sees it, raw\n"
    "  --save-state FILE the state at the end of the last frame, as a menu opened\n"
    "                    there saves it (.stz compressed, any other name plain),\n"
    "                    with its sections (the selected page of a bank-switched\n"
    "                    cartridge)\n"
    "  --load-state FILE a state file (.stz compressed, any other name plain)\n"
    "                    loaded before the first frame as a menu loads it, so\n"
    "                    the run continues from the frame it was saved at\n"
    "  --frame-hashes FILE every frame's hash, one line of 16 hex digits a frame\n"
    "  --memory          prints \"memory: peak <KB> KB after frame <N>, peak <KB> KB\n"
    "                    at the end\" (N is a tenth of the run, at least 1): the\n"
    "                    process's peak resident memory, flat in a long run\n"
    "  --rewind SECONDS  keeps a rewind ring of SECONDS (10-120) as the program\n"
    "                    does, taking its states at the frame ends; with --memory\n"
    "                    also prints \"rewind: <N> states, <KB> KB\"\n"
    "  --record FILE     records the run from the end of its first frame on as a\n"
    "                    replay (.cvr): frames 1 to N - 1 with their controller\n"
    "                    words, playable with --replay\n"
    "  --replay FILE     plays a recorded replay (.cvr) from its start state with\n"
    "                    its controller words instead of --frames and --input,\n"
    "                    printing \"replay frame <N>: <hash>\" for each frame hash it\n"
    "                    recorded; a frame whose hash differs from the recorded\n"
    "                    one is reported and the exit status is 1\n"
    "Prints \"hash: <hex>\" of the last frame and \"fps: <frames per second>\";\n"
    "first \"pages: <N> (bank-switched, <KB> KB)\" for a bank-switched cartridge.\n";

// What main and the hooks share, since the hooks take no arguments. A failure inside a hook is
// only noted in a flag here; main reports it once the run is over.
struct Run {
  // Comes from --frames, or from the replay's own length with --replay.
  unsigned long frames_wanted = 0;
  // Raised at the end of frame_present, so while frame_input runs it still equals the number of
  // the frame that is ending, counted from 0.
  unsigned long frames_done = 0;
  std::vector<InputStep> input;
  // Index of the first script step not yet applied; it only moves forward, which is why the script
  // must be in rising frame order.
  size_t next_input = 0;
  const char* save_path = nullptr;
  bool save_failed = false;
  std::FILE* hash_log = nullptr;
  bool hash_log_failed = false;
  unsigned long memory_frame = 0;  // 0: no memory figures
  long early_rss_kb = 0;
  bool rewind = false;
  Replay replay;
  // Its replay pointer doubles as the mode switch: the hooks and main treat a non-null pointer as
  // a replay run.
  ReplayPlayer player;
  const char* record_path = nullptr;
  ReplayWriter writer;
  bool record_failed = false;
};
Run run;
int ntsc_timing = 1;

// Puts the script's words for frame `frame` (and any earlier ones not yet
// applied) into the controllers.
void apply_input(unsigned long frame) {
  // If several steps are due at once, they are applied in order and the last one wins. Without a
  // new step the words stay as they were, so a key is held until a later line releases it.
  while (run.next_input < run.input.size() && run.input[run.next_input].frame <= frame) {
    controllers.word[0] = run.input[run.next_input].word0;
    controllers.word[1] = run.input[run.next_input].word1;
    ++run.next_input;
  }
}

// Declared ahead because frame_input needs it for the save file's name.
bool ends_with_nocase(const std::string& s, const char* suffix);

// The input step at the end of frame k sets up the words of frame k + 1;
// at the last frame end the state is saved there, where a menu would.
int frame_input() {
  // Done before the replay branch returns, so the ring is filled during replays too.
  if (run.rewind) rewind_capture();
  // A replay brings its own controller words, so the script and the recorder are passed over.
  if (run.player.replay) {
    replay_play_input(run.player);
    return 0;
  }
  // At the end of the first frame frames_done is still 0, so this applies the steps for frame 1.
  // main applies those for frame 0 itself.
  apply_input(run.frames_done + 1);
  if (run.record_path) {
    // Recording opens at the end of frame 0, so that frame is the starting point and not part of
    // the replay. The words stored just below are already those of frame 1.
    if (run.frames_done == 0 && !replay_record_start(run.writer, run.record_path, ntsc_timing))
      run.record_failed = true;
    replay_record_words(run.writer, controllers.word[0], controllers.word[1]);
  }
  // The last frame is not counted yet at this point, hence the + 1: with --frames 1 the state is
  // saved at the very first frame end. The words for the following frame are already in the
  // controllers by then.
  if (run.save_path && run.frames_done + 1 == run.frames_wanted)
    run.save_failed = save_state_file(run.save_path, ends_with_nocase(run.save_path, ".stz")) != 0;
  return 0;
}

// Peak resident memory of this process so far, in KB.
long peak_rss_kb() {
  // Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so two equal
  // readings mean that the peak did not grow between them.
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Runs once for each drawn frame. Logging, checking and recording come before the count goes up,
// and the stop tests set machine_stop, which ends z80_run.
void frame_present() {
  if (run.hash_log && std::fprintf(run.hash_log, "%016" PRIx64 "\n", frame_hash(frame_buffer)) < 0)
    run.hash_log_failed = true;
  if (run.player.replay) {
    uint64_t recorded;
    // The recorded value only tells whether this frame has a hash in the replay; the hash printed
    // is the one computed in this run.
    if (replay_hash(run.replay, run.player.frame, &recorded))
      std::printf("replay frame %u: %016" PRIx64 "\n", run.player.frame, frame_hash(frame_buffer));
    if (!replay_play_drawn(run.player, frame_buffer)) machine_stop = true;
  }
  if (run.record_path) replay_record_drawn(run.writer, frame_buffer);
  ++run.frames_done;
  // frames_done is at least 1 here, so a memory_frame of 0 never matches and no early figure is
  // taken.
  if (run.frames_done == run.memory_frame) run.early_rss_kb = peak_rss_kb();
  if (run.frames_done >= run.frames_wanted) machine_stop = true;
}

// fmt must contain exactly one %s, which is why fixed messages are passed as the argument of "%s".
// The return value is the exit status for a failed run; wrong usage returns 2 instead.
int fail(const char* fmt, const char* arg) {
  std::fprintf(stderr, "cv-headless: ");
  std::fprintf(stderr, fmt, arg);
  std::fprintf(stderr, "\n");
  return 1;
}

bool write_raw(const char* path, const uint8_t* data, size_t size) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "wb"), std::fclose);
  // The flush is checked because fwrite may only have filled the buffer, and a full disk would
  // then show up first in the close, whose result the unique_ptr discards.
  return f && std::fwrite(data, 1, size, f.get()) == size && std::fflush(f.get()) == 0;
}

// Needed as a separate test because on Linux fopen can open a directory for reading, and only the
// later reads fail. A path that does not exist counts as no directory.
bool is_directory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Only s is lowered, so suffix must be given in lower case: "GAME.ZIP" matches ".zip". A string
// shorter than the suffix never matches.
bool ends_with_nocase(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

// Returns 0 on success, 2 for a wrong command line and 1 for anything that fails later, including
// a replay whose hashes differ.
int main(int argc, char** argv) {
  const char* bios = nullptr;
  const char* cart = nullptr;
  const char* frames = nullptr;
  const char* input = nullptr;
  const char* png = nullptr;
  const char* vram_out = nullptr;
  const char* ram_out = nullptr;
  const char* load_path = nullptr;
  const char* hash_path = nullptr;
  const char* replay_path = nullptr;
  const char* rewind_seconds = nullptr;
  bool pal = false;
  bool memory = false;

  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value, whatever it looks like, and moves i past it.
    // With nothing left i stays put, so the error message below still names the option.
    auto value = [&](const char*& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--bios") {
      ok = value(bios);
    } else if (a == "--cart") {
      ok = value(cart);
    } else if (a == "--frames") {
      ok = value(frames);
    } else if (a == "--input") {
      ok = value(input);
    } else if (a == "--png") {
      ok = value(png);
    } else if (a == "--dump-vram") {
      ok = value(vram_out);
    } else if (a == "--dump-ram") {
      ok = value(ram_out);
    } else if (a == "--save-state") {
      ok = value(run.save_path);
    } else if (a == "--load-state") {
      ok = value(load_path);
    } else if (a == "--frame-hashes") {
      ok = value(hash_path);
    } else if (a == "--replay") {
      ok = value(replay_path);
    } else if (a == "--record") {
      ok = value(run.record_path);
    } else if (a == "--rewind") {
      ok = value(rewind_seconds);
    } else if (a == "--memory") {
      memory = true;
    } else if (a == "--pal") {
      pal = true;
    } else {
      std::fprintf(stderr, "cv-headless: unknown argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "cv-headless: %s needs a value\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (!bios || !cart || (!frames && !replay_path)) {
    std::fprintf(stderr, "cv-headless: --bios, --cart and --frames (or --replay) are required\n%s",
                 kUsage);
    return 2;
  }
  if (replay_path && run.record_path) return fail("%s", "--replay and --record do not go together");
  if (replay_path && (frames || input || load_path))
    return fail("%s", "--replay plays its own frames: no --frames, --input or --load-state");
  char* end = nullptr;
  if (frames) {
    unsigned long n = std::strtoul(frames, &end, 10);
    // Rejects an empty string, trailing characters as in "60x", and 0. "-5" is refused as well:
    // strtoul wraps it to a huge number, which is over the upper limit.
    if (end == frames || *end || n < 1 || n > 100000000ul)
      return fail("--frames must be a number from 1 up, not '%s'", frames);
    run.frames_wanted = n;
  }
  if (rewind_seconds) {
    long s = std::strtol(rewind_seconds, &end, 10);
    if (end == rewind_seconds || *end || s < kRewindMinSeconds || s > kRewindMaxSeconds)
      return fail("--rewind must be a number of seconds from 10 to 120, not '%s'", rewind_seconds);
    run.rewind = true;
    // The ring is told the frame rate along with the length, 50 for --pal and 60 otherwise.
    if (!rewind_start(static_cast<int>(s), pal ? 50 : 60)) return fail("%s", "out of memory");
  }
  if (input) {
    ScriptResult r = read_input_script(input, run.input);
    if (r.error != ScriptError::kNone) {
      if (r.line == 0)
        std::fprintf(stderr, "cv-headless: input script '%s': %s\n", input,
                     input_script_error_text(r.error));
      else
        std::fprintf(stderr, "cv-headless: input script '%s', line %zu: %s\n", input, r.line,
                     input_script_error_text(r.error));
      return 1;
    }
  }

  if (!alloc_machine() || !init_renderer()) return fail("%s", "out of memory");
  if (is_directory(bios)) return fail("BIOS '%s' is a directory, not an image file", bios);
  if (!load_bios(bios))
    return fail("cannot load BIOS '%s': missing, unreadable or shorter than 8192 bytes", bios);

  set_video_timing(pal ? 0 : 1);
  ntsc_timing = pal ? 0 : 1;
  // Read after set_video_timing, so that the slice length matches the timing just chosen.
  z80.period = line_period;
  std::string cart_path = cart;
  bool archive = ends_with_nocase(cart_path, ".zip");
  if (is_directory(cart))
    return fail("cartridge '%s' is a directory, not an image file or archive", cart);
  // Opened once just to see whether it can be, so that a wrong path gets its own message instead
  // of a complaint about the archive's contents.
  if (std::FILE* probe = std::fopen(cart, "rb")) {
    std::fclose(probe);
  } else {
    return fail("cannot open cartridge '%s'", cart);
  }
  if (archive && !find_archive_entry(cart, "rom.col"))
    return fail(
        "no cartridge image (a name ending in .col or .rom, or containing \"col\" or \"rom\") in "
        "archive '%s'",
        cart);
  if (load_cartridge(cart, archive ? 1 : 0) != 0) {
    std::fprintf(stderr, "cv-headless: cannot load cartridge %s'%s': %s\n", archive ? "from " : "",
                 cart, cartridge_error_text(cartridge_last_error()));
    return 1;
  }
  // pages stays 0 for a plain cartridge. With 16 KB pages, 4 pages print as 64 KB.
  if (cart_banks.pages != 0)
    std::printf("pages: %d (bank-switched, %d KB)\n", cart_banks.pages,
                cart_banks.pages * kPageSize / 1024);

  machine_hooks.frame_input = frame_input;
  if (replay_path) {
    // Read once the cartridge is in: a bank-switched game's state is
    // checked against it.
    char why[200];
    // The joined message is a temporary that lives until fail has returned, so passing its c_str
    // is valid.
    if (replay_read(replay_path, run.replay, why, sizeof why) != 0)
      return fail("cannot play replay: %s", (std::string(replay_path) + ": " + why).c_str());
    // --frames is refused together with --replay, so the length has to come from the recording for
    // frame_present to know when to stop.
    run.frames_wanted = run.replay.frames;
    set_video_timing(run.replay.pal ? 0 : 1);
    // As a state loaded from a menu: the rest of the frame end it was
    // taken at runs first, outside the replay's frames.
    replay_play_start(run.player, run.replay);
    const uint16_t answer = frame_end_rest();
    // frame_end_rest stands in for the end of a slice, so the same steps follow as in a running
    // machine: refill the budget, then take the interrupt. FFFF means that none is due.
    z80.budget = z80.period;
    if (answer != 0xFFFF) z80_interrupt(answer);
  }
  if (load_path) {
    // The file name alone decides whether the state is read as compressed; the content is not
    // examined here.
    if (load_state_file(load_path, ends_with_nocase(load_path, ".stz")) != 0) {
      std::fprintf(stderr, "cv-headless: cannot load state '%s': %s\n", load_path,
                   state_error_text(state_last_error()));
      return 1;
    }
    // A menu loads a state inside a frame end, and the rest of that frame
    // end runs before the next slice; so does it here (not counted as a
    // frame of this run).
    const uint16_t answer = frame_end_rest();
    z80.budget = z80.period;
    if (answer != 0xFFFF) z80_interrupt(answer);
  }
  if (hash_path) {
    // Opened before the run, so that a bad path fails at once and not after all the frames.
    run.hash_log = std::fopen(hash_path, "w");
    if (!run.hash_log) return fail("cannot write '%s'", hash_path);
  }
  // A tenth of the run in whole frames: 300 gives 30, while 5 gives 0 and is raised to 1, because
  // 0 would switch the figure off.
  if (memory) run.memory_frame = run.frames_wanted / 10 > 0 ? run.frames_wanted / 10 : 1;
  // Installed only after the frame_end_rest calls above, so nothing they present is counted,
  // logged or compared.
  machine_hooks.frame_present = frame_present;
  // The hook only sets words from frame 1 on, so those of frame 0 go in here. In a replay the
  // script is empty and this does nothing.
  apply_input(0);
  // The clock covers z80_run with its hooks, but none of the loading before it or the file writing
  // after it.
  auto start = std::chrono::steady_clock::now();
  z80_run();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // From here on a failure only sets the status, so one unwritable file does not keep the other
  // outputs or the hash from being produced.
  int status = 0;
  if (png && !write_index_png(png, frame_buffer, kFrameWidth, kFrameHeight))
    status = fail("cannot write '%s'", png);
  if (vram_out && !write_raw(vram_out, vdp.vram, kVramSize))
    status = fail("cannot write '%s'", vram_out);
  if (ram_out) {
    std::vector<uint8_t> space(kMemorySize);
    // Copied into a flat buffer first, because the processor's view is put together from the
    // cartridge, BIOS and RAM areas.
    copy_address_space(space.data());
    if (!write_raw(ram_out, space.data(), kMemorySize)) status = fail("cannot write '%s'", ram_out);
  }
  // The tests run left to right, so replay_record_finish is not reached after a failed start or in
  // a one-frame run, which ends before there is a frame to record.
  if (run.record_path && (run.record_failed || run.frames_wanted < 2 ||
                          replay_record_finish(run.writer, frame_buffer, true) != 0))
    status = fail("cannot write replay '%s' (it needs at least 2 frames)", run.record_path);
  if (run.save_failed) status = fail("cannot write state '%s'", run.save_path);
  // fclose comes first in the condition, so the log is closed even if an earlier write failed, and
  // an error while flushing is caught as well.
  if (run.hash_log && (std::fclose(run.hash_log) != 0 || run.hash_log_failed))
    status = fail("cannot write '%s'", hash_path);
  if (run.player.replay) {
    // Only one differing frame is described, with both hashes; the summary line is printed either
    // way.
    if (run.player.mismatch) {
      std::fprintf(stderr,
                   "cv-headless: replay '%s': frame %u shows hash %016" PRIx64
                   ", the recording saw %016" PRIx64 "\n",
                   replay_path, run.player.mismatch_frame, run.player.mismatch_hash,
                   run.player.recorded_hash);
      status = 1;
    }
    std::printf("replay: %u frames, %u hashes checked, %s\n", run.player.frame, run.player.checked,
                run.player.mismatch ? "MISMATCH" : "all equal");
  }
  if (memory && run.rewind)
    std::printf("rewind: %d states, %zu KB\n", rewind_states_kept(), rewind_bytes_used() / 1024);
  if (memory)
    std::printf("memory: peak %ld KB after frame %lu, peak %ld KB at the end\n", run.early_rss_kb,
                run.memory_frame, peak_rss_kb());
  std::printf("hash: %016" PRIx64 "\n", frame_hash(frame_buffer));
  // Uses the frames actually drawn, which can be fewer than requested if a replay stops early. The
  // test avoids dividing by a measured time of zero.
  std::printf("fps: %.0f\n", seconds > 0 ? static_cast<double>(run.frames_done) / seconds : 0.0);
  replay_free(run.replay);
  rewind_stop();
  free_renderer();
  free_machine();
  return status;
}

/* Test-only companion of the end-to-end sound check, preloaded into the
 * real program: a sound card's clock for the display library's disk audio
 * driver, and a log of when things happen.
 *
 * The disk driver sleeps a whole number of milliseconds after each buffer
 * it writes, plus however late the sleep ends, so it takes samples a few
 * percent faster or slower than 44100 a second (512-frame buffers: 45700
 * a second with 11 ms, 42000 with 12 ms), far beyond what the program's
 * drift steering follows (0.5 %). Here the sleeps of the audio thread keep
 * an absolute schedule of one buffer's time at exactly 44100 frames a
 * second, as a card's clock would.
 *
 * CV_CARD_LOG names a file that gets, one a line, with microseconds of the
 * monotonic clock:
 *   a <us> <bytes>  the audio thread writes a buffer of that size
 *   d <us>          a sleep of the main thread ends (the frame pacing)
 *   f <us>          the main thread starts to show a frame (SDL_Flip)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kRate = 44100, kBytesPerFrame = 4 };
static const int64_t kNsPerSecond = 1000000000;
static const int64_t kResetNs = 100000000; /* a schedule this far behind starts anew */

static pthread_t main_thread;
static FILE* log_file;
static pthread_mutex_t log_lock = PTHREAD_MUTEX_INITIALIZER;
static int64_t audio_due_ns;    /* when the audio thread's sleep ends */
static int64_t audio_buffer_ns; /* one buffer's time at the card's rate */

static int64_t now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * kNsPerSecond + t.tv_nsec;
}

static void log_event(char kind, long bytes) {
  if (log_file == NULL) return;
  pthread_mutex_lock(&log_lock);
  if (bytes >= 0)
    fprintf(log_file, "%c %lld %ld\n", kind, (long long)(now_ns() / 1000), bytes);
  else
    fprintf(log_file, "%c %lld\n", kind, (long long)(now_ns() / 1000));
  fflush(log_file);
  pthread_mutex_unlock(&log_lock);
}

__attribute__((constructor)) static void start(void) {
  main_thread = pthread_self();
  const char* path = getenv("CV_CARD_LOG");
  if (path != NULL) log_file = fopen(path, "w");
}

static int on_main_thread(void) { return pthread_equal(pthread_self(), main_thread); }

void SDL_Delay(uint32_t ms) {
  static void (*real)(uint32_t);
  if (real == NULL) real = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
  if (on_main_thread() || audio_buffer_ns == 0) {
    real(ms);
    if (on_main_thread()) log_event('d', -1);
    return;
  }
  const int64_t now = now_ns();
  audio_due_ns += audio_buffer_ns;
  if (audio_due_ns < now - kResetNs || audio_due_ns > now + kResetNs)
    audio_due_ns = now + audio_buffer_ns;
  struct timespec t = {(time_t)(audio_due_ns / kNsPerSecond), (long)(audio_due_ns % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
  }
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
  static size_t (*real)(const void*, size_t, size_t, FILE*);
  if (real == NULL)
    real = (size_t(*)(const void*, size_t, size_t, FILE*))dlsym(RTLD_NEXT, "fwrite");
  if (!on_main_thread() && file != log_file) {
    const long bytes = (long)(size * count);
    if (audio_buffer_ns == 0) audio_due_ns = now_ns();
    audio_buffer_ns = (int64_t)bytes / kBytesPerFrame * kNsPerSecond / kRate;
    log_event('a', bytes);
  }
  return real(data, size, count, file);
}

int SDL_Flip(void* screen) {
  static int (*real)(void*);
  if (real == NULL) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_Flip");
  if (on_main_thread()) log_event('f', -1);
  return real(screen);
}

/* present_probe: an LD_PRELOAD library for bench/startup.sh that times a program's frames from
 * outside. It writes to the file named by ADDON_PRESENT_LOG one line per event, "present NS CPU" for
 * each SDL_RenderPresent and "loop NS CPU" each time SDL_PollEvent finds the queue empty (once per turn
 * of a frame loop, whether or not that frame is presented), "wait NS CPU" and "woke NS CPU" around each
 * SDL_WaitEventTimeout the program calls (a loop with nothing to do sleeps there), NS being CLOCK_MONOTONIC nanoseconds and
 * CPU the processor time the whole process has used so far, in nanoseconds, all threads. After
 * ADDON_PRESENT_EXIT_AFTER presented frames (if set) it ends the process. Nothing else changes. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef union SDL_Event SDL_Event;
typedef void (*PresentFn)(SDL_Renderer*);
typedef int (*PollFn)(SDL_Event*);
typedef int (*WaitFn)(SDL_Event*, int);

static FILE* logFile;
static long exitAfter = -1;
static long presented;

__attribute__((constructor)) static void Open(void) {
    const char* path = getenv("ADDON_PRESENT_LOG");
    if (path != NULL && *path != '\0') logFile = fopen(path, "w");
    const char* after = getenv("ADDON_PRESENT_EXIT_AFTER");
    if (after != NULL && *after != '\0') exitAfter = strtol(after, NULL, 10);
}

static void Note(const char* what) {
    if (logFile == NULL) return;
    struct timespec now, cpu;
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    fprintf(logFile, "%s %lld %lld\n", what, (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
            (long long)cpu.tv_sec * 1000000000LL + cpu.tv_nsec);
    fflush(logFile);
}

/* The real function: the next definition after this library, or, for a program that loads SDL2 with
 * dlopen in a local scope (the app's window module), SDL2's own, looked up in the library already
 * loaded. */
static void* Real(const char* name) {
    void* function = dlsym(RTLD_NEXT, name);
    if (function != NULL) return function;
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl != NULL ? dlsym(sdl, name) : NULL;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static PresentFn real;
    if (real == NULL) real = (PresentFn)Real("SDL_RenderPresent");
    real(renderer);
    Note("present");
    ++presented;
    if (exitAfter > 0 && presented >= exitAfter) _exit(0);
}

int SDL_PollEvent(SDL_Event* event) {
    static PollFn real;
    if (real == NULL) real = (PollFn)Real("SDL_PollEvent");
    const int pending = real(event);
    if (pending == 0) Note("loop");
    return pending;
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    static WaitFn real;
    if (real == NULL) real = (WaitFn)Real("SDL_WaitEventTimeout");
    Note("wait");
    const int got = real(event, timeout);
    Note("woke");
    return got;
}

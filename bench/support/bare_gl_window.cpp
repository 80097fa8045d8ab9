// The benchmarks' bare peer: the least a program does to put OpenGL frames
// on screen with SDL2, with the same kind of window and context as the
// game's device (3.3 core, double-buffered, 882 x 820).
//
//   bench_bare_gl_window              presents once and, as the game does
//                                     under WQ_EXIT_AT_FIRST_PICTURE, says so
//                                     on stderr and ends at once (start-up)
//   bench_bare_gl_window --keep-presenting
//                                     presents until it is ended, saying
//                                     "ready" on stdout after sixty frames
//                                     (resident memory)
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool keepPresenting = argc > 1 && std::strcmp(argv[1], "--keep-presenting") == 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 882, 820,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "bare_gl_window: %s\n", SDL_GetError());
    return 1;
  }
  for (int frame = 0;; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.2f, 0.3f, static_cast<float>(frame % 60) / 60.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (!keepPresenting) {
      static constexpr char kLine[] = "first picture presented\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
      _exit(0);
    }
    if (frame == 60) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}

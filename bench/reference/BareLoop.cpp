// The reference for the game's idle frame cost: the least an SDL2 + OpenGL 3.3 program
// does to show the game's window at its rate. It opens the same window (1024 x 768, core
// 3.3, double-buffered, 24-bit depth), and sixty times a second clears it and presents,
// with vertical sync where the driver offers it and a sleep to the next frame otherwise.
// With the argument "shader" it also builds one small shader program first, which is what
// any program that draws pays the driver's shader compiler once. Ends on a close request
// (SIGTERM included).
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

const char* kVertexShader = "#version 330 core\nlayout(location = 0) in vec3 aPosition;\nuniform mat4 uMatrix;\n"
                            "void main() { gl_Position = uMatrix * vec4(aPosition, 1.0); }\n";
const char* kFragmentShader = "#version 330 core\nuniform sampler2D uTexture;\nout vec4 fragColor;\n"
                              "void main() { fragColor = texture(uTexture, vec2(0.5)); }\n";

void BuildShaderProgram() {
    GLuint program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, kVertexShader}, std::pair{GL_FRAGMENT_SHADER, kFragmentShader}}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    glUseProgram(program);
}

}  // namespace

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    if (argc > 1 && std::strcmp(argv[1], "shader") == 0) BuildShaderProgram();
    glClearColor(0.267f, 0.267f, 0.267f, 1.0f);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frame = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        next += frame;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) {
            SDL_Delay(Uint32((next - now) * 1000 / frequency));
        } else if (now - next > frame) {
            next = now;  // fell behind: no burst to catch up
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The reference for the game's idle frame cost: the least an SDL2 + OpenGL 3.3 program
// does to show the game's window at its rate. It opens the same window (1024 x 768, core
// 3.3, double-buffered, 24-bit depth), and sixty times a second clears it and presents,
// with vertical sync where the driver offers it and a sleep to the next frame otherwise.
// With the argument "shader" it also builds and binds the shader program the engine's
// device builds (the same two sources), as the game does before its first frame. With
// "draw" it also draws one small textured, blended quad with that program every frame:
// Mesa's compiler makes the machine code at the first draw, not at the link, so this is
// what a program pays once it draws anything with the shader. Ends on a close request
// (SIGTERM included). With KAVRO_FRAME_MARK naming a file it appends "first SECONDS
// PEAK_KB" there after its first buffer swap, as the game does (monotonic clock, VmHWM).
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// The engine's device sources (engine/render/Render.cpp), kept word for word.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in float aSize;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 p = uViewProjection * vec4(aPosition, 1.0);
    gl_Position = vec4(p.x, p.y, 2.0 * p.z - p.w, p.w);
    gl_PointSize = max(aSize, 1.0);
    vColor = aColor;
    vUV = aUV;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTexture;
uniform int uTextured;
uniform int uPointSprite;
uniform int uLighting;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uLighting != 0) c.rgb = vec3(0.0);
    if (uTextured != 0) c *= texture(uTexture, uPointSprite != 0 ? gl_PointCoord : vUV);
    fragColor = c;
}
)";

// The engine's vertex layout: position, normal (unused), ARGB colour, texture position.
struct Vertex {
    float x, y, z, nx, ny, nz;
    unsigned color;
    float u, v;
};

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
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, identity);
    glUniform1i(glGetUniformLocation(program, "uTextured"), 1);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
}

// A white 2 x 2 texture and one quad near the window's corner, bound and blended as the
// engine draws its sprites.
void PrepareQuad() {
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    constexpr unsigned kHalfWhite = 0x80FFFFFF;
    const Vertex quad[6] = {
        {-1.00f, -1.00f, 0, 0, 0, 0, kHalfWhite, 0, 0}, {-0.95f, -1.00f, 0, 0, 0, 0, kHalfWhite, 1, 0},
        {-0.95f, -0.95f, 0, 0, 0, 0, kHalfWhite, 1, 1}, {-1.00f, -1.00f, 0, 0, 0, 0, kHalfWhite, 0, 0},
        {-0.95f, -0.95f, 0, 0, 0, 0, kHalfWhite, 1, 1}, {-1.00f, -0.95f, 0, 0, 0, 0, kHalfWhite, 0, 1}};
    GLuint vao = 0, buffer = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void MarkFirstFrame() {
    const char* file = std::getenv("KAVRO_FRAME_MARK");
    if (file == nullptr || *file == '\0') return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "first %lld.%09ld %ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec, peak);
        std::fclose(out);
    }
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
    const bool draws = argc > 1 && std::strcmp(argv[1], "draw") == 0;
    if (draws || (argc > 1 && std::strcmp(argv[1], "shader") == 0)) BuildShaderProgram();
    if (draws) PrepareQuad();
    glClearColor(0.267f, 0.267f, 0.267f, 1.0f);

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 frame = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    bool marked = false;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (draws) glDrawArrays(GL_TRIANGLES, 0, 6);
        SDL_GL_SwapWindow(window);
        if (!marked) {
            MarkFirstFrame();
            marked = true;
        }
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

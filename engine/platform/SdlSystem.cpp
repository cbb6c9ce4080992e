#include "engine/platform/SdlSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <sys/stat.h>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// Frees what SDL allocated for us on every path out.
struct SdlText {
    char* Text;
    ~SdlText() { SDL_free(Text); }
};

}  // namespace

std::optional<std::string> ReadFileThroughSdl(const std::string& file) {
    // A folder opens as a stream on Linux and reads as nothing; a packed asset has no stat.
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return std::nullopt;
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (stream == nullptr) return std::nullopt;
    std::string text;
    char buffer[16384];
    for (;;) {
        const std::size_t got = SDL_RWread(stream, buffer, 1, sizeof buffer);
        if (got == 0) break;
        text.append(buffer, got);
    }
    SDL_RWclose(stream);
    return text;
}

std::string PreferenceFolder(const std::string& organization, const std::string& application) {
    const SdlText path{SDL_GetPrefPath(organization.c_str(), application.c_str())};
    if (path.Text == nullptr) throw Exception(std::string("Can't make the data folder: ") + SDL_GetError());
    return path.Text;
}

std::string ExecutableFolder() {
    const SdlText path{SDL_GetBasePath()};
    return path.Text == nullptr ? std::string() : std::string(path.Text);
}

void RouteLog(const std::string& program) {
#if defined(__ANDROID__)
    // The system log tags every line itself.
    (void)program;
    Log::SetSink([](LogLevel level, std::string_view message) {
        const SDL_LogPriority priority = level == LogLevel::Error     ? SDL_LOG_PRIORITY_ERROR
                                         : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                                      : SDL_LOG_PRIORITY_INFO;
        SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%.*s", static_cast<int>(message.size()),
                       message.data());
    });
#else
    // SDL's own desktop log would put "ERROR: " before our lines; stderr with the program's name
    // is what a player reads in a terminal.
    Log::SetProgram(program);
#endif
}

std::string MissingDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const auto IsSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (IsSet("SDL_VIDEODRIVER")) return {};
    const std::string advice = "; use --headless to run without a window.";
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        return "No display to open a window on (DISPLAY is not set)" + advice;
    // When the named display cannot be reached SDL falls back to a driver that shows nothing.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("No display to open a window on (") + SDL_GetError() + ")" + advice;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver == nullptr ? "" : driver;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (name != "x11" && name != "wayland") {
        const char* display = std::getenv("DISPLAY");
        return "No display to open a window on (DISPLAY " + std::string(display != nullptr ? display : "") +
               " cannot be opened)" + advice;
    }
#endif
    return {};
}

bool ShowErrorBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace Engine

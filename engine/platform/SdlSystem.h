#pragma once

#include <optional>
#include <string>

namespace Engine {

// The platform's services outside rendering, all through SDL so they work on a phone too.

// The whole file at `file` read through SDL's file streams (which also read files packed in an
// Android package), or nullopt when there is no such file (or it is a folder).
std::optional<std::string> ReadFileThroughSdl(const std::string& file);

// SDL's preference path for the organisation and application, created if missing and ending
// in "/". On Linux: $XDG_DATA_HOME/organization/application/ (else under ~/.local/share).
// Throws Engine::Exception with SDL's reason when there is none (no writable home, say).
std::string PreferenceFolder(const std::string& organization, const std::string& application);

// The folder of the running executable, ending in "/", or empty when SDL cannot tell.
std::string ExecutableFolder();

// Sends the engine log where the platform keeps it: on the desktop stderr, each line starting
// with `program` ("pellmar: error: ..."); on a phone the system log, through SDL.
void RouteLog(const std::string& program);

// Empty when a window can be opened; otherwise why not, one line. On the Linux desktop a
// window needs an X11 or Wayland display that SDL can reach, unless SDL_VIDEODRIVER picks
// a driver.
std::string MissingDisplay();

// Shows `text` in SDL's error message box and waits until it is dismissed; false when no box
// could be shown.
bool ShowErrorBox(const std::string& title, const std::string& text);

}  // namespace Engine

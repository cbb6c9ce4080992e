#pragma once

#include <memory>
#include <string>

#include "engine/render/IRenderer.h"

namespace Engine {

// Shared by both SDL back ends.
struct RendererOptions {
    // The logical screen: portrait, scaled to the window in window mode.
    int Width = 720;
    int Height = 1280;
    // Folder that texture paths are relative to (PlatformHost gives the runtime's resources root).
    std::string ResourcesRoot;
    // The text font, relative to ResourcesRoot.
    std::string FontPath = "Fonts/DejaVuSans.ttf";
    // Where sprites rasterised at their drawn size are kept for later runs (see SpriteCache);
    // empty keeps none.
    std::string SpriteCacheFolder;
    // True: the off-screen renderer leaves out the parts of quads that opaque quads drawn
    // later replace. False: every quad is drawn whole, as a window always draws them. The
    // frame's pixels are the same either way.
    bool CutHiddenParts = true;
};

struct WindowOptions {
    std::string Title = "Game";
    // The window's icon, a PNG relative to Renderer.ResourcesRoot (empty: none).
    std::string Icon;
    // The id the desktop knows the game by, its desktop entry's name: task bars find the
    // entry's name and icon for the window through it (empty: SDL's default, the command).
    std::string AppId;
    // Initial window size in screen pixels; the logical screen is scaled into it.
    int WindowWidth = 450;
    int WindowHeight = 800;
    bool VSync = true;
    // Read every frame back before presenting, so ReadPixels/SavePng work (costs time).
    bool KeepLastFrame = false;
    RendererOptions Renderer;
};

// Software rendering into an off-screen surface; needs no display. Throws Engine::Exception
// when SDL cannot make the surface or renderer.
std::unique_ptr<IRenderer> CreateHeadlessRenderer(const RendererOptions& options = {});

// A window with vsync and the logical screen scaled to it, fitted to its display with its frame
// (see OpenWindow). Throws Engine::Exception when no window can be opened.
std::unique_ptr<IRenderer> CreateWindowRenderer(const WindowOptions& options = {});

// The SDL renderer's name ("software (off screen)", "opengl", ...) of a renderer made above.
std::string SdlRendererName(const IRenderer& renderer);

// How many sprite rasters a renderer made above has rasterised so far (the ones read from the
// sprite cache not counted); -1 for another renderer.
int SdlRasterisations(const IRenderer& renderer);

// How many pixels of quads the last frame of a renderer made above left undrawn, since opaque
// quads drawn after them replace those pixels (see RendererOptions::CutHiddenParts); -1 for
// another renderer.
long long SdlHiddenPixels(const IRenderer& renderer);

}  // namespace Engine

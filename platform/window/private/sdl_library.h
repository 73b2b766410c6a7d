#pragma once

#include <SDL.h>

// SDL2 loaded at run time, when a window is about to open: the programs that
// never open one never load it (nor the X11, Wayland and sound libraries it
// brings). Each function SDL_Name is called as sdl::Name.
namespace px::sdl {

// clang-format off
#define PX_SDL_FUNCTIONS(X) \
  X(CreateColorCursor) X(CreateRGBSurfaceWithFormat) X(CreateRGBSurfaceWithFormatFrom) \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(Delay) X(DestroyRenderer) \
  X(DestroyTexture) X(DestroyWindow) X(FreeCursor) X(FreeSurface) X(GL_GetProcAddress) \
  X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(GetError) X(GetModState) X(GetMouseFocus) \
  X(GetRendererInfo) X(GetRendererOutputSize) X(GetTicks64) X(GetWindowBordersSize) \
  X(GetWindowDisplayIndex) X(GetWindowFlags) X(GetWindowSize) X(GetWindowSurface) X(Init) \
  X(PollEvent) X(Quit) X(RenderClear) X(RenderCopy) X(RenderPresent) X(SetCursor) X(SetHint) \
  X(SetRenderDrawColor) X(SetRenderTarget) X(SetTextureScaleMode) X(SetWindowFullscreen) \
  X(SetWindowIcon) X(SetWindowMinimumSize) X(SetWindowPosition) X(SetWindowSize) X(ShowWindow) \
  X(SetWindowTitle) X(ShowCursor) X(StartTextInput) X(UpdateTexture) \
  X(UpdateWindowSurfaceRects) X(WaitEventTimeout) X(WarpMouseInWindow) X(free)
// clang-format on

#define PX_SDL_DECLARE(name) inline decltype(&::SDL_##name) name = nullptr;
PX_SDL_FUNCTIONS(PX_SDL_DECLARE)
#undef PX_SDL_DECLARE

// Loads the library and every function above, once; false when it or any of
// them is missing (then no window can open).
bool Load();

}  // namespace px::sdl

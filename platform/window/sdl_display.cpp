// The host window: SDL2 shows the screen and brings in the host's pointer and
// keyboard. With sdl_keys.cpp and sdl_library.cpp, the only place that knows
// SDL.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pc/host_display.h"
#include "platform/pc/machine.h"
#include "platform/window/picture_refresh.h"
#include "platform/window/presenter.h"
#include "platform/window/private/picture_scaler.h"
#include "platform/window/private/sdl_keys.h"
#include "platform/window/private/sdl_library.h"
#include "platform/window/private/window_icon.h"
#include "platform/window/window_geometry.h"

namespace px {

// The ICS built into the program (sdl_icon_data.cpp, made from the suite's
// icon at build time).
extern const uint8_t kWindowIcon[];
extern const size_t kWindowIconSize;

namespace {

// The picture the first window is sized for until the program sets a mode.
constexpr int kFirstScreenWidth = 640;
// For this long after it is shown, the window takes the size that fits the
// desktop with its frame, as the window manager reports the frame, unless
// someone resized it; fitting is checked at most this often.
constexpr uint64_t kFitMs = 1000;
constexpr uint64_t kFitCheckMs = 50;
// Polls in a row that find nothing new before a poll waits for the host.
constexpr int kBusyPolls = 4;
// After a wait ended by a pointer move, the next waits start this long after it.
constexpr uint64_t kMoveBatchMs = 4;
// The longest a poll waits for the next host event.
constexpr uint32_t kWaitMs = 30;
// Pictures are presented at most this often; a change waits for the next.
constexpr uint64_t kFrameMs = 16;

// Whether the renderer is OpenGL drawn by the CPU (Mesa's llvmpipe, as under
// Xvfb): SDL's own software renderer then does the same work several times
// cheaper.
bool IsSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (sdl::GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto get_string = reinterpret_cast<GetString>(sdl::GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const unsigned char* text = get_string(kGlRenderer);
  if (text == nullptr) return false;
  const std::string_view gl = reinterpret_cast<const char*>(text);
  return gl.find("llvmpipe") != gl.npos || gl.find("softpipe") != gl.npos ||
         gl.find("Software Rasterizer") != gl.npos;
}

// A GPU needs a device node (a DRM render node, or NVIDIA's own). Without one
// OpenGL can only be drawn by the CPU, and trying it first costs a tenth of a
// second at start-up (Mesa loads LLVM) for nothing.
bool MayHaveGpu() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ignored)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return std::filesystem::exists("/dev/nvidia0", ignored);
}

// Keys that belong to the window, not to the emulated keyboard.
bool IsFullscreenKey(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

int ButtonBit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

class SdlDisplay final : public Display {
 public:
  // With no renderer the picture is drawn by the CPU into the window's own
  // surface, and only the parts that changed are drawn and sent.
  SdlDisplay(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    SDL_RendererInfo info;
    targets_ = renderer_ != nullptr && sdl::GetRendererInfo(renderer_, &info) == 0 &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }

  ~SdlDisplay() override {
    if (scaled_ != nullptr) sdl::DestroyTexture(scaled_);
    if (frame_ != nullptr) sdl::DestroyTexture(frame_);
    if (renderer_ != nullptr) sdl::DestroyRenderer(renderer_);
    sdl::DestroyWindow(window_);
    // SDL stays initialised until the process ends: SDL_Quit would unload the
    // X11 libraries it loaded, leaving their caches behind as leaks.
  }

  bool has_mouse() const override { return true; }
  bool has_keyboard() const override { return true; }
  void SetTitle(std::string_view title) override {
    sdl::SetWindowTitle(window_, std::string(title).c_str());
  }

  void Poll(PollKind, Machine& machine) override {
    if (fitting_) Fit(machine);
    bool news = false;
    if (const std::optional<PointerPosition> warp = machine.pointer().TakeWarp())
      Warp(*warp, machine);
    SDL_Event event;
    // Asking the host for events costs system calls: a program that polls
    // in a tight loop asks at most once a millisecond (a wait asks anyway).
    const uint64_t now = sdl::GetTicks64();
    if (now != last_pump_ms_) {
      last_pump_ms_ = now;
      while (sdl::PollEvent(&event) != 0) news |= Handle(event, machine);
    }
    news |= Refresh(machine);
    if (news) {
      empty_polls_ = 0;
    } else if (++empty_polls_ >= kBusyPolls) {
      // Nothing new for a while: sleep until the host has something, or until
      // a waiting picture is due.
      const auto wait_ms = static_cast<uint32_t>(refresh_.WaitMs(sdl::GetTicks64(), kWaitMs));
      // A wait that a pointer move ended is followed by a short sleep, so
      // the moves of a fast pointer come in a few at a time, not one wake-up
      // each (a press or a key then waits at most that long).
      const uint64_t since_wake = sdl::GetTicks64() - wake_ms_;
      if (woken_by_move_ && since_wake < kMoveBatchMs) {
        woken_by_move_ = false;
        sdl::Delay(static_cast<uint32_t>(kMoveBatchMs - since_wake));
        return;
      }
      // What the wait brought in is news: the program has yet to read it, so
      // its next poll must not wait again.
      if (sdl::WaitEventTimeout(&event, static_cast<int>(wait_ms)) != 0) {
        wake_ms_ = sdl::GetTicks64();
        woken_by_move_ = event.type == SDL_MOUSEMOTION;
        if (Handle(event, machine)) empty_polls_ = 0;
      }
      Refresh(machine);
    }
  }

  // No events are asked for: the program's next poll brings them in.
  void Show(Machine& machine) override {
    if (fitting_) Fit(machine);
    Refresh(machine);
  }

 private:
  // Shows the window at the first poll or show, sized for the mode the
  // program set by then, and keeps it fitted while the window manager settles its frame.
  void Fit(Machine& machine) {
    const uint64_t now = sdl::GetTicks64();
    if (shown_) {
      if (now - shown_ms_ > kFitMs) {
        fitting_ = false;
        return;
      }
      if (now - fit_checked_ms_ < kFitCheckMs) return;
      int w = 0, h = 0;
      sdl::GetWindowSize(window_, &w, &h);
      if (w != fitted_.w || h != fitted_.h) {  // resized by someone else
        fitting_ = false;
        return;
      }
    }
    fit_checked_ms_ = now;
    WindowFrame frame;
    if (sdl::GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
      frame = {};
    }
    SDL_Rect usable;
    const int index = sdl::GetWindowDisplayIndex(window_);
    if (index >= 0 && sdl::GetDisplayUsableBounds(index, &usable) == 0) {
      const Screen& screen = machine.screen();
      const int width =
          screen.graphics() && screen.width() > 0 ? screen.width() : kFirstScreenWidth;
      const PixelRect want = FirstWindow(width, {usable.x, usable.y, usable.w, usable.h}, frame);
      if (want != fitted_) {
        sdl::SetWindowSize(window_, want.w, want.h);
        sdl::SetWindowPosition(window_, want.x, want.y);
        fitted_ = want;
        refresh_.NeedPresent();
      }
    }
    if (!shown_) {
      sdl::ShowWindow(window_);
      shown_ = true;
      shown_ms_ = sdl::GetTicks64();
      int w = 0, h = 0;
      sdl::GetWindowSize(window_, &w, &h);
      fitted_.w = w;
      fitted_.h = h;
    }
  }

  void ToggleFullscreen() {
    const uint32_t desktop = SDL_WINDOW_FULLSCREEN_DESKTOP;
    const bool full = (sdl::GetWindowFlags(window_) & desktop) == desktop;
    sdl::SetWindowFullscreen(window_, full ? 0 : desktop);
    fitting_ = false;
    refresh_.NeedPresent();
  }

  // The screen size the pointer maps onto: the mode's, or in text mode the
  // size of the last picture.
  void ScreenSize(Machine& machine, int& w, int& h) const {
    const Screen& screen = machine.screen();
    if (screen.graphics() && screen.width() > 0) {
      w = screen.width();
      h = screen.height();
    } else {
      w = presenter_.width();
      h = presenter_.height();
    }
  }

  // The picture in window coordinates, placed as it is drawn: in pixels of
  // the output, which a high-density display makes larger than the window's.
  PixelRect WindowPicture(int screen_w) const {
    int w = 0, h = 0;
    sdl::GetWindowSize(window_, &w, &h);
    int out_w = w, out_h = h;
    if (renderer_ != nullptr) sdl::GetRendererOutputSize(renderer_, &out_w, &out_h);
    if (out_w <= 0 || out_h <= 0 || (out_w == w && out_h == h)) return PlacePicture(w, h, screen_w);
    const PixelRect out = PlacePicture(out_w, out_h, screen_w);
    const auto to_window = [](int v, int window, int output) {
      return static_cast<int>(int64_t{v} * window / output);
    };
    return {to_window(out.x, w, out_w), to_window(out.y, h, out_h),
            std::max(1, to_window(out.w, w, out_w)), std::max(1, to_window(out.h, h, out_h))};
  }

  ScreenPoint ToScreen(int window_x, int window_y, Machine& machine) const {
    int sw = 0, sh = 0;
    ScreenSize(machine, sw, sh);
    return WindowToScreen(window_x, window_y, WindowPicture(sw), sw, sh);
  }

  void Warp(PointerPosition to, Machine& machine) {
    // Only a pointer inside the window is moved; SDL may not manage it at
    // all (Wayland), and the device keeps its own position either way.
    if (sdl::GetMouseFocus() != window_) return;
    int sw = 0, sh = 0;
    ScreenSize(machine, sw, sh);
    const ScreenPoint at = ScreenToWindow(to.x, to.y, WindowPicture(sw), sw, sh);
    sdl::WarpMouseInWindow(window_, at.x, at.y);
    warp_target_ = at;
  }

  bool Handle(const SDL_Event& event, Machine& machine) {
    PointerDevice& pointer = machine.pointer();
    switch (event.type) {
      case SDL_MOUSEMOTION: {
        // The motion our own warp caused: the device is there already.
        if (warp_target_ && warp_target_->x == event.motion.x &&
            warp_target_->y == event.motion.y) {
          warp_target_.reset();
          return true;
        }
        warp_target_.reset();
        const ScreenPoint at = ToScreen(event.motion.x, event.motion.y, machine);
        pointer.HostMoved(at.x, at.y);
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int bit = ButtonBit(event.button.button);
        if (bit == 0) return true;
        warp_target_.reset();
        const ScreenPoint at = ToScreen(event.button.x, event.button.y, machine);
        pointer.HostMoved(at.x, at.y);
        buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        pointer.HostButtons(buttons_);
        return true;
      }
      case SDL_KEYDOWN:
        if (IsFullscreenKey(event.key.keysym)) {
          if (event.key.repeat == 0) ToggleFullscreen();
          return true;
        }
        if (const std::optional<BiosKey> key = KeyForKeyDown(event.key.keysym))
          machine.keys().Push(*key);
        return true;
      case SDL_TEXTINPUT:
        if ((sdl::GetModState() & KMOD_ALT) != 0) return true;
        for (const BiosKey& key : KeysForText(event.text.text)) machine.keys().Push(key);
        return true;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED: refresh_.NeedPresent(); return true;
          // The host pointer left the window: the emulated one is not shown
          // at the edge it left by.
          case SDL_WINDOWEVENT_LEAVE: inside_ = false; return true;
          case SDL_WINDOWEVENT_ENTER: inside_ = true; return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button held when the window lost the pointer is let go.
            if (buttons_ != 0) {
              buttons_ = 0;
              pointer.HostButtons(0);
            }
            return true;
          default: return false;
        }
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          machine.HostDroppedFile(event.drop.file);
          sdl::free(event.drop.file);
        }
        return true;
      case SDL_QUIT:
        // The close button, Alt+F4 or the window manager: the program decides.
        machine.RequestClose();
        return true;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        DropTextures();
        refresh_.NeedPresent();
        return true;
      default: return false;
    }
  }

  // Brings the picture up to date and presents it when due. Returns whether
  // anything changed.
  // A program that draws at every poll has its picture made at most once a
  // frame: the expansion, the upload and the presenting all wait for it.
  bool Refresh(Machine& machine) {
    Screen& screen = machine.screen();
    const bool changed = refresh_.Note(screen, machine.pointer(), inside_);
    if (refresh_.Ready(sdl::GetTicks64())) {
      const bool updated = refresh_.UpdatePicture(screen, presenter_);
      if (renderer_ == nullptr) {
        PresentSurface(updated);
      } else {
        if (updated) Upload();
        Present();
      }
    }
    return changed;
  }

  // The software way: the changed parts of the picture scaled straight into
  // the window's surface and sent, or all of it when the window needs it.
  void PresentSurface(bool updated) {
    SDL_Surface* surface = sdl::GetWindowSurface(window_);
    const uint64_t now = sdl::GetTicks64();
    if (surface == nullptr || surface->format->BytesPerPixel != 4) {
      refresh_.Tried(now);
      return;
    }
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    const PixelRect picture = PlacePicture(surface->w, surface->h, presenter_.width());
    const PictureSource source{presenter_.pixels().data(), presenter_.width(), presenter_.height()};
    std::vector<SDL_Rect> sent;
    if (refresh_.present_due() || surface != surface_ || surface->w != surface_w_ ||
        surface->h != surface_h_) {
      surface_ = surface;
      surface_w_ = surface->w;
      surface_h_ = surface->h;
      for (int y = 0; y < surface->h; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        if (y < picture.y || y >= picture.y + picture.h) {
          std::fill(row, row + surface->w, 0xFF000000u);
        } else {
          std::fill(row, row + picture.x, 0xFF000000u);
          std::fill(row + picture.x + picture.w, row + surface->w, 0xFF000000u);
        }
      }
      ScalePicture(source, picture, picture, pixels, pitch);
      sent.push_back({0, 0, surface->w, surface->h});
    } else if (updated) {
      for (const PixelRect& dirty : presenter_.dirty_rects()) {
        const PixelRect area =
            WindowAreaOf(dirty, picture, presenter_.width(), presenter_.height());
        if (area.w <= 0 || area.h <= 0) continue;
        ScalePicture(source, picture, area, pixels, pitch);
        sent.push_back({area.x, area.y, area.w, area.h});
      }
    }
    if (!sent.empty()) {
      sdl::UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    }
    refresh_.Presented(now);
  }

  void DropTextures() {
    if (scaled_ != nullptr) sdl::DestroyTexture(scaled_);
    if (frame_ != nullptr) sdl::DestroyTexture(frame_);
    scaled_ = nullptr;
    frame_ = nullptr;
  }

  void Upload() {
    if (frame_ == nullptr || frame_w_ != presenter_.width() || frame_h_ != presenter_.height()) {
      DropTextures();
      frame_w_ = presenter_.width();
      frame_h_ = presenter_.height();
      frame_ = sdl::CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  frame_w_, frame_h_);
      if (frame_ == nullptr) return;
      sdl::SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
      sdl::UpdateTexture(frame_, nullptr, presenter_.pixels().data(), frame_w_ * 4);
      return;
    }
    for (const PixelRect& dirty : presenter_.dirty_rects()) {
      const SDL_Rect rect{dirty.x, dirty.y, dirty.w, dirty.h};
      sdl::UpdateTexture(frame_, &rect, presenter_.Row(dirty.y) + dirty.x, frame_w_ * 4);
    }
  }

  // Nearest-neighbour by whole factors into the intermediate picture, then
  // linear onto the 4:3 rectangle of the window, black around it.
  void Present() {
    if (frame_ == nullptr) {
      Upload();
      if (frame_ == nullptr) return;
    }
    int out_w = 0, out_h = 0;
    sdl::GetRendererOutputSize(renderer_, &out_w, &out_h);
    // In pixels of the output, which a high-density display makes larger
    // than the window's: the whole multiple is one of those.
    const PixelRect picture = PlacePicture(out_w, out_h, frame_w_);
    const SDL_Rect target{picture.x, picture.y, picture.w, picture.h};
    SDL_Texture* source = frame_;
    if (targets_) {
      const Prescale factors = PrescaleFor(frame_w_, frame_h_, picture);
      const int w = frame_w_ * factors.x;
      const int h = frame_h_ * factors.y;
      if (scaled_ == nullptr || scaled_w_ != w || scaled_h_ != h) {
        if (scaled_ != nullptr) sdl::DestroyTexture(scaled_);
        scaled_ =
            sdl::CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        scaled_w_ = w;
        scaled_h_ = h;
        if (scaled_ != nullptr) sdl::SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
      }
      if (scaled_ != nullptr && sdl::SetRenderTarget(renderer_, scaled_) == 0) {
        sdl::RenderCopy(renderer_, frame_, nullptr, nullptr);
        sdl::SetRenderTarget(renderer_, nullptr);
        source = scaled_;
      }
    }
    sdl::SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl::RenderClear(renderer_);
    sdl::RenderCopy(renderer_, source, nullptr, &target);
    sdl::RenderPresent(renderer_);
    refresh_.Presented(sdl::GetTicks64());
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;  // none: the window's surface
  bool targets_ = false;
  SDL_Surface* surface_ = nullptr;  // the surface as last drawn whole
  int surface_w_ = 0, surface_h_ = 0;
  SDL_Texture* frame_ = nullptr;   // the picture at screen size, streaming
  SDL_Texture* scaled_ = nullptr;  // the whole-number enlargement of it
  int frame_w_ = 0, frame_h_ = 0;
  int scaled_w_ = 0, scaled_h_ = 0;
  Presenter presenter_;
  PictureRefresh refresh_{kFrameMs};
  int empty_polls_ = 0;
  uint64_t last_pump_ms_ = 0;
  uint64_t wake_ms_ = 0;  // when a wait last ended with an event
  bool woken_by_move_ = false;
  int buttons_ = 0;
  bool inside_ = true;  // the host pointer is over the window
  bool shown_ = false;
  bool fitting_ = true;
  PixelRect fitted_;  // the size and place it was given
  uint64_t shown_ms_ = 0;
  uint64_t fit_checked_ms_ = 0;
  std::optional<ScreenPoint> warp_target_;
};

void SetIcon(SDL_Window* window) {
  IconPicture icon = IcsPicture({kWindowIcon, kWindowIconSize});
  if (icon.width == 0) return;
  SDL_Surface* surface = sdl::CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  sdl::SetWindowIcon(window, surface);
  sdl::FreeSurface(surface);
}

}  // namespace

// For sanitizer builds of the programs: the session bus library that SDL
// brings in keeps a buffer to the end of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

std::unique_ptr<Display> OpenHostDisplay(std::string_view title) {
  return OpenHostDisplay(HostWindowSpec{title, {}}, nullptr);
}

std::unique_ptr<Display> OpenHostDisplay(const HostWindowSpec& wanted, std::string* why) {
  const auto none = [why](std::string reason) -> std::unique_ptr<Display> {
    if (why != nullptr) *why = std::move(reason);
    return std::make_unique<NullDisplay>();
  };
  const auto sdl_error = [](std::string_view what) {
    const char* error = sdl::GetError();
    return std::string(what) +
           (error != nullptr && *error != '\0' ? ": " + std::string(error) : "");
  };
  // No display named at all: do not let SDL go looking for one (it would try
  // Wayland, complain on standard error and settle on "offscreen").
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    return none("DISPLAY is not set");
  }
  if (!sdl::Load()) return none("SDL2 (libSDL2-2.0.so.0) cannot be loaded");
  // SDL would turn Ctrl+C into a quit event, which the window ignores.
  sdl::SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The click that gives the window the focus is a click too.
  sdl::SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // SDL 2.26 reads the window's class from these variables when the video
  // starts; one the user set stays.
  if (!wanted.app_id.empty()) {
    const std::string app_id(wanted.app_id);
    setenv("SDL_VIDEO_X11_WMCLASS", app_id.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", app_id.c_str(), 0);
  }
  if (sdl::Init(SDL_INIT_VIDEO) != 0) return none(sdl_error("the video cannot start"));
  const std::string_view driver = sdl::GetCurrentVideoDriver() ? sdl::GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    sdl::Quit();
    return none("SDL's video driver is \"" + std::string(driver) + "\", which shows nothing");
  }
  const std::string name(wanted.title);
  // Hidden until the first poll, where it takes its final size (Fit); made
  // at the size that fits the primary display's usable area, frame not yet
  // counted, so a window manager that adds none leaves it as it is.
  SDL_Rect usable{0, 0, kFirstScreenWidth, kFirstScreenWidth * 3 / 4};
  if (sdl::GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const PixelRect first =
      FirstWindow(kFirstScreenWidth, {usable.x, usable.y, usable.w, usable.h}, {});
  SDL_Window* window =
      sdl::CreateWindow(name.c_str(), first.x, first.y, first.w, first.h,
                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::string reason = sdl_error("the window cannot be made");
    sdl::Quit();
    return none(std::move(reason));
  }
  SDL_Renderer* renderer = nullptr;
  if (MayHaveGpu()) {
    renderer = sdl::CreateRenderer(window, -1, 0);
    if (renderer != nullptr && IsSoftwareGl(renderer)) {
      sdl::DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer == nullptr) {
    // No GPU: the window's own surface (no OpenGL context under it), drawn
    // by our code, which redraws only what changed.
    sdl::SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = sdl::GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4 ||
        surface->format->Rmask != 0xFF0000u || surface->format->Bmask != 0xFFu) {
      renderer = sdl::CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (renderer == nullptr) {
        std::string reason = sdl_error("the window cannot be drawn");
        sdl::DestroyWindow(window);
        sdl::Quit();
        return none(std::move(reason));
      }
    }
  }
  sdl::SetWindowMinimumSize(window, 160, 120);
  SetIcon(window);
  // The driver draws the pointer itself, over the picture.
  sdl::ShowCursor(SDL_DISABLE);
  sdl::StartTextInput();
  return std::make_unique<SdlDisplay>(window, renderer);
}

}  // namespace px

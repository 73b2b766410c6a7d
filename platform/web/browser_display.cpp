// The browser page as the host: the screen on the page's canvas, the page's
// pointer and keyboard as the mouse and the BIOS keyboard, the title as the
// tab's. The page's script (page/pre.js) queues the input events and
// resolves the wait; the program's blocking loop runs unchanged under
// ASYNCIFY, which unwinds the stack at each wait and rewinds it after.

#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_files.h"
#include "platform/pc/host_display.h"
#include "platform/pc/machine.h"
#include "platform/web/web_keys.h"
#include "platform/window/presenter.h"
#include "platform/window/window_geometry.h"

// The page's side (page/pre.js, Module.pxPage).
// clang-format off
EM_JS(int, px_page_next_event, (int* fields, char* key, int key_size), {
  const e = Module.pxPage.events.shift();
  if (!e) return 0;
  const at = fields >> 2;
  HEAP32[at] = e.x | 0;
  HEAP32[at + 1] = e.y | 0;
  HEAP32[at + 2] = e.w | 0;
  HEAP32[at + 3] = e.h | 0;
  HEAP32[at + 4] = e.buttons | 0;
  HEAP32[at + 5] = e.mods | 0;
  stringToUTF8(e.key || "", key, key_size);
  return e.type;
});
EM_ASYNC_JS(void, px_page_wait, (int ms), {
  await Module.pxPage.wait(ms);
});
EM_JS(void, px_page_show, (const uint8_t* rgba, int w, int h, int x, int y, int rw, int rh), {
  Module.pxPage.show(HEAPU8.buffer, rgba, w, h, x, y, rw, rh);
});
EM_JS(void, px_page_set_title, (const char* title), {
  Module.pxPage.setTitle(UTF8ToString(title));
});
EM_ASYNC_JS(int, px_page_persist, (), {
  return await Module.pxPage.persist();
});
// clang-format on

namespace px {
namespace {

// The kinds of Module.pxPage.events.
enum PageEvent { kNone = 0, kMove = 1, kButtons = 2, kKey = 3, kLeave = 4, kEnter = 5, kBlur = 6 };

// Polls in a row that find nothing new before a poll waits for the page.
constexpr int kBusyPolls = 4;
// The longest a poll waits for the next event.
constexpr int kWaitMs = 100;
// Pictures are shown at most this often; a change waits for the next.
constexpr double kFrameMs = 16;
// A program busy drawing still lets the page run its events this often.
constexpr double kYieldMs = 16;

class BrowserDisplay final : public Display {
 public:
  bool has_mouse() const override { return true; }
  bool has_keyboard() const override { return true; }
  void SetTitle(std::string_view title) override { px_page_set_title(std::string(title).c_str()); }

  void Poll(PollKind, Machine& machine) override {
    // The browser cannot move its pointer: the device keeps its own place.
    (void)machine.pointer().TakeWarp();
    bool news = TakeEvents(machine);
    news |= Refresh(machine);
    if (news) {
      empty_polls_ = 0;
      if (emscripten_get_now() - last_yield_ms_ >= kYieldMs) Wait(0);
      return;
    }
    if (++empty_polls_ < kBusyPolls) return;
    int wait_ms = kWaitMs;
    if (picture_due_) {
      const double since = emscripten_get_now() - last_show_ms_;
      wait_ms = since >= kFrameMs ? 0 : static_cast<int>(kFrameMs - since) + 1;
    }
    Wait(wait_ms);
    if (TakeEvents(machine)) empty_polls_ = 0;
    Refresh(machine);
  }

  // The page draws the canvas only when the program lets it run: a busy
  // program yields to it once a frame, taking no events.
  void Show(Machine& machine) override {
    Refresh(machine);
    if (emscripten_get_now() - last_yield_ms_ >= kYieldMs) Wait(0);
  }

 private:
  void Wait(int ms) {
    px_page_wait(ms);
    last_yield_ms_ = emscripten_get_now();
  }

  bool TakeEvents(Machine& machine) {
    bool news = false;
    int fields[6];
    char key[32];
    while (const int type = px_page_next_event(fields, key, sizeof key)) {
      news = true;
      Handle(type, fields, key, machine);
    }
    return news;
  }

  void Handle(int type, const int* fields, const char* key, Machine& machine) {
    PointerDevice& pointer = machine.pointer();
    switch (type) {
      case kMove:
      case kButtons: {
        // The place on the canvas as CSS pixels, and the canvas's CSS size.
        const ScreenPoint at = ToScreen(fields, machine);
        pointer.HostMoved(at.x, at.y);
        inside_ = true;
        if (type == kButtons) pointer.HostButtons(fields[4]);
        return;
      }
      case kKey: {
        const int mods = fields[5];
        const WebKeyModifiers modifiers{(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0};
        if (const std::optional<BiosKey> bios = KeyForKeyboardEvent(key, modifiers))
          machine.keys().Push(*bios);
        return;
      }
      // The arrow is not left at the edge the pointer left by.
      case kLeave: inside_ = false; return;
      case kEnter: inside_ = true; return;
      // A button held when the page lost the focus is let go.
      case kBlur: pointer.HostButtons(0); return;
      default: return;
    }
  }

  ScreenPoint ToScreen(const int* fields, Machine& machine) const {
    const Screen& screen = machine.screen();
    int sw = presenter_.width(), sh = presenter_.height();
    if (screen.graphics() && screen.width() > 0) {
      sw = screen.width();
      sh = screen.height();
    }
    return WindowToScreen(fields[0], fields[1], {0, 0, fields[2], fields[3]}, sw, sh);
  }

  // Brings the picture up to date and shows what changed, at most once a
  // frame. Returns whether the screen or the pointer changed.
  bool Refresh(Machine& machine) {
    Screen& screen = machine.screen();
    const bool changed = seen_.Note(screen, machine.pointer(), inside_);
    const PointerView pointer = seen_.pointer();
    if (changed) picture_due_ = true;
    if (!picture_due_ || emscripten_get_now() - last_show_ms_ < kFrameMs) return changed;
    picture_due_ = false;
    const std::vector<PixelRect> areas = screen.TakeChanged();
    if (!presenter_.Update(screen, pointer, areas)) return changed;
    const int w = presenter_.width(), h = presenter_.height();
    const bool resized = rgba_.size() != static_cast<size_t>(w) * h * 4;
    if (resized) rgba_.assign(static_cast<size_t>(w) * h * 4, 0);
    const std::vector<PixelRect> whole{{0, 0, w, h}};
    for (const PixelRect& area : resized ? whole : presenter_.dirty_rects()) {
      ToRgba(area);
      px_page_show(rgba_.data(), w, h, area.x, area.y, area.w, area.h);
    }
    last_show_ms_ = emscripten_get_now();
    return changed;
  }

  // 0xAARRGGBB into the canvas's bytes R, G, B, A.
  void ToRgba(const PixelRect& area) {
    const int w = presenter_.width();
    for (int y = area.y; y < area.y + area.h; ++y) {
      const uint32_t* from = presenter_.Row(y) + area.x;
      uint8_t* to = rgba_.data() + (static_cast<size_t>(y) * w + area.x) * 4;
      for (int x = 0; x < area.w; ++x, to += 4) {
        const uint32_t argb = from[x];
        to[0] = static_cast<uint8_t>(argb >> 16);
        to[1] = static_cast<uint8_t>(argb >> 8);
        to[2] = static_cast<uint8_t>(argb);
        to[3] = 0xFF;
      }
    }
  }

  Presenter presenter_;
  std::vector<uint8_t> rgba_;  // the canvas's picture
  ShownState seen_;            // the screen and pointer as the last poll saw them
  bool picture_due_ = true;
  bool inside_ = false;  // the page's pointer is over the canvas
  double last_show_ms_ = -kFrameMs;
  double last_yield_ms_ = 0;
  int empty_polls_ = 0;
};

// A flush brings the folder's copy in the browser's storage up to date, so a
// Save that the storage refuses (full, or none in a private window) fails
// as a full disk does.
class BrowserFiles final : public HostFiles {
 public:
  int Fsync(int fd) override { return Persisted(HostFiles::Fsync(fd)); }
  int Fdatasync(int fd) override { return Persisted(HostFiles::Fdatasync(fd)); }
  int Syncfs(int fd) override { return Persisted(HostFiles::Syncfs(fd)); }

 private:
  static int Persisted(int result) {
    if (result != 0) return result;
    if (px_page_persist() == 0) return 0;
    errno = ENOSPC;
    return -1;
  }
};

}  // namespace

std::unique_ptr<Display> OpenHostDisplay(const HostWindowSpec& wanted, std::string* /*why*/) {
  static BrowserFiles files;
  static ScopedHostFiles in_place(files);
  auto display = std::make_unique<BrowserDisplay>();
  display->SetTitle(wanted.title);
  return display;
}

std::unique_ptr<Display> OpenHostDisplay(std::string_view title) {
  return OpenHostDisplay({title, {}}, nullptr);
}

}  // namespace px

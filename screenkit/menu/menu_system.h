#pragma once

#include <string_view>
#include <vector>

#include "screenkit/menu/menu_layer.h"
#include "screenkit/menu/menu_panel.h"

namespace px {

// Which item of which panel a press picked; (0, 0) for none.
struct MenuPick {
  int panel = 0;
  int item = 0;
  bool operator==(const MenuPick&) const = default;
};

// The program's panels, shown and hidden together. Panels are numbered from 1
// in the order AddPanel made them.
class MenuSystem {
 public:
  static constexpr int kMaxPanels = 100;

  // No panels; hidden.
  void Init(MenuLayer& layer);
  // A new panel, set up by MenuPanel::Init; beyond the 100th it is ignored.
  void AddPanel(int x, int y, int spacing, bool framed, bool vertical);
  // Forwarded to panel 1 to count; other numbers are ignored.
  void SetBackColor(int panel, int colour);
  void SetBorderColor(int panel, int colour);
  void AddItem(int panel, std::string_view text, int text_colour, int box_colour, bool rounded,
               bool shadow);

  // Shows panels 1 to count in order; nothing when empty or already shown.
  void Show();
  // Hides panels 1 to count in order; nothing when empty or hidden.
  void Hide();
  // The first panel whose HitTest answers, with its answer; (0, 0) when none
  // does, or when the system is empty or hidden (then nothing is drawn).
  MenuPick Pick(int x, int y);
  // Releases every panel's items, then the panels. Hide first; Init again
  // before the next use.
  void Free();

  int count() const { return static_cast<int>(panels_.size()); }
  bool hidden() const { return hidden_; }
  // Panel 1 to count.
  const MenuPanel& panel(int number) const { return panels_[static_cast<size_t>(number - 1)]; }

 private:
  MenuPanel* Find(int panel);

  MenuLayer* layer_ = nullptr;
  std::vector<MenuPanel> panels_;
  bool hidden_ = true;
};

}  // namespace px

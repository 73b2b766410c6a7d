/*
 * Panels live in one vector, and Find turns a panel number into an entry, so the colour and item
 * calls share a single range check. Show and Hide set the common flag and then pass the call to
 * the panels; Pick reads that flag before it asks them. Init must run before AddPanel, which
 * dereferences the layer pointer.
 */
#include "screenkit/menu/menu_system.h"

namespace px {

void MenuSystem::Init(MenuLayer& layer) {
  layer_ = &layer;
  panels_.clear();
  hidden_ = true;
}

void MenuSystem::AddPanel(int x, int y, int spacing, bool framed, bool vertical) {
  if (count() >= kMaxPanels) return;
  // Growth can move the earlier panels, so a pointer from Find holds only until the next AddPanel.
  panels_.emplace_back().Init(*layer_, x, y, spacing, framed, vertical);
}

MenuPanel* MenuSystem::Find(int panel) {
  if (panel < 1 || panel > count()) return nullptr;
  return &panels_[static_cast<size_t>(panel - 1)];
}

void MenuSystem::SetBackColor(int panel, int colour) {
  if (MenuPanel* p = Find(panel)) p->SetBackColor(colour);
}

void MenuSystem::SetBorderColor(int panel, int colour) {
  if (MenuPanel* p = Find(panel)) p->SetBorderColor(colour);
}

void MenuSystem::AddItem(int panel, std::string_view text, int text_colour, int box_colour,
                         bool rounded, bool shadow) {
  if (MenuPanel* p = Find(panel)) p->AddItem(text, text_colour, box_colour, rounded, shadow);
}

void MenuSystem::Show() {
  if (panels_.empty() || !hidden_) return;
  hidden_ = false;
  for (MenuPanel& p : panels_) p.Show();
}

void MenuSystem::Hide() {
  if (panels_.empty() || hidden_) return;
  hidden_ = true;
  for (MenuPanel& p : panels_) p.Hide();
}

MenuPick MenuSystem::Pick(int x, int y) {
  if (panels_.empty() || hidden_) return {};
  for (int i = 1; i <= count(); ++i) {
    // 0 is a miss, so where panels overlap the lower number wins.
    const int item = panels_[static_cast<size_t>(i - 1)].HitTest(x, y);
    if (item != 0) return {i, item};
  }
  return {};
}

void MenuSystem::Free() {
  for (MenuPanel& p : panels_) p.Free();
  panels_.clear();
  panels_.shrink_to_fit();
  hidden_ = true;
}

}  // namespace px

/*
 * Prepares the editor for the current graphics mode and paints it. ResetEditor has to run first:
 * it empties the icon, takes the foreground from the mode and fills the menu panels and mode
 * lists. DrawScreen then clears the device and draws with that foreground and those panels. The
 * main menu and the frame's bottom edge both derive from MainMenuY, so they move together with the
 * screen height.
 */
#include "editor/screen_layout.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "editor/commands.h"

namespace px {
namespace {

constexpr unsigned char kFullBlock = 219;

// The COLORS panel has room for colour numbers 0 to 15.
constexpr int kMaxPanelColour = 15;

// The preview's top edge, from which the left column's lines are placed.
constexpr int kPreviewTop = IconGrid::kPreviewY;

// Measured up from the bottom edge: a largest y of 479 puts the menu at 444, and the frame in
// DrawScreen then ends at 432.
int MainMenuY(const Graph& graph) { return graph.GetMaxY() - 35; }

// Writes text one letter below the other, letter i at y = top + 8 i.
void DrawCaption(Graph& graph, int x, int top, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    graph.OutTextXY(x, top + 8 * static_cast<int>(i + 1), text.substr(i, 1));
  }
}

void BuildPanels(EditorScreen& screen, int fg) {
  MenuSystem& menu = screen.menu;
  const int max_x = screen.graph.GetMaxX();
  menu.Init(screen.menu_layer);

  const auto add_panel = [&](int x, int y, int spacing, bool vertical) {
    menu.AddPanel(x, y, spacing, /*framed=*/false, vertical);
    // Right after AddPanel, count() is the number of the panel just added, so both colours are set
    // before another panel follows.
    menu.SetBackColor(menu.count(), 0);
    menu.SetBorderColor(menu.count(), fg);
  };

  // The items of the command table, panel by panel.
  const auto add_items = [&](Panel panel, bool rounded, bool shadow) {
    for (const CommandBinding& binding : kCommandBindings) {
      if (binding.panel == panel) {
        // The enum value is used as the panel number, so the add_panel calls below must keep the
        // order of Panel's values.
        menu.AddItem(static_cast<int>(panel), binding.label, 0, fg, rounded, shadow);
      }
    }
  };

  add_panel(1, MainMenuY(screen.graph), 17, /*vertical=*/false);
  add_items(Panel::kMainMenu, /*rounded=*/true, /*shadow=*/true);
  add_panel(max_x - 125, 16, 6, true);
  add_items(Panel::kSize, true, false);
  add_panel(max_x - 125, 81, 6, true);
  add_items(Panel::kShift, false, false);
  add_panel(max_x - 60, 16, 7, true);
  // A mode with fewer colours gets a shorter panel: a highest colour of 3 gives four blocks, 0 to
  // 3, while 255 still stops at 15.
  const int last_colour = std::min(screen.graph.GetMaxColor(), kMaxPanelColour);
  const int colors = static_cast<int>(Panel::kColors);
  for (int c = 0; c <= last_colour; ++c) {
    menu.AddItem(colors, std::string(1, static_cast<char>(kFullBlock)), c, 0, true, false);
  }
}

}  // namespace

void ResetEditor(EditorScreen& screen, IconGrid& grid, EditedIcon& icon) {
  Graph& graph = screen.graph;
  icon.document.Reset();   // empty, 30 x 25, ratio 1, no name
  ++icon.session.version;  // the title drops the forgotten name
  grid.ComputeCellSize(30, 25);
  // Set before the panels and mode lists are built, since both take their colour from it.
  grid.set_foreground(graph.GetMaxColor());
  graph.SetColor(grid.foreground());
  screen.mouse.SetMouseXRange(0, graph.GetMaxX());
  screen.mouse.SetMouseYRange(0, graph.GetMaxY());
  BuildPanels(screen, grid.foreground());
  BuildModeLists(screen.mode_lists, screen.pick_layer, graph, grid.foreground());
}

void DrawScreen(EditorScreen& screen, IconGrid& grid, IconDocument& document) {
  Graph& graph = screen.graph;
  const int max_x = graph.GetMaxX();
  screen.mouse.HideMouse();
  graph.ClearDevice();

  const int frame_bottom = MainMenuY(graph) - 12;
  graph.SetColor(grid.foreground());
  graph.Rectangle(1, 1, max_x, frame_bottom);
  graph.Line(115, 1, 115, frame_bottom);
  graph.Line(1, kPreviewTop + 55, 115, kPreviewTop + 55);
  graph.Line(max_x - 150, 1, max_x - 150, frame_bottom);

  grid.UpdateGridExtent();
  grid.DrawGrid();

  const int colour_y = kPreviewTop + 84;
  const int ratio_y = colour_y + 35;
  graph.OutTextXY(6, kPreviewTop + 57, "Grid: ");
  graph.OutTextXY(6, kPreviewTop + 66, "X: ");
  graph.OutTextXY(6, kPreviewTop + 75, "Y: ");
  graph.OutTextXY(6, colour_y, "Drawing Color");
  graph.OutTextXY(6, ratio_y, "Size Ratio:");

  document.SetDrawingColour(1);  // the grid shows the swatch
  grid.ShowGridSize();
  grid.ShowSizeRatio();

  graph.OutTextXY(IconGrid::kPreviewX, 3, "Icon");
  graph.OutTextXY(max_x - 110, 3, "Tool Menu");
  // DrawCaption puts the first letter 8 below the given top, so 8 and 73 start the captions at 16
  // and 81, level with their panels in BuildPanels. Move both together.
  DrawCaption(graph, max_x - 140, 8, "SIZE");
  DrawCaption(graph, max_x - 80, 8, "COLORS");
  DrawCaption(graph, max_x - 140, 73, "SHIFT");

  screen.menu.Show();
  screen.mouse.ShowMouse();
}

}  // namespace px

#include "editor/mode_select.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_screen.h"
#include "editor/screen_layout.h"
#include "platform/pc/graphics_modes.h"

namespace px {
namespace {

constexpr int kMargin = 10;

// A line of the drivers list: the driver, and the list to choose its mode
// from when it has more than one.
struct DriverChoice {
  std::string_view name;
  int16_t driver;
  PickList ModeLists::*modes;
};

const std::array<DriverChoice, 6> kDrivers = {{
    {"CGA", kCGA, nullptr},
    {"MCGA", kMCGA, &ModeLists::mcga},
    {"EGA", kEGA, &ModeLists::ega},
    {"EGA64", kEGA64, &ModeLists::ega64},
    {"Hercules", kHercMono, nullptr},
    {"VGA", kVGA, &ModeLists::vga},
}};

// The editor's screen needs 640 columns: the driver's modes at least that
// wide, in mode order, are its choices.
std::vector<const ModeInfo*> EditorModes(int driver) {
  std::vector<const ModeInfo*> modes;
  for (int mode = 0; mode < 16; ++mode) {
    const ModeInfo* info = FindMode(driver, mode);
    if (info != nullptr && info->width >= 640) modes.push_back(info);
  }
  return modes;
}

// "640 X 350 16 Colors"; a two-colour mode by its resolution, the driver's
// highest "Hi Res", the others "Med Res".
std::string ModeLabel(const ModeInfo& mode, bool highest) {
  std::string label = std::to_string(mode.width) + " X " + std::to_string(mode.height) + " ";
  if (mode.colors == 2) return label + (highest ? "Hi Res" : "Med Res");
  if (mode.colors < 10) label += ' ';
  return label + std::to_string(mode.colors) + " Colors";
}

// Where and in which colour the lists are drawn.
struct ListPlace {
  PickListLayer& layer;
  const Graph& graph;
  int fg;
};

void BuildList(const ListPlace& place, PickList& list, std::string_view title,
               const std::vector<std::string>& items) {
  const Graph& graph = place.graph;
  const int fg = place.fg;
  list.Init(place.layer, title, graph.GetMaxX() / 2 - 150, graph.GetMaxY() / 2 - 50, 0, fg,
            kMargin);
  for (const std::string& item : items) list.AddItem(item, 0, fg);
}

}  // namespace

void BuildModeLists(ModeLists& lists, PickListLayer& layer, const Graph& graph, int foreground) {
  const ListPlace place{layer, graph, foreground};
  std::vector<std::string> names;
  names.reserve(kDrivers.size());
  for (const DriverChoice& choice : kDrivers) names.emplace_back(choice.name);
  BuildList(place, lists.drivers, "Graphics Drivers", names);
  for (const DriverChoice& choice : kDrivers) {
    if (choice.modes == nullptr) continue;
    const std::vector<const ModeInfo*> modes = EditorModes(choice.driver);
    std::vector<std::string> labels;
    labels.reserve(modes.size());
    for (const ModeInfo* mode : modes) labels.push_back(ModeLabel(*mode, mode == modes.back()));
    BuildList(place, lists.*choice.modes, std::string(choice.name) + " Modes", labels);
  }
}

void FreeModeLists(ModeLists& lists) {
  for (PickList* list : {&lists.drivers, &lists.mcga, &lists.ega, &lists.ega64, &lists.vga}) {
    list->Free();
  }
}

void SelectGraphicsMode(EditorScreen& screen, IconGrid& grid, EditedIcon& icon) {
  const int pick = screen.mode_lists.drivers.Run();
  if (pick < 1 || pick > static_cast<int>(kDrivers.size())) return;
  const DriverChoice& choice = kDrivers[static_cast<size_t>(pick - 1)];
  int driver = choice.driver;
  const std::vector<const ModeInfo*> modes = EditorModes(driver);
  int mode = modes.front()->mode;
  if (choice.modes != nullptr) {
    const int item = (screen.mode_lists.*choice.modes).Run();
    if (item == 0) return;
    mode = modes[static_cast<size_t>(item - 1)]->mode;
  }

  Graph& graph = screen.graph;
  screen.mouse.HideMouse();
  DisposeScreenObjects(screen);
  graph.InitGraph(driver, mode, "");
  if (graph.GraphResult() != grOk) {
    // Back to the mode the program started in, not the one before the change.
    int startup_driver = screen.startup_driver;
    int startup_mode = screen.startup_mode;
    graph.InitGraph(startup_driver, startup_mode, "");
  }
  screen.mouse.ResetMouse();
  screen.mouse.SetMousePos(graph.GetMaxX() / 2, graph.GetMaxY() / 2);
  ResetEditor(screen, grid, icon);
  DrawScreen(screen, grid, icon.document);
  screen.mouse.ShowMouse();
}

}  // namespace px

#include "editor/mode_select.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "editor/editor.h"

namespace px {
namespace {

constexpr int kMargin = 10;

// A line of the drivers list: the driver, and either its one mode or the
// list to choose a mode from (mode number = item number + offset).
struct DriverChoice {
  std::string_view name;
  int16_t driver;
  int16_t fixed_mode;
  PickList ModeLists::*modes;
  int mode_offset;
};

const std::array<DriverChoice, 6> kDrivers = {{
    {"CGA", kCGA, kCGAHi, nullptr, 0},
    {"MCGA", kMCGA, 0, &ModeLists::mcga, 3},
    {"EGA", kEGA, 0, &ModeLists::ega, -1},
    {"EGA64", kEGA64, 0, &ModeLists::ega64, -1},
    {"Hercules", kHercMono, kHercMonoHi, nullptr, 0},
    {"VGA", kVGA, 0, &ModeLists::vga, -1},
}};

// Where and in which colour the lists are drawn.
struct ListPlace {
  PickListLayer& layer;
  const Graph& graph;
  int fg;
};

void BuildList(const ListPlace& place, PickList& list, std::string_view title,
               std::initializer_list<std::string_view> items) {
  const Graph& graph = place.graph;
  const int fg = place.fg;
  list.Init(place.layer, title, graph.GetMaxX() / 2 - 150, graph.GetMaxY() / 2 - 50, 0, fg,
            kMargin);
  for (std::string_view item : items) list.AddItem(item, 0, fg);
}

}  // namespace

void BuildModeLists(ModeLists& lists, PickListLayer& layer, const Graph& graph, int foreground) {
  const ListPlace place{layer, graph, foreground};
  BuildList(place, lists.drivers, "Graphics Drivers",
            {kDrivers[0].name, kDrivers[1].name, kDrivers[2].name, kDrivers[3].name,
             kDrivers[4].name, kDrivers[5].name});
  BuildList(place, lists.mcga, "MCGA Modes", {"640 X 200 Med Res", "640 X 480 Hi Res"});
  BuildList(place, lists.ega, "EGA Modes", {"640 X 200 16 Colors", "640 X 350 16 Colors"});
  BuildList(place, lists.ega64, "EGA64 Modes", {"640 X 200 16 Colors", "640 X 350  4 Colors"});
  BuildList(place, lists.vga, "VGA Modes",
            {"640 X 200 16 Colors", "640 X 350 16 Colors", "640 X 480 16 Colors"});
}

void FreeModeLists(ModeLists& lists) {
  for (PickList* list : {&lists.drivers, &lists.mcga, &lists.ega, &lists.ega64, &lists.vga}) {
    list->Free();
  }
}

void SelectGraphicsMode(Editor& editor) {
  const int pick = editor.mode_lists.drivers.Run();
  if (pick < 1 || pick > static_cast<int>(kDrivers.size())) return;
  const DriverChoice& choice = kDrivers[static_cast<size_t>(pick - 1)];
  int driver = choice.driver;
  int mode = choice.fixed_mode;
  if (choice.modes != nullptr) {
    const int item = (editor.mode_lists.*choice.modes).Run();
    if (item == 0) return;
    mode = item + choice.mode_offset;
  }

  Graph& graph = editor.graph;
  editor.mouse.HideMouse();
  DisposeScreenObjects(editor);
  graph.InitGraph(driver, mode, "");
  if (graph.GraphResult() != grOk) {
    // Back to the mode the program started in, not the one before the change.
    int startup_driver = editor.startup_driver;
    int startup_mode = editor.startup_mode;
    graph.InitGraph(startup_driver, startup_mode, "");
  }
  editor.mouse.ResetMouse();
  editor.mouse.SetMousePos(graph.GetMaxX() / 2, graph.GetMaxY() / 2);
  ResetEditor(editor);
  DrawScreen(editor);
  editor.mouse.ShowMouse();
}

}  // namespace px

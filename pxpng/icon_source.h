#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/graphics_modes.h"
#include "screenkit/graph/image_block.h"

// The icons a command-line FILE holds: an ICS file (its cells), an ICN file
// (its image block) or an icon library (every member's image block), each as
// colour numbers with the mode whose palette shows them.
namespace px {

struct IconPicture {
  std::string name;  // X of X.ICS, X.ICN or a member X.ICN: the PNG's base name
  std::string description;
  ImagePixels image;
  const ModeInfo* mode = nullptr;  // its colour count and palette
};

// The mode an image block of image_size bytes with width x height pixels was
// made in, read from its size: the 16-colour layout, then the EGA64's two
// planes, then one plane of two colours. With an adapter, only the modes that
// adapter shows, its own best mode first. nullptr when no layout has that size.
const ModeInfo* BlockMode(size_t image_size, int width, int height, std::optional<Adapter> adapter);

// The mode of every ICS file: 16 colours, the EGA and VGA palette.
const ModeInfo& IcsMode();

using IconSink = std::function<void(IconPicture&& icon)>;
// where names the file, and the member when it is one.
using FaultSink = std::function<void(const std::string& where, const std::string& reason)>;
// A library's member count, told before its members come.
using CountSink = std::function<void(size_t members)>;

// Reads every icon of the file in order, opened once. A bad file or member
// goes to on_fault; the icons before and, where the file can still be
// walked, after it go to on_icon.
void ReadIcons(const std::string& file, std::optional<Adapter> adapter, const IconSink& on_icon,
               const FaultSink& on_fault, const CountSink& on_count = {});

// Text for a DOS error number, as a reason in a message.
std::string DosErrorText(int error);

}  // namespace px

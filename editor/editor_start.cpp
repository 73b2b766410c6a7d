/*
 * Decides which icon an editor run begins with and readies the files around it. PrepareEditorStart
 * comes first, before there is a window: it clears stale state files, claims a recovery copy or
 * reports one, and changes to the icon file's directory. OpenStartIcon then uses the filled
 * EditorStart once the screen is drawn, loading the icon and giving the session its RecoveryCopy.
 * The claim on a recovered copy passes from one to the other inside EditorStart, so the copy stays
 * held in between.
 */
#include "editor/editor_start.h"

#include <memory>
#include <optional>
#include <ostream>

#include "editor/edited_icon.h"
#include "editor/icon_io.h"
#include "platform/dos/ascii.h"
#include "platform/dos/host_process.h"
#include "screenkit/text/text.h"

namespace px {
namespace {

// The file name prompt takes 8 characters.
constexpr size_t kNameLimit = 8;
// The largest recovery copy: the ICS file, a length byte, 8 characters.
constexpr size_t kCopyLimit = kIcsFileSize + 1 + kNameLimit;

// Silent when no stream was given. The flush puts the line out at once rather than when the stream
// next empties itself.
void Tell(const EditorStart& start, const std::string& text) {
  if (start.messages != nullptr)
    *start.messages << start.program << ": " << text << '\n' << std::flush;
}

}  // namespace

// The texts are written to follow a file name and a colon. Errors without a text of their own are
// given by number.
std::string WhyNoIcon(int error) {
  switch (error) {
    case kDosFormatInvalid: return "its width or height is not 2 to 50, so it holds no icon";
    case kDosFileNotFound: return "no such file";
    case kDosPathNotFound: return "no such directory";
    case kDosAccessDenied: return "cannot be opened for reading";
    case kDosShortRead: return "too short for an icon file (2530 bytes)";
    default: return "cannot be read (DOS error " + std::to_string(error) + ")";
  }
}

std::string TypedName(const std::string& file) {
  std::string name = file;
  // Longer than 4, so a file called just ".ics" keeps its name. The case of the extension doesn't
  // matter: "drawing12.ics" loses it and is then cut to "drawing1".
  if (name.size() > 4 && AsciiUpperCase(name.substr(name.size() - 4)) == ".ICS") {
    name.resize(name.size() - 4);
  }
  return name.substr(0, kNameLimit);
}

namespace {

// --recover: the newest copy that no running editor holds and that holds an
// icon, claimed for this run.
bool TakeRecoveryCopy(EditorStart& start, const std::vector<StateFile>& copies) {
  // Remembers that a copy was passed over as in use, so the message at the end can tell that from
  // finding none.
  bool running = false;
  for (const StateFile& copy : copies) {
    RunClaim claim;
    // Claimed before it is read, so two runs started together don't both open the same copy.
    const RunClaim::Outcome outcome = claim.Take(ClaimPathFor(copy.path));
    // A claim that cannot be made (a state directory we may only read)
    // still tells a running editor's copy.
    if (outcome == RunClaim::Outcome::kTaken ||
        (outcome == RunClaim::Outcome::kFailed && RecoveryCopyInUse(copy.path))) {
      running = true;
      continue;
    }
    std::vector<uint8_t> bytes;
    std::optional<RecoveredIcon> icon;
    // A copy that is unreadable or doesn't decode leaves icon empty; its claim is given back and
    // the next older copy gets its turn.
    if (ReadStateFile(copy.path, kCopyLimit, &bytes).ok()) icon = DecodeRecoveryCopy(bytes);
    if (!icon) {
      claim.Release(true);
      continue;
    }
    // Only the name is dropped. The picture is still recovered and then counts as having no file.
    if (!NameStaysInFolder(icon->file_name)) {
      Tell(start, "the unsaved icon's name " + icon->file_name +
                      " names a file outside the current directory; no name is offered");
      icon->file_name.clear();
    }
    start.recovered = std::move(icon);
    start.recovered_path = copy.path;
    // The claim can be moved but EditorStart has to stay copyable, so it travels in a shared
    // pointer.
    start.recovered_claim = std::make_shared<RunClaim>(std::move(claim));
    return true;
  }
  if (running) {
    Tell(start, "the unsaved icon of a running editor is not taken");
  } else {
    Tell(start, "no unsaved icon to recover in " +
                    start.state_dir.value_or("the state directory (no HOME)"));
  }
  return false;
}

}  // namespace

bool PrepareEditorStart(EditorStart& start) {
  start.folder.start = CurrentDirectory().value_or("");
  start.folder.current = start.folder.start;
  std::vector<StateFile> copies;
  if (start.state_dir) {
    // Leftovers go before the list is made, so the search works on a tidied directory.
    RemoveStaleStateTemps(*start.state_dir);
    RemoveStaleClaims(*start.state_dir);
    copies = FindRecoveryCopies(*start.state_dir);
  }
  // Recovery ends here: an icon file given as well is neither looked up nor does it change the
  // directory.
  if (start.recover) return TakeRecoveryCopy(start, copies);
  // A running editor's copy is its own, and no earlier run's.
  std::vector<std::string> earlier;
  for (const StateFile& copy : copies) {
    if (!RecoveryCopyInUse(copy.path)) earlier.push_back(copy.path);
  }
  if (!earlier.empty()) {
    start.earlier_copy = true;
    std::string text = "an unsaved icon of an earlier run is kept in " + earlier.front();
    // The first is named and the others counted: with three copies the line ends in "(and 2
    // older)".
    if (earlier.size() > 1) text += " (and " + std::to_string(earlier.size() - 1) + " older)";
    Tell(start, text + "; " + start.program + " --recover opens it");
  }
  if (const size_t slash = start.icon_file.find_last_of('/'); slash != std::string::npos) {
    // For "/b.ics" the part before the slash is empty, so the root is named outright; "art/b.ics"
    // gives "art".
    const std::string dir = slash == 0 ? "/" : start.icon_file.substr(0, slash);
    if (const std::optional<std::string> failure = ChangeDirectory(dir)) {
      Tell(start, "cannot open the icon's directory " + *failure);
      return false;
    }
    // What is left is relative to the directory just entered, so this must not happen before the
    // change succeeds.
    start.icon_file.erase(0, slash + 1);
    start.folder.current = CurrentDirectory().value_or("");
  }
  return true;
}

void OpenStartIcon(EditedIcon& icon, const EditorStart& start) {
  EditSession& session = icon.session;
  session.messages = start.messages;
  session.program = start.program;
  session.earlier_copy = start.earlier_copy;
  session.folder = start.folder;
  // A recovered icon wins over a named file. The early return also keeps the RecoveryCopy made
  // here from being replaced by a fresh one at the end.
  if (start.recovered) {
    const RecoveredIcon& copy = *start.recovered;
    icon.document.Open(copy.record);
    icon.document.SetName(copy.file_name);
    MarkSaved(session, icon.document,
              copy.file_name.empty() ? std::nullopt : std::optional(copy.file_name));
    session.saved_icon.reset();  // never saved
    RunClaim claim;
    // start is const, but what its shared pointer leads to isn't, so the claim can be moved out.
    // Afterwards start no longer holds it, and the session's RecoveryCopy does.
    if (start.recovered_claim) claim = std::move(*start.recovered_claim);
    session.recovery =
        std::make_unique<RecoveryCopy>(start.recovered_path, std::move(claim), start.recovery_job);
    return;
  }
  if (!start.icon_file.empty()) {
    const std::string name = TypedName(start.icon_file);
    // Set before the file is read, so the name remains even when reading fails and the icon stays
    // empty.
    icon.document.SetName(name);
    IconRecord read;
    const int error = ReadIcsFile(start.icon_file, &read).error();
    if (error == kDosOk) {
      icon.document.Open(read);
      MarkSaved(session, icon.document, name);
    } else {
      Tell(start,
           start.icon_file + ": " + WhyNoIcon(error) + "; the editor starts with an empty icon");
    }
  }
  if (start.state_dir) {
    session.recovery = std::make_unique<RecoveryCopy>(*start.state_dir, start.recovery_job);
  }
}

}  // namespace px

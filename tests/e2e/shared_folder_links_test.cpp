// A symbolic link planted at a name a program writes, each program run as a
// user who is not root: the link is followed only where Linux's
// protected_symlinks rule follows one (a folder that is not both sticky and
// world-writable, or a link of the runner's or of the folder's owner). A
// refused file is named, its link and the linked file stay as they were, the
// other files are written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "librarian/test_icons.h"
#include "tests/support/ics_bytes.h"
#include "tests/support/other_user_test.h"

namespace px {
namespace {

using Bytes = std::vector<uint8_t>;
using px::testing::MakeIcn;
using px::testing::MakeLibrary;
using px::testing::OneColourIcs;
using px::testing::ProcessOutcome;

constexpr uid_t kOther = 65533;        // who planted the link
constexpr uid_t kFolderOwner = 65532;  // who owns the folder

// Where a program names a refused file.
enum class Says { kOut, kErr, kPromptLine };

struct Writer {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  std::string link;   // the name the link is planted at
  Bytes linked;       // the linked file's bytes before the run
  std::string other;  // a file the run writes beside it, or ""
  Says says;
  int refused_exit;              // the exit code when the file is refused
  std::function<void()> inputs;  // the run's files, made in its folder
  Bytes followed = {};           // the linked file after a followed write, when known
};

class SharedFolderLinks : public px::testing::OtherUserTest {
 protected:
  // The file the link names, in a folder of its own that anyone may write.
  std::string Linked(const Bytes& bytes) {
    std::filesystem::remove_all(dir_ / "victim");
    std::filesystem::create_directory(dir_ / "victim");
    ::chmod((dir_ / "victim").c_str(), 0777);
    std::string file = (dir_ / "victim" / "FILE").string();
    WriteBytes(file, bytes);
    EXPECT_EQ(::chown(file.c_str(), kOther, kOther), 0);
    ::chmod(file.c_str(), 0666);
    return file;
  }
};

TEST_F(SharedFolderLinks, FollowedOnlyWhereTheHostsRuleWouldFollowThem) {
  const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
  const Bytes link_icn = MakeIcn("LINK.ICN", "link", 40, 3);
  const Bytes other_icn = MakeIcn("OTHER.ICN", "other", 40, 5);
  auto library = [&] { WriteBytes("L.LIB", MakeLibrary({link_icn, other_icn})); };
  auto sources = [] {
    WriteBytes("LINK.ICS", OneColourIcs(4, 4, 4));
    WriteBytes("A.ICS", OneColourIcs(4, 4, 2));
  };
  auto pictures = [&] {
    sources();
    ASSERT_EQ(px::testing::RunProgram("pxpng", {"export", "LINK.ICS", "A.ICS"}).exit_code, 0);
    std::filesystem::remove("LINK.ICS");
    std::filesystem::remove("A.ICS");
  };
  auto script = [] {
    const std::string text =
        "click 200 40\nkey s\ntype link\nkey enter\ntype d\nkey enter\n"
        "key x\n"  // takes a failed Save's line away
        "key q\ntype y\nkey enter\n";
    WriteBytes("save.txt", Bytes(text.begin(), text.end()));
  };
  const Writer writers[] = {
      {"pxvault -e",
       "pxvault",
       {"-e", "l", "link+other"},
       "LINK.ICN",
       secret,
       "OTHER.ICN",
       Says::kOut,
       5,
       library,
       link_icn},
      {"pxvault -x",
       "pxvault",
       {"-x", "l", "link+other"},
       "LINK.ICN",
       secret,
       "OTHER.ICN",
       Says::kOut,
       5,
       library,
       link_icn},
      {"pxvault -d",
       "pxvault",
       {"-d", "link", "other"},
       "LINK.LIB",
       MakeLibrary({link_icn, other_icn}),
       "",
       Says::kOut,
       5,
       [] {},
       MakeLibrary({link_icn})},
      {"pxvault -x of the library",
       "pxvault",
       {"-x", "link", "other"},
       "LINK.LIB",
       MakeLibrary({link_icn, other_icn}),
       "",
       Says::kOut,
       5,
       [] {},
       MakeLibrary({link_icn})},
      {"pxvault -a",
       "pxvault",
       {"-a", "link", "other"},
       "LINK.LIB",
       MakeLibrary({link_icn}),
       "",
       Says::kOut,
       5,
       [&] { WriteBytes("OTHER.ICN", other_icn); },
       MakeLibrary({link_icn, other_icn})},
      {"reglyph", "reglyph", {"*.ICS"}, "LINK.ICN", secret, "A.ICN", Says::kOut, 5, sources},
      {"pxpng export",
       "pxpng",
       {"export", "LINK.ICS", "A.ICS"},
       "LINK.png",
       secret,
       "A.png",
       Says::kErr,
       1,
       sources},
      {"pxpng sheet",
       "pxpng",
       {"sheet", "--out=LINK.png", "A.ICS"},
       "LINK.png",
       secret,
       "",
       Says::kErr,
       1,
       sources},
      {"pxpng import",
       "pxpng",
       {"import", "LINK.png", "A.png"},
       "LINK.ICS",
       secret,
       "A.ICS",
       Says::kErr,
       1,
       pictures},
      {"pxpng import --icn",
       "pxpng",
       {"import", "--icn", "LINK.png", "A.png"},
       "LINK.ICN",
       secret,
       "A.ICN",
       Says::kErr,
       1,
       pictures},
      {"the editor's Save",
       "pixellary-play",
       {"save.txt"},
       "LINK.ICS",
       secret,
       "link.ICN",
       Says::kPromptLine,
       0,
       script},
  };
  struct Place {
    const char* what;
    mode_t mode;
    uid_t owner;
    bool shared;  // sticky and world-writable
  };
  const Place places[] = {
      {"a shared folder", 01777, kFolderOwner, true},
      {"the runner's own folder", 0755, kRunner, false},
      {"a folder anyone may write, not sticky", 0777, kFolderOwner, false},
      {"a sticky folder only its owner may write", 01755, kRunner, false},
  };
  struct Owner {
    const char* what;
    uid_t uid;
  };
  const Owner owners[] = {
      {"another user", kOther}, {"the runner", kRunner}, {"the folder's owner", kFolderOwner}};

  for (const Writer& w : writers) {
    for (const Place& place : places) {
      for (const Owner& owner : owners) {
        SCOPED_TRACE(std::string(w.what) + ", in " + place.what + ", a link of " + owner.what);
        const bool refused = place.shared && owner.uid == kOther;
        const std::string linked = Linked(w.linked);
        std::filesystem::remove_all(dir_ / "place");
        std::filesystem::create_directory(dir_ / "place");
        std::filesystem::current_path(dir_ / "place");
        w.inputs();
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
          ASSERT_EQ(::chown(entry.path().c_str(), kRunner, kRunner), 0);
        }
        std::filesystem::create_symlink(linked, w.link);
        ASSERT_EQ(::lchown(w.link.c_str(), owner.uid, owner.uid), 0);
        ASSERT_EQ(::chown(".", place.owner, place.owner), 0);
        ::chmod(".", place.mode);

        const ProcessOutcome run = RunAsRunner(w.program, w.args);
        const std::string line =
            w.link + " is a link owned by another user in a shared folder; not written.";
        EXPECT_TRUE(std::filesystem::is_symlink(w.link)) << "the link stays a link";
        EXPECT_EQ(std::filesystem::read_symlink(w.link).string(), linked);
        if (refused) {
          EXPECT_EQ(run.exit_code, w.refused_exit) << run.out << run.err;
          EXPECT_EQ(ReadBytes(linked), w.linked) << "the linked file is untouched";
          if (w.says == Says::kOut) {
            EXPECT_NE(run.out.find(line + "\r\n"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find(line), run.out.rfind(line)) << "named once: " << run.out;
          }
          if (w.says == Says::kErr) {
            EXPECT_NE(run.err.find("pxpng: " + line + "\n"), std::string::npos) << run.err;
          }
        } else {
          EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
          EXPECT_NE(ReadBytes(linked), w.linked) << "the linked file is written";
          if (!w.followed.empty()) {
            EXPECT_EQ(ReadBytes(linked), w.followed);
          }
          EXPECT_EQ(run.out.find("not written"), std::string::npos) << run.out;
          EXPECT_EQ(run.err.find("not written"), std::string::npos) << run.err;
        }
        if (!w.other.empty()) {
          EXPECT_TRUE(Exists(w.other)) << w.other << " is written";
        }
        if (std::string(w.what) == "pxvault -x") {
          EXPECT_EQ(ReadBytes("L.LIB"), refused ? MakeLibrary({link_icn}) : MakeLibrary({}))
              << "a member not written stays in the library";
        }
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
          EXPECT_FALSE(entry.path().string().ends_with(".pxtmp")) << entry.path();
        }
        std::filesystem::current_path(dir_);
      }
    }
  }
}

}  // namespace
}  // namespace px

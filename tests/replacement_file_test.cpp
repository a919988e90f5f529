// SPDX-License-Identifier: MIT
// The replaced file: whole or not at all, with the old file's mode and
// group, through a symbolic link into the file it names, under any name the
// system allows, and no temporary left behind by a signal that stops the
// program while it writes. The class directly, then divaviv's --map.
#include "file_descriptor.h"
#include "program_runner.h"
#include "replacement_file.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::names_in;
using testing_support::read_file;
using testing_support::write_file;
namespace fs = std::filesystem;

TEST(ReplacementFile, ReplacesTheTargetOnlyOnCommitAndLeavesNoTemporary)
{
    testing_support::scratch_directory dir;
    const fs::path target = dir / "map.svg";
    write_file(target, "old");
    {
        common::replacement_file file(target.string().c_str());
        ASSERT_TRUE(file.is_open());
        common::fd_sink sink(file.get());
        ASSERT_TRUE(sink.write("half", 4));
        EXPECT_EQ(names_in(dir.path()).size(), 2u);  // the temporary beside the target
    }  // not committed
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map.svg"});
    {
        common::replacement_file file(target.string().c_str());
        common::fd_sink sink(file.get());
        ASSERT_TRUE(sink.write("new", 3));
        EXPECT_TRUE(file.commit());
    }
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"map.svg"});
    // A device or a directory in the target's place is not replaced.
    const fs::path device = testing_support::test_device(dir, testing_support::device::null);
    for (const std::string& other : {device.string(), dir.path().string()})
        EXPECT_FALSE(common::replacement_file(other.c_str()).is_open()) << other;
}

// The temporary's name once grew with the target's, so that a long legal
// name could not be written at all.
TEST(ReplacementFile, TheTemporaryIsHiddenAndOfOneLengthWhateverTheTarget)
{
    testing_support::scratch_directory dir;
    std::set<std::size_t> lengths;
    for (const std::string& name : {std::string("m"), std::string(251, 'm') + ".svg"}) {
        common::replacement_file file((dir / name).string().c_str());
        ASSERT_TRUE(file.is_open()) << name.size();
        std::set<std::string> names = names_in(dir.path());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names.begin()->front(), '.');
        lengths.insert(names.begin()->size());
    }
    EXPECT_EQ(lengths.size(), 1u);
    EXPECT_LE(*lengths.begin(), 32u);
}

// The process's file-creation mask for one test, restored after it.
class file_mask {
public:
    explicit file_mask(mode_t mask) : old_(::umask(mask)) {}
    file_mask(const file_mask&) = delete;
    file_mask& operator=(const file_mask&) = delete;
    ~file_mask() { ::umask(old_); }

private:
    mode_t old_;
};

struct file_status {
    mode_t mode = 0;  // the permission bits
    gid_t group = 0;
    bool link = false;
};

file_status status_of(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid, S_ISLNK(st.st_mode)};
}

// A group the test may give its files other than the one they get anyway,
// or none.
std::optional<gid_t> other_group()
{
    if (::geteuid() == 0)
        return ::getegid() == 4242 ? 4243 : 4242;  // root may set any number
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (gid_t group : groups)
        if (group != ::getegid())
            return group;
    return std::nullopt;
}

const std::string stations = "My QTH : JO62QM\r\n"
                             "VK:Sydney:30:-33.9:151.2:59\r\n"
                             "K:New York:5:40.7:-74.0:8\r\n"
                             "ZS:Cape Town:38:-33.9:18.4:57\r\n"
                             "JA:Tokyo:25:35.7:139.7:45\r\n";
const std::string old_map = "<svg>the old map</svg>\n";

class ReplacedMap : public testing_support::program_test {
protected:
    ReplacedMap() : program_test(DIVAVIV_PROGRAM) {}
    void SetUp() override
    {
        write_file(dir / "VUR.DAT", stations);
        ASSERT_EQ(run({"--map", "reference.svg"}).exit_status, 0);
        new_map = read_file(dir / "reference.svg");
        fs::remove(dir / "reference.svg");
    }
    // No hidden name in the directory: a temporary would be one.
    void expect_no_temporary(const fs::path& directory)
    {
        for (const std::string& name : names_in(directory))
            EXPECT_NE(name.front(), '.') << "left behind: " << (directory / name);
    }
    // Maps are large: only where they differ is shown.
    void expect_new_map(const std::string& actual)
    {
        EXPECT_TRUE(actual == new_map) << testing_support::describe_difference(new_map, actual);
    }
    std::string new_map;
};

// A map of mode 0600 once came back 0644 and in the writer's group, so that
// a private map became world-readable.
TEST_F(ReplacedMap, KeepsTheOldMapsModeAndGroup)
{
    const std::optional<gid_t> group = other_group();
    const struct {
        mode_t mask;
        std::optional<mode_t> old_mode;  // none: no map before
        mode_t expected;
    } cases[] = {
        {022, 0600, 0600}, {022, 0640, 0640}, {022, 0664, 0664}, {022, 0444, 0444}, {077, 0644, 0644},
        {022, std::nullopt, 0644}, {027, std::nullopt, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << std::oct << c.mask << " old mode "
                                        << (c.old_mode ? *c.old_mode : 0));
        file_mask mask(c.mask);
        fs::remove(dir / "map.svg");
        if (c.old_mode) {
            write_file(dir / "map.svg", old_map);
            ASSERT_EQ(::chmod((dir / "map.svg").c_str(), *c.old_mode), 0);
            if (group) {
                ASSERT_EQ(::chown((dir / "map.svg").c_str(), static_cast<uid_t>(-1), *group), 0);
            }
        }
        auto result = run({"--map", "map.svg"});
        EXPECT_EQ(result.exit_status, 0) << result.output;
        expect_new_map(read_file(dir / "map.svg"));
        const file_status status = status_of(dir / "map.svg");
        EXPECT_EQ(status.mode, c.expected) << std::oct << status.mode;
        if (group) {
            EXPECT_EQ(status.group, c.old_mode ? *group : ::getegid());
        }
        expect_no_temporary(dir.path());
    }
    if (!group) {
        GTEST_SKIP() << "the modes were kept; no second group to give the map";
    }
}

// The group stays only where the map's owner may set it: another user's
// group is not kept, and the map is written all the same.
TEST_F(ReplacedMap, AGroupTheWriterMayNotSetGivesWayToItsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the map to another user";
    dir.open_to_all();
    fs::remove(dir / "VUR.ERG");  // the unprivileged run writes its own
    write_file(dir / "map.svg", old_map);
    ASSERT_EQ(::chown((dir / "map.svg").c_str(), 65534, 0), 0);
    ASSERT_EQ(::chmod((dir / "map.svg").c_str(), 0640), 0);
    auto result = run({"--map", "map.svg"}, {.who = testing_support::run_as::unprivileged});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    expect_new_map(read_file(dir / "map.svg"));
    const file_status status = status_of(dir / "map.svg");
    EXPECT_EQ(status.mode, 0640u);
    EXPECT_EQ(status.group, 65534u);
    expect_no_temporary(dir.path());
}

// A map that was a symbolic link was once replaced by a plain file, and the
// file the link named kept the old map.
TEST_F(ReplacedMap, ASymbolicLinkStaysAndTheFileItNamesGetsTheNewMap)
{
    file_mask mask(022);
    fs::create_directories(dir / "maps");
    fs::create_directories(dir / "links");
    const struct {
        const char* name;
        std::string map;                                          // as given to --map
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string file;                                         // the file that gets the map
    } cases[] = {
        {"beside it", "map.svg", {{"map.svg", "real.svg"}}, "real.svg"},
        {"into another directory", "map.svg", {{"map.svg", "maps/real.svg"}}, "maps/real.svg"},
        {"absolute", "map.svg", {{"map.svg", (dir / "maps/real.svg").string()}}, "maps/real.svg"},
        // A relative link is read from its own directory, not from the working one.
        {"from a directory part", "links/map.svg", {{"links/map.svg", "../maps/real.svg"}}, "maps/real.svg"},
        {"a chain", "map.svg", {{"map.svg", "links/next.svg"}, {"links/next.svg", "../maps/real.svg"}},
         "maps/real.svg"},
        {"to a file not yet there", "map.svg", {{"map.svg", "maps/new.svg"}}, "maps/new.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name :
             {"map.svg", "real.svg", "maps/real.svg", "maps/new.svg", "links/map.svg", "links/next.svg"})
            fs::remove(dir / name);
        for (const auto& [link, target] : c.links)
            fs::create_symlink(target, dir / link);
        const bool existed = c.file != "maps/new.svg";
        if (existed) {
            write_file(dir / c.file, old_map);
            ASSERT_EQ(::chmod((dir / c.file).c_str(), 0600), 0);
        }
        auto result = run({"--map", c.map});
        EXPECT_EQ(result.exit_status, 0) << result.output;
        for (const auto& [link, target] : c.links) {
            EXPECT_TRUE(status_of(dir / link).link) << link;
            EXPECT_EQ(fs::read_symlink(dir / link), target) << link;
        }
        expect_new_map(read_file(dir / c.file));
        EXPECT_EQ(status_of(dir / c.file).mode, existed ? 0600u : 0644u);
        for (const char* directory : {".", "maps", "links"})
            expect_no_temporary(dir / directory);
    }
}

// A link that never ends in a file is refused, as opening it would be,
// and stays as it was.
TEST_F(ReplacedMap, ALinkLoopIsNotReplaced)
{
    fs::create_symlink("loop.svg", dir / "map.svg");
    fs::create_symlink("map.svg", dir / "loop.svg");
    auto result = run({"--map", "map.svg"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(result.output.ends_with("Error: map.svg konnte nicht geschrieben werden\r\n")) << result.output;
    EXPECT_EQ(fs::read_symlink(dir / "map.svg"), "loop.svg");
    EXPECT_EQ(fs::read_symlink(dir / "loop.svg"), "map.svg");
    expect_no_temporary(dir.path());
}

// A name of 244 to 255 bytes was once refused, because the temporary's
// name, made from it, grew beyond the system's limit.
TEST_F(ReplacedMap, ANameUpToTheSystemsLimitCanBeWritten)
{
    for (std::size_t length : {200u, 244u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'm') + ".svg";
        write_file(dir / name, old_map);
        auto result = run({"--map", name});
        EXPECT_EQ(result.exit_status, 0) << result.output;
        expect_new_map(read_file(dir / name));
        expect_no_temporary(dir.path());
    }
    // Beyond the limit the system refuses the name itself.
    const std::string too_long = std::string(252, 'm') + ".svg";
    auto result = run({"--map", too_long});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(result.output.ends_with("Error: " + too_long + " konnte nicht geschrieben werden\r\n"));
    expect_no_temporary(dir.path());
}

// Whether a process has ended, without reaping it.
bool has_ended(int pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Waits until a hidden file appears in `directory` (the temporary of a
// map being written); false when the program ended first.
bool temporary_appears(const fs::path& directory, int pid)
{
    for (;;) {
        for (const std::string& name : names_in(directory))
            if (name.front() == '.')
                return true;
        if (has_ended(pid))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// 1,000,000 stations over the whole globe, a map of 2.6 MB; under the
// sanitizers, which make every run far slower, the write as well, a quarter.
std::string large_station_list()
{
    testing_support::random_bits random(27);
    std::string list = "My QTH : JN58TD\r\n";
    const int stations = PROGRAMS_SANITIZED ? 250'000 : 1'000'000;
    for (int i = 0; i < stations; ++i) {
        const unsigned north = random.below(1780), east = random.below(3580);
        list += 'T' + std::to_string(i) + ":N:1:" + std::to_string(static_cast<int>(north) / 10 - 89) + '.' +
                std::to_string(north % 10) + ':' + std::to_string(static_cast<int>(east) / 10 - 179) + '.' +
                std::to_string(east % 10) + ":2\r\n";
    }
    return list;
}

struct signal_case {
    const char* name;
    int signal;
    bool ignored;  // when the program starts, as under nohup
};

void PrintTo(const signal_case& c, std::ostream* out) { *out << c.name; }

class ReplacedMapSignal : public testing_support::program_test, public testing::WithParamInterface<signal_case> {
protected:
    ReplacedMapSignal() : program_test(DIVAVIV_PROGRAM) {}
};

// A stop signal while the map was written once left its temporary behind,
// megabytes each time. Sent to a real run at a range of delays after the
// temporary appears: the program still ends by that signal, the temporary
// is gone, and the map is the old one or the whole new one.
TEST_P(ReplacedMapSignal, AStopSignalDuringTheWriteLeavesNoTemporary)
{
    const signal_case& c = GetParam();
    write_file(dir / "VUR.DAT", large_station_list());
    ASSERT_EQ(run({"--map", "reference.svg"}).exit_status, 0);
    const std::string new_map = read_file(dir / "reference.svg");
    fs::remove(dir / "reference.svg");

    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    if (c.ignored) {
        ASSERT_EQ(::sigaction(c.signal, &ignore, &old), 0);  // inherited through exec
    }
    int stopped_while_writing = 0;
    for (int delay_ms : {0, 1, 3, 10}) {
        SCOPED_TRACE(testing::Message() << "delay " << delay_ms << " ms");
        write_file(dir / "map.svg", old_map);
        bool sent = false;
        auto result = run({"--map", "map.svg"}, {.while_running = [&](int pid) {
                                                     if (!temporary_appears(dir.path(), pid))
                                                         return;
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                                                     sent = ::kill(pid, c.signal) == 0;
                                                 }});
        EXPECT_TRUE(sent) << "the map's temporary was never seen";
        // Removed once seen, so that the next run's temporary is its own.
        for (const std::string& name : names_in(dir.path()))
            if (name.front() == '.') {
                ADD_FAILURE() << "left behind: " << name;
                fs::remove(dir / name);
            }
        const std::string map = read_file(dir / "map.svg");
        if (c.ignored || result.exit_status == 0) {
            // Ignored, or it came after the end.
            EXPECT_EQ(result.exit_status, 0);
            EXPECT_TRUE(map == new_map) << testing_support::describe_difference(new_map, map);
            continue;
        }
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_TRUE(map == old_map || map == new_map) << map.size() << " bytes";
        stopped_while_writing += map == old_map;
    }
    if (c.ignored) {
        ::sigaction(c.signal, &old, nullptr);
    } else {
        EXPECT_GT(stopped_while_writing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, ReplacedMapSignal,
                         testing::Values(signal_case{"SIGTERM", SIGTERM, false}, signal_case{"SIGINT", SIGINT, false},
                                         signal_case{"SIGHUP", SIGHUP, false},
                                         signal_case{"SIGHUP_ignored", SIGHUP, true}),
                         [](const testing::TestParamInfo<signal_case>& info) { return std::string(info.param.name); });

}  // namespace

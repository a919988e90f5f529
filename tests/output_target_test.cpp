// SPDX-License-Identifier: MIT
// Where divaviv's products go when their names are no plain files: the map
// and the imported list into a device, a FIFO that a reader empties, and
// standard output in its shapes; an old map or list the user may not write;
// the result file under the name as typed where that names a device or a
// FIFO. Every device is one of the test's own where the test could change
// /dev (see test_device).
#include "program_runner.h"
#include "station_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::device;
using testing_support::names_in;
using testing_support::read_file;
using testing_support::run_as;
using testing_support::test_device;
using testing_support::write_file;

const std::string stations = "My QTH : JO62QM\r\n" + testing_support::world_stations;

// A list of `count` stations round the world.
std::string station_list_of(int count)
{
    std::string list = "My QTH : JO62QM\r\n";
    for (int i = 0; i < count; ++i)
        list += testing_support::world_stations;
    return list;
}
const std::string country_file = "Monaco:                   14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
                                 "    3A;\n"
                                 "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
                                 "    JA,JE,JF;\n";

// Reads a FIFO to its end on a thread of its own, as a program on the
// other end of a pipe would; a writer that never comes is stood in for at
// the end, so that the test cannot hang.
class fifo_reader {
public:
    explicit fifo_reader(fs::path fifo) : fifo_(std::move(fifo))
    {
        if (::mkfifo(fifo_.c_str(), 0666) != 0)
            throw std::runtime_error("cannot make the FIFO " + fifo_.string());
        thread_ = std::thread([this] {
            int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
            char buffer[65536];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) != 0;)
                if (n > 0)
                    bytes_.append(buffer, static_cast<std::size_t>(n));
                else if (errno != EINTR)
                    break;
            if (fd >= 0)
                ::close(fd);
            done_ = true;
        });
    }
    fifo_reader(const fifo_reader&) = delete;
    fifo_reader& operator=(const fifo_reader&) = delete;
    ~fifo_reader() { finish(); }
    // Everything read, once the program has ended.
    const std::string& finish()
    {
        if (thread_.joinable()) {
            // A reader still waiting for its writer gets an empty one, once
            // it has come as far as its open.
            while (!done_) {
                int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            thread_.join();
        }
        return bytes_;
    }

private:
    fs::path fifo_;
    std::string bytes_;
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

bool is_kind(const fs::path& path, mode_t kind)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

class OutputTarget : public testing_support::program_test {
protected:
    OutputTarget() : program_test(DIVAVIV_PROGRAM) {}
    void SetUp() override
    {
        write_file(dir / "VUR.DAT", stations);
        write_file(dir / "cty.dat", country_file);
        auto plain = run();
        ASSERT_EQ(plain.exit_status, 0);
        console = plain.output;
        result = read_file(dir / "VUR.ERG");
        ASSERT_EQ(run({"--map", "reference.svg"}).exit_status, 0);
        map = read_file(dir / "reference.svg");
        fs::remove(dir / "reference.svg");
        auto imported = run({"--import", "cty.dat", "JO62QM"});
        ASSERT_EQ(imported.exit_status, 0);
        list = imported.output;
    }
    // No hidden name left in the scratch directory: a temporary would be one.
    void expect_no_temporary()
    {
        for (const std::string& name : names_in(dir.path()))
            EXPECT_NE(name.front(), '.') << "left behind: " << name;
    }
    std::string console, result, map, list;
};

// The two products that replace a file whole, and how each is asked for
// into a name.
struct product {
    const char* what;
    std::vector<std::string> (*arguments)(const std::string& name);
};
const product products[] = {
    {"map", [](const std::string& name) { return std::vector<std::string>{"--map", name}; }},
    {"list", [](const std::string& name) {
         return std::vector<std::string>{"--import", "cty.dat", "JO62QM", "--output", name};
     }},
};

// A map or list once could not go into /dev/null, a FIFO or a terminal at
// all, and `--map /dev/stdout >> run.log` renamed the map over run.log.
// Anything but a regular file is written into as it is.
TEST_F(OutputTarget, TheMapAndTheListGoStraightIntoWhatIsNoRegularFile)
{
    for (const product& p : products) {
        SCOPED_TRACE(p.what);
        const bool is_map = std::string(p.what) == "map";
        const std::string& bytes = is_map ? map : list;
        // What standard output holds besides the product: the conversion's
        // console output comes before the map.
        const std::string before = is_map ? console : "";

        const fs::path null_device = test_device(dir, device::null);
        auto into_device = run(p.arguments(null_device.string()));
        EXPECT_EQ(into_device.exit_status, 0) << into_device.output << into_device.errors;
        EXPECT_EQ(into_device.output, before);
        EXPECT_TRUE(is_kind(null_device, S_IFCHR));

        {
            fifo_reader reader(dir / "product.fifo");
            auto into_fifo = run(p.arguments("product.fifo"));
            EXPECT_EQ(into_fifo.exit_status, 0) << into_fifo.output << into_fifo.errors;
            const std::string& read = reader.finish();
            EXPECT_TRUE(read == bytes) << testing_support::describe_difference(bytes, read);
            EXPECT_TRUE(is_kind(dir / "product.fifo", S_IFIFO));
            fs::remove(dir / "product.fifo");
        }

        auto dash = run(p.arguments("-"));
        EXPECT_EQ(dash.exit_status, 0) << dash.errors;
        EXPECT_TRUE(dash.output == before + bytes) << testing_support::describe_difference(before + bytes, dash.output);
        EXPECT_FALSE(fs::exists(dir / "-"));
        // Standard output closed: the product would vanish into the null
        // device in its place, and once did with exit status 0.
        auto closed = run(p.arguments("-"), {.close_output = true});
        EXPECT_EQ(closed.exit_status, 1);
        EXPECT_EQ(closed.errors, std::string("Error: die Standardausgabe ist geschlossen, die ") +
                                     (is_map ? "Karte" : "Stationsliste") + " ginge verloren\r\n");

        // As `>> run.log`: the log keeps what it held.
        const std::string earlier = "an earlier run's lines\r\n";
        write_file(dir / "run.log", earlier);
        auto appended = run(p.arguments("/dev/stdout"),
                            {.output_file = (dir / "run.log").string(), .output_file_appended = true});
        EXPECT_EQ(appended.exit_status, 0) << appended.errors;
        const std::string log = read_file(dir / "run.log");
        EXPECT_TRUE(log == earlier + before + bytes) << testing_support::describe_difference(earlier + before + bytes, log);
        fs::remove(dir / "run.log");
        expect_no_temporary();
    }
}

// The habit of timing a run: everything into the null device, and nothing
// made in its place.
TEST_F(OutputTarget, ARunIntoTheNullDeviceWritesNoFile)
{
    const fs::path null_device = test_device(dir, device::null);
    const std::set<std::string> files = names_in(dir.path());
    auto timed = run({"VUR.DAT", null_device.string(), "--map", null_device.string()});
    EXPECT_EQ(timed.exit_status, 0) << timed.output;
    EXPECT_EQ(names_in(dir.path()), files);
    EXPECT_TRUE(is_kind(null_device, S_IFCHR));
}

// An old map or list of mode 0444 was once replaced without a word, while a
// VUR.ERG of that mode is refused. For root, who may write either, the two
// are alike too: whether the user may write a file is what access(W_OK)
// says, as for the open of the result file.
TEST_F(OutputTarget, AnOldMapOrListTheUserMayNotWriteIsRefusedLikeTheResult)
{
    dir.open_to_all();
    const std::string old = "an old file\r\n";
    const std::string refused = "Grund: OLD.OUT: " + std::string(std::strerror(EACCES)) + "\r\n";
    for (const product& p : products) {
        SCOPED_TRACE(p.what);
        const bool is_map = std::string(p.what) == "map";
        fs::remove(dir / "VUR.ERG");  // the unprivileged run makes its own
        write_file(dir / "OLD.OUT", old);
        ASSERT_EQ(::chmod((dir / "OLD.OUT").c_str(), 0444), 0);
        auto result = run(p.arguments("OLD.OUT"), {.who = run_as::unprivileged});
        EXPECT_EQ(result.exit_status, 1);
        if (is_map) {
            EXPECT_TRUE(result.output.ends_with("Error: OLD.OUT konnte nicht geschrieben werden\r\n")) << result.output;
            EXPECT_EQ(result.errors, refused);
        } else {
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(result.errors, "Error: OLD.OUT konnte nicht geschrieben werden\r\n" + refused);
        }
        EXPECT_EQ(read_file(dir / "OLD.OUT"), old);
        expect_no_temporary();
        fs::remove(dir / "OLD.OUT");
    }
    // The read-only result beside them, for the same user.
    write_file(dir / "VUR.ERG", old);
    ASSERT_EQ(::chmod((dir / "VUR.ERG").c_str(), 0444), 0);
    auto result = run({}, {.who = run_as::unprivileged});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, testing_support::banner + "Error: VUR.ERG konnte nicht zum Schreiben geoeffnet werden\r\n");
    EXPECT_EQ(result.errors, "Grund: VUR.ERG: " + std::string(std::strerror(EACCES)) + "\r\n");
    if (::geteuid() != 0)
        return;
    // Root may write a file of any mode: all three are written.
    write_file(dir / "map.svg", old);
    write_file(dir / "LIST.DAT", old);
    for (const char* name : {"map.svg", "LIST.DAT", "VUR.ERG"})
        ASSERT_EQ(::chmod((dir / name).c_str(), 0444), 0);
    EXPECT_EQ(run({"--map", "map.svg"}).exit_status, 0);
    EXPECT_EQ(read_file(dir / "map.svg"), map);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), this->result);
    EXPECT_EQ(run({"--import", "cty.dat", "JO62QM", "--output", "LIST.DAT"}).exit_status, 0);
    EXPECT_EQ(read_file(dir / "LIST.DAT"), list);
}

// `divaviv LISTE.DAT /dev/null` once made a regular file /dev/NULL, 64 MB
// of it for a long list. Where the name as typed leads to a device, a FIFO
// or an open descriptor and no entry of the upper-cased name exists, the
// result goes into it, as typed; anything else keeps the DOS name.
TEST_F(OutputTarget, TheResultGoesIntoADeviceOrFifoUnderTheNameAsTyped)
{
    // A device of the machine's cannot be shown to be left alone by a run
    // that might replace it: only the test's own, in the scratch directory.
    const fs::path null_device = test_device(dir, device::null);
    const bool own_device = null_device.parent_path() == dir.path();
    auto file_line = [](const std::string& name) { return "VUR.DAT --> " + name + "\r\n"; };
    const std::string jo62qm_line = "Eigener Locator: JO62QM = 52.52N 13.38O\r\n";

    auto into_device = run({"VUR.DAT", null_device.string()});
    EXPECT_EQ(into_device.exit_status, 0);
    EXPECT_EQ(into_device.output, testing_support::banner + jo62qm_line + file_line(null_device.string()) +
                                      testing_support::counts(1, 8) + testing_support::final_message);
    EXPECT_TRUE(is_kind(null_device, S_IFCHR));
    if (own_device) {
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"VUR.DAT", "VUR.ERG", "cty.dat", "null-device"}));
    }

    {
        fifo_reader reader(dir / "results.fifo");
        auto into_fifo = run({"VUR.DAT", "results.fifo"});
        EXPECT_EQ(into_fifo.exit_status, 0);
        EXPECT_EQ(reader.finish(), result);
        EXPECT_TRUE(into_fifo.output.find(file_line("results.fifo")) != std::string::npos) << into_fifo.output;
        EXPECT_FALSE(fs::exists(dir / "RESULTS.FIFO"));
        reader.finish();
        fs::remove(dir / "results.fifo");
    }
    {
        // An entry of the upper-cased name is the result, as it always was.
        write_file(dir / "RESULTS.FIFO", "old\r\n");
        fifo_reader reader(dir / "results.fifo");
        auto upper = run({"VUR.DAT", "results.fifo"});
        EXPECT_EQ(upper.exit_status, 0);
        EXPECT_EQ(reader.finish(), "");
        EXPECT_EQ(read_file(dir / "RESULTS.FIFO"), result);
        fs::remove(dir / "results.fifo");
        fs::remove(dir / "RESULTS.FIFO");
    }

    // An open descriptor's name: standard output opened as `>>` keeps its
    // lines, and the result follows them (before the console output, which
    // is flushed at the end).
    const std::string earlier = "an earlier run's lines\r\n";
    write_file(dir / "run.log", earlier);
    auto descriptor = run({"VUR.DAT", "/proc/self/fd/1"},
                          {.output_file = (dir / "run.log").string(), .output_file_appended = true});
    EXPECT_EQ(descriptor.exit_status, 0);
    const std::string expected = earlier + result + testing_support::banner + jo62qm_line +
                                 file_line("/proc/self/fd/1") + testing_support::counts(1, 8) +
                                 testing_support::final_message;
    const std::string log = read_file(dir / "run.log");
    EXPECT_TRUE(log == expected) << testing_support::describe_difference(expected, log);
    fs::remove(dir / "run.log");

    // Standard output opened as `>`: the console's lines, flushed after the
    // result, once landed at their own offset over the result's first lines.
    for (const char* name : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        auto truncated = run({"VUR.DAT", name}, {.output_file = (dir / "run.log").string()});
        EXPECT_EQ(truncated.exit_status, 0);
        const std::string whole = result + testing_support::banner + jo62qm_line + file_line(name) +
                                  testing_support::counts(1, 8) + testing_support::final_message;
        const std::string written = read_file(dir / "run.log");
        EXPECT_TRUE(written == whole) << testing_support::describe_difference(whole, written);
        fs::remove(dir / "run.log");
    }

    // A regular file of the name as typed is left alone.
    write_file(dir / "vur.erg", "not the result\r\n");
    fs::remove(dir / "VUR.ERG");
    auto regular = run({"VUR.DAT", "vur.erg"});
    EXPECT_EQ(regular.exit_status, 0);
    EXPECT_EQ(read_file(dir / "vur.erg"), "not the result\r\n");
    EXPECT_EQ(read_file(dir / "VUR.ERG"), result);
}

// Every failure said "konnte nicht geschrieben werden" and nothing more,
// whether the disk was full, the name a directory or too long. The
// conversion's own words stay as they are; the system's reason follows on
// standard error.
TEST_F(OutputTarget, EveryFileThatCannotBeUsedIsReportedWithItsReason)
{
    const fs::path full = test_device(dir, device::full);
    fs::create_directories(dir / "FOLDER");
    write_file(dir / "LONG.DAT", station_list_of(200));
    const std::string too_long(300, 'm');
    auto reason = [](const std::string& name, int error) {
        return "Grund: " + name + ": " + std::string(std::strerror(error)) + "\r\n";
    };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string message;  // the last line on standard output, or on standard error for the import
        std::string reason;
    } cases[] = {
        {"no list", {"NONE.DAT"}, {}, "Error: NONE.DAT konnte nicht zum Lesen geoeffnet werden\r\n",
         reason("NONE.DAT", ENOENT)},
        {"a list that is a folder", {"FOLDER"}, {}, "Error: FOLDER konnte nicht zum Lesen geoeffnet werden\r\n",
         reason("FOLDER", EISDIR)},
        {"a result that is a folder", {"VUR.DAT", "FOLDER"}, {},
         "Error: FOLDER konnte nicht zum Schreiben geoeffnet werden\r\n", reason("FOLDER", EISDIR)},
        {"a result that is the list", {"VUR.DAT", "VUR.DAT"}, {},
         "Error: VUR.DAT konnte nicht zum Schreiben geoeffnet werden\r\n",
         "Grund: VUR.DAT: ist die Stationsliste selbst\r\n"},
        {"a full disk for the result", {"LONG.DAT", full.string()}, {},
         "Error: " + full.string() + " konnte nicht vollstaendig geschrieben werden\r\n", reason(full.string(), ENOSPC)},
        {"a read error", {"LONG.DAT"}, testing_support::read_fault("LONG.DAT", "eio", 3000),
         "Error: LONG.DAT konnte nicht vollstaendig gelesen werden\r\n", reason("LONG.DAT", EIO)},
        {"a list cut short while read", {"LONG.DAT"}, testing_support::read_fault("LONG.DAT", "truncate", 3000, 100),
         "Error: LONG.DAT konnte nicht vollstaendig gelesen werden\r\n",
         "Grund: LONG.DAT: die Datei wurde beim Lesen kuerzer\r\n"},
        {"a full disk for the map", {"--map", full.string()}, {},
         "Error: " + full.string() + " konnte nicht geschrieben werden\r\n", reason(full.string(), ENOSPC)},
        {"a map that is a folder", {"--map", "FOLDER"}, {}, "Error: FOLDER konnte nicht geschrieben werden\r\n",
         reason("FOLDER", EISDIR)},
        {"a map name too long", {"--map", too_long}, {}, "Error: " + too_long + " konnte nicht geschrieben werden\r\n",
         reason(too_long, ENAMETOOLONG)},
        {"a map in no folder", {"--map", "none/map.svg"}, {}, "Error: none/map.svg konnte nicht geschrieben werden\r\n",
         reason("none/map.svg", ENOENT)},
        {"a map that is the list", {"--map", "VUR.DAT"}, {}, "Error: VUR.DAT konnte nicht geschrieben werden\r\n",
         "Grund: VUR.DAT: ist die Stationsliste\r\n"},
        {"a map that is the result", {"--map", "VUR.ERG"}, {}, "Error: VUR.ERG konnte nicht geschrieben werden\r\n",
         "Grund: VUR.ERG: ist die Ergebnisdatei\r\n"},
        {"no country file", {"--import", "none.dat", "JO62QM"}, {},
         "Error: none.dat konnte nicht zum Lesen geoeffnet werden\r\n", reason("none.dat", ENOENT)},
        {"a country file that fails", {"--import", "cty.dat", "JO62QM"}, testing_support::read_fault("cty.dat", "eio", 10),
         "Error: cty.dat konnte nicht vollstaendig gelesen werden\r\n", reason("cty.dat", EIO)},
        {"a full disk for the list", {"--import", "cty.dat", "JO62QM", "--output", full.string()}, {},
         "Error: " + full.string() + " konnte nicht geschrieben werden\r\n", reason(full.string(), ENOSPC)},
        {"a list that is a folder", {"--import", "cty.dat", "JO62QM", "--output", "FOLDER"}, {},
         "Error: FOLDER konnte nicht geschrieben werden\r\n", reason("FOLDER", EISDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = run(c.arguments, {.environment = c.environment});
        EXPECT_EQ(result.exit_status, 1);
        if (c.arguments[0] == "--import") {
            EXPECT_EQ(result.output, "");
            expect_bytes(c.message + c.reason, result.errors);
        } else {
            EXPECT_TRUE(result.output.ends_with(c.message)) << result.output;
            expect_bytes(c.reason, result.errors);
        }
    }
    EXPECT_TRUE(is_kind(full, S_IFCHR));
    expect_no_temporary();
}

// A map that the user may not put into its folder, and a result the user
// may not create there.
TEST_F(OutputTarget, AFolderTheUserMayNotWriteIsReportedAsSuch)
{
    dir.open_to_all();
    fs::create_directories(dir / "closed");
    fs::permissions(dir / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    fs::remove(dir / "VUR.ERG");
    const std::string denied = std::strerror(EACCES);
    auto map = run({"--map", "closed/map.svg"}, {.who = run_as::unprivileged});
    EXPECT_EQ(map.exit_status, 1);
    EXPECT_TRUE(map.output.ends_with("Error: closed/map.svg konnte nicht geschrieben werden\r\n")) << map.output;
    EXPECT_EQ(map.errors, "Grund: closed/map.svg: " + denied + "\r\n");
    auto result = run({"VUR.DAT", "closed/ERG"}, {.who = run_as::unprivileged});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(result.output.ends_with("Error: closed/ERG konnte nicht zum Schreiben geoeffnet werden\r\n"));
    EXPECT_EQ(result.errors, "Grund: closed/ERG: " + denied + "\r\n");
    EXPECT_TRUE(fs::is_empty(dir / "closed"));
}

}  // namespace

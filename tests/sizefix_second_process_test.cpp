// SPDX-License-Identifier: MIT
// sizefix at work on a large mail file while a real second process (this
// test) changes the file at a range of delays: rewrites it longer, rewrites
// it at the same size with the messages in another order, appends to it,
// moves the messages after one it makes longer or deletes, cuts it, renames
// a new file over it, or touches it during a check. What is checked holds at
// any delay, however fast or slow sizefix runs: no byte but a length field
// is ever changed (where the file moves, none outside one field's six
// bytes), sizefix never changes the file's size; a run that wrote after the
// change never says "fertig."; and a change made while sizefix had not yet
// read the file to its end is always reported.
#include "program_runner.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::write_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t field_at = 35;
constexpr std::size_t field_width = 6;

std::string six_digits(std::size_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06zu", value);
    return digits;
}

// 400,000 messages in some 28 MB, every field wrong ("??????"), of varied
// lengths, so that in another order the fields stand at other offsets.
struct mail_file {
    std::string bytes;
    std::vector<std::size_t> starts;  // each message's SOH, then the file's size
    std::vector<std::size_t> lengths;

    std::size_t count() const { return lengths.size(); }
    std::string_view message(std::size_t m) const
    {
        return std::string_view(bytes).substr(starts[m], starts[m + 1] - starts[m]);
    }
    // Message `m` as the mailbox program writes it: its field right, and
    // `extra` appended to its body (counted without carriage returns).
    void append_right(std::string& out, std::size_t m, std::string_view extra = {}) const
    {
        std::size_t at = out.size();
        out += message(m);
        out += extra;
        auto added = static_cast<std::size_t>(std::count_if(extra.begin(), extra.end(), [](char c) {
            return c != '\r';
        }));
        out.replace(at + field_at, field_width, six_digits(lengths[m] + added));
    }
};

const mail_file& large_mail_file()
{
    static const mail_file file = [] {
        mail_file made;
        testing_support::random_bits random(24);
        made.bytes.reserve(30'000'000);
        for (std::size_t m = 0; m < 400'000; ++m) {
            made.starts.push_back(made.bytes.size());
            std::string header = "\x01" "DL1ABC  > DK0XYZ  P N 221226/1432 ??????  Betreff " + std::to_string(m);
            header.resize(header.size() + random.below(12), '-');
            made.bytes += header + "\r\n";
            std::size_t length = header.size() + 1;
            for (unsigned line = random.below(4); line > 0; --line) {
                std::size_t width = random.below(24);
                for (std::size_t c = 0; c < width; ++c)
                    made.bytes += static_cast<char>('a' + random.below(26));
                made.bytes += "\r\n";
                length += width + 1;
            }
            made.lengths.push_back(length);
        }
        made.starts.push_back(made.bytes.size());
        return made;
    }();
    return file;
}

// `actual` must be `left` (what the other program left, or the original)
// but for fields of the original, each holding either what `left` holds
// there or that message's length. Returns how many hold the length (-1 and
// a failure for any other difference).
long fields_written(const std::string& left, const std::string& actual, const mail_file& original)
{
    if (actual.size() != left.size()) {
        ADD_FAILURE() << "size " << actual.size() << ", expected " << left.size();
        return -1;
    }
    auto differs = [&](std::size_t from, std::size_t to) {
        return to > from && actual.compare(from, to - from, left, from, to - from) != 0;
    };
    long written = 0;
    std::size_t checked = 0;  // everything before is as it must be
    for (std::size_t m = 0; m < original.count() && original.starts[m] + field_at + field_width <= left.size(); ++m) {
        std::size_t field = original.starts[m] + field_at;
        if (differs(checked, field))
            break;
        checked = field + field_width;
        if (!differs(field, checked))
            continue;
        if (actual.compare(field, field_width, six_digits(original.lengths[m])) != 0) {
            ADD_FAILURE() << "foreign bytes in the field at " << field << ": " << actual.substr(field, field_width);
            return -1;
        }
        ++written;
    }
    if (differs(checked, left.size())) {
        std::size_t at = checked;
        while (actual[at] == left[at])
            ++at;
        ADD_FAILURE() << "a byte that is no field of the original changed at " << at << ": "
                      << testing_support::describe_difference(left.substr(at, 64), actual.substr(at, 64));
        return -1;
    }
    return written;
}

// A file of tens of megabytes read at once (a stream read by the character
// takes seconds in a sanitizer build).
std::string read_file(const fs::path& path)
{
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        ADD_FAILURE() << "cannot read " << path;
        return bytes;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

struct file_id {
    dev_t device;
    ino_t inode;
};

file_id id_of(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {st.st_dev, st.st_ino};
}

// How far process `pid` has read the file `id` it has open (the offset of
// its descriptor), or -1 when it has no such descriptor (any more).
std::int64_t position_in(pid_t pid, file_id id)
{
    const fs::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(process / "fd", error)) {
        struct stat st;
        if (::stat(entry.path().c_str(), &st) != 0 || st.st_dev != id.device || st.st_ino != id.inode)
            continue;
        std::ifstream info(process / "fdinfo" / entry.path().filename());
        std::string key;
        std::int64_t position = -1;
        if (info >> key >> position && key == "pos:")
            return position;
    }
    return -1;
}

// sizefix started in the background, its standard output to a file.
class background_run {
public:
    background_run(const fs::path& directory, const std::vector<std::string>& arguments)
        : output_(directory / "sizefix.out")
    {
        std::vector<std::string> words{SIZEFIX_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            int out = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int in = ::open("/dev/null", O_RDONLY);
            if (::chdir(directory.c_str()) != 0 || out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~background_run()
    {
        if (pid_ > 0 && !done_)
            wait();
    }
    pid_t pid() const { return pid_; }
    // How far it has read the file `id`, with the run stopped for the moment
    // of the look: -1 once it has closed the file (or ended).
    std::int64_t read_position(file_id id)
    {
        int status;
        if (done_ || ::kill(pid_, SIGSTOP) != 0 || ::waitpid(pid_, &status, WUNTRACED) != pid_)
            return -1;
        if (!WIFSTOPPED(status)) {
            done_ = true;
            status_ = status;
            return -1;
        }
        std::int64_t position = position_in(pid_, id);
        ::kill(pid_, SIGCONT);
        return position;
    }
    bool finished()
    {
        int status;
        if (!done_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            status_ = status;
        }
        return done_;
    }
    testing_support::program_result wait()
    {
        if (!done_ && ::waitpid(pid_, &status_, 0) == pid_)
            done_ = true;
        testing_support::program_result result;
        result.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        result.signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
        result.output = read_file(output_);
        return result;
    }

private:
    fs::path output_;
    pid_t pid_ = -1;
    bool done_ = false;
    int status_ = 0;
};

// Waits until the run has the file open (or has ended), so that a delay
// counts from the start of its work.
void wait_until_opened(background_run& sizefix, file_id id)
{
    while (position_in(sizefix.pid(), id) < 0 && !sizefix.finished())
        std::this_thread::sleep_for(100us);
}

const std::vector<std::chrono::milliseconds> delays{0ms, 20ms, 50ms, 100ms, 200ms};

const std::string repaired_line = "A.MAI fertig.\r\n";
const std::string changed_line = "A.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise bearbeitet.\r\n";
const std::string shortened_line = "A.MAI: Lesefehler, Datei nur teilweise bearbeitet.\r\n";
// What a first read of the file in the moment a rewrite has emptied it finds.
const std::string emptied_line = "A.MAI ist keine PMS-Maildatei!\r\n";

void write_all(int fd, const std::string& bytes)
{
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::close(fd), 0);
}

class SizefixWithASecondProcess : public testing_support::program_test {
protected:
    SizefixWithASecondProcess() : program_test(SIZEFIX_PROGRAM) {}
    fs::path mail() const { return dir / "A.MAI"; }
};

enum class change { rewrite, append };

struct change_case {
    const char* name;
    change how;
    std::string data;  // the whole new file, or what is appended
};

class SizefixWhileTheFileChanges : public SizefixWithASecondProcess {
protected:
    // Repairs the large file while this process, once sizefix has it open
    // and the delay has passed, makes the change as an editor or a mailbox
    // program does: emptied and written anew in one write, or appended to.
    void repair_while_changed(const change_case& c)
    {
        const mail_file& original = large_mail_file();
        const std::string left = c.how == change::rewrite ? c.data : original.bytes + c.data;
        const bool size_changes = left.size() != original.bytes.size();
        int overlapping = 0;
        for (auto delay : delays) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(delay.count()) + " ms");
            write_file(mail(), original.bytes);
            const file_id id = id_of(mail());
            background_run sizefix(dir.path(), {"A.MAI"});
            wait_until_opened(sizefix, id);
            std::this_thread::sleep_for(delay);
            write_all(::open(mail().c_str(), O_WRONLY | (c.how == change::rewrite ? O_TRUNC : O_APPEND)), c.data);
            const std::int64_t position = sizefix.read_position(id);
            const std::string just_after = read_file(mail());
            auto result = sizefix.wait();
            const std::string after = read_file(mail());

            EXPECT_GE(fields_written(left, after, original), 0);
            // Digits that are not in the file as it was just after the
            // change, or (for a rewrite) not in what was written, were
            // written after the change.
            const bool wrote_after = after != just_after || (c.how == change::rewrite && after != left);
            // A change made before sizefix had read the file to its end
            // comes before its last look; in this case the size tells it.
            const bool before_the_end = position >= 0 && position < static_cast<std::int64_t>(original.bytes.size());
            const std::string& out = result.output;
            const bool reported =
                result.exit_status == 2 && (out == changed_line || out == shortened_line || out == emptied_line);
            const bool repaired = result.exit_status == 0 && result.output == repaired_line;
            overlapping += before_the_end || wrote_after || reported;
            if (wrote_after || (before_the_end && size_changes))
                EXPECT_TRUE(reported) << "wrote after the change: " << wrote_after << ", read up to " << position
                                      << "; exit status " << result.exit_status << ", " << result.output;
            else
                EXPECT_TRUE(reported || repaired) << result.exit_status << ", " << result.output;
        }
        // Not a timing assertion: sizefix cannot read 28 MB in the moment
        // between being seen with the file open and the change at 0 ms, so
        // at least that change falls into its run, and is either reported or
        // seen by the look at the read position.
        EXPECT_GT(overlapping, 0) << "no change fell into a run";
    }
};

// Every message once more, each with a line added and its field right.
TEST_F(SizefixWhileTheFileChanges, ARewriteThatMakesTheFileLongerIsNeverWrittenOver)
{
    const mail_file& original = large_mail_file();
    std::string longer;
    longer.reserve(original.bytes.size() + 4'000'000);
    for (std::size_t m = 0; m < original.count(); ++m)
        original.append_right(longer, m, "gelesen\r\n");
    repair_while_changed({"rewritten longer", change::rewrite, longer});
}

// The same messages in another order, every field right: the same size.
TEST_F(SizefixWhileTheFileChanges, ARewriteAtTheSameSizeIsNeverWrittenOver)
{
    const mail_file& original = large_mail_file();
    std::vector<std::size_t> order(original.count());
    for (std::size_t m = 0; m < order.size(); ++m)
        order[m] = m;
    testing_support::random_bits random(7);
    for (std::size_t m = order.size() - 1; m > 0; --m)
        std::swap(order[m], order[random.next() % (m + 1)]);
    std::string reordered;
    reordered.reserve(original.bytes.size());
    for (std::size_t m : order)
        original.append_right(reordered, m);
    ASSERT_EQ(reordered.size(), original.bytes.size());
    repair_while_changed({"rewritten at the same size", change::rewrite, reordered});
}

// New messages, their fields right, appended in one write.
TEST_F(SizefixWhileTheFileChanges, AnAppendIsAlwaysReported)
{
    const mail_file& original = large_mail_file();
    std::string appended;
    for (std::size_t m = 0; m < 1000; ++m)
        original.append_right(appended, m);
    repair_while_changed({"appended to", change::append, appended});
}

// A mailbox program that was not stopped changes one message and moves
// everything after it, as it writes the rest of the file anew from memory in
// pieces of 64 KiB: a body made longer (its new length written first, then
// the added line and the rest moved up), or a message deleted (the rest moved
// down, then the file cut to its new size). Or the file is cut, at a message's
// start or inside it. sizefix once wrote a whole batch of fields after one
// read-back, so that a move in between got digits over other messages'
// bytes (up to 1,536 of them), and a cut in between was undone by a write
// past the new end, the file grown back with zero bytes. What holds at any
// delay: the file keeps the size the other program left, any byte outside a
// length field of that file that differs from what it left lies within one
// field's six bytes, and a change made before sizefix had read the file to
// its end is reported.
enum class move { body_longer, message_deleted, cut_at_a_start, cut_inside_a_message };

struct move_case {
    const char* name;
    const char* test_name;
    move how;
    friend void PrintTo(const move_case& c, std::ostream* out) { *out << c.name; }
};

// What the other program leaves, and where the length fields of that file are.
struct moved_file {
    std::string left;
    std::vector<std::size_t> fields;
};

// The message changed, deleted or cut: early in the file, so that every
// move sweeps over the place sizefix has come to, wherever that is.
constexpr std::size_t moved_message = 1000;
const std::string added_line = "gelesen\r\n";

moved_file moved(const mail_file& original, move how)
{
    const std::size_t start = original.starts[moved_message], end = original.starts[moved_message + 1];
    moved_file made;
    // Where each message of the original starts in what is left, or npos where none does.
    auto shifted = [&](std::size_t m) -> std::size_t {
        const std::size_t at = original.starts[m];
        switch (how) {
        case move::body_longer: return m > moved_message ? at + added_line.size() : at;
        case move::message_deleted: return m == moved_message ? std::string::npos : m > moved_message ? at - (end - start) : at;
        case move::cut_at_a_start:
        case move::cut_inside_a_message: return m < moved_message ? at : std::string::npos;
        }
        return at;
    };
    switch (how) {
    case move::body_longer:
        made.left = original.bytes.substr(0, end) + added_line + original.bytes.substr(end);
        made.left.replace(start + field_at, field_width, six_digits(original.lengths[moved_message] + 8));
        break;
    case move::message_deleted: made.left = original.bytes.substr(0, start) + original.bytes.substr(end); break;
    case move::cut_at_a_start: made.left = original.bytes.substr(0, start); break;
    case move::cut_inside_a_message: made.left = original.bytes.substr(0, start + 20); break;
    }
    for (std::size_t m = 0; m < original.count(); ++m)
        if (std::size_t at = shifted(m); at != std::string::npos)
            made.fields.push_back(at + field_at);
    return made;
}

// Writes `bytes` at `offset` in pieces of 64 KiB, front to back.
void write_in_pieces(int fd, std::size_t offset, std::string_view bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece = std::min<std::size_t>(64 * 1024, bytes.size() - done);
        const ssize_t n = ::pwrite(fd, bytes.data() + done, piece, static_cast<off_t>(offset + done));
        ASSERT_GT(n, 0);
        done += static_cast<std::size_t>(n);
    }
}

// The change, made as the other program makes it.
void make_the_change(const fs::path& path, const mail_file& original, const moved_file& made, move how)
{
    const std::size_t start = original.starts[moved_message], end = original.starts[moved_message + 1];
    if (how == move::cut_at_a_start || how == move::cut_inside_a_message) {
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(made.left.size())), 0);
        return;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string_view left = made.left;
    if (how == move::body_longer) {
        write_in_pieces(fd, start + field_at, left.substr(start + field_at, field_width));
        write_in_pieces(fd, end, left.substr(end));
    } else {
        write_in_pieces(fd, start, left.substr(start));
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(left.size())), 0);
    }
    EXPECT_EQ(::close(fd), 0);
}

// The bytes of `actual` that differ from `left` outside the fields (sorted
// offsets): how many, and the first and the last of them.
struct foreign_bytes {
    std::size_t count = 0, first = 0, last = 0;
};

foreign_bytes foreign_in(const std::string& actual, const moved_file& made)
{
    foreign_bytes found;
    auto field = made.fields.begin();
    for (std::size_t at = 0; at < std::min(actual.size(), made.left.size()); ++at) {
        if (actual[at] == made.left[at])
            continue;
        while (field != made.fields.end() && *field + field_width <= at)
            ++field;
        if (field != made.fields.end() && *field <= at)
            continue;
        found.first = found.count == 0 ? at : found.first;
        found.last = at;
        ++found.count;
    }
    return found;
}

const std::vector<std::chrono::milliseconds> move_delays{0ms, 1ms, 2ms, 5ms, 10ms, 20ms, 50ms, 100ms};

class SizefixWhileTheFileMoves : public SizefixWithASecondProcess,
                                 public testing::WithParamInterface<move_case> {};

TEST_P(SizefixWhileTheFileMoves, NothingButLengthFieldsIsWrittenAndTheFileKeepsItsSize)
{
    const mail_file& original = large_mail_file();
    const move how = GetParam().how;
    const moved_file made = moved(original, how);
    int overlapping = 0;
    for (auto delay : move_delays) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms");
        write_file(mail(), original.bytes);
        const file_id id = id_of(mail());
        background_run sizefix(dir.path(), {"A.MAI"});
        wait_until_opened(sizefix, id);
        std::this_thread::sleep_for(delay);
        make_the_change(mail(), original, made, how);
        const std::int64_t position = sizefix.read_position(id);
        const std::string just_after = read_file(mail());
        auto result = sizefix.wait();
        const std::string after = read_file(mail());

        // sizefix neither grows a file nor shortens it.
        EXPECT_EQ(after.size(), made.left.size());
        const foreign_bytes foreign = foreign_in(after, made);
        EXPECT_TRUE(foreign.count == 0 || foreign.last - foreign.first < field_width)
            << foreign.count << " foreign bytes from " << foreign.first << " to " << foreign.last << ": "
            << testing_support::describe_difference(made.left.substr(foreign.first, 64), after.substr(foreign.first, 64));
        // The size tells a change made before the end was read, at the latest at the last look.
        // Only a first read shows that sizefix has taken the file's stamp: a change made
        // between its open and that look is older than the stamp, and the file is then
        // repaired as the change left it.
        const bool has_read = position > 0;
        const bool before_the_end = has_read && position < static_cast<std::int64_t>(original.bytes.size());
        const bool wrote_after = has_read && after != just_after;
        const bool reported = result.exit_status == 2 && result.output == changed_line;
        overlapping += before_the_end || wrote_after || reported;
        if (before_the_end || wrote_after)
            EXPECT_TRUE(reported) << "wrote after the change: " << wrote_after << ", read up to " << position
                                  << "; exit status " << result.exit_status << ", " << result.output;
        else
            EXPECT_TRUE(reported || (result.exit_status == 0 && result.output == repaired_line))
                << result.exit_status << ", " << result.output;
    }
    // As above: the change at 0 ms falls into the run.
    EXPECT_GT(overlapping, 0) << "no change fell into a run";
}

INSTANTIATE_TEST_SUITE_P(Moves, SizefixWhileTheFileMoves,
                         testing::Values(move_case{"a body made longer", "BodyMadeLonger", move::body_longer},
                                         move_case{"a message deleted", "MessageDeleted", move::message_deleted},
                                         move_case{"a cut at a message's start", "CutAtAStart", move::cut_at_a_start},
                                         move_case{"a cut inside a message", "CutInsideAMessage",
                                                   move::cut_inside_a_message}),
                         [](const testing::TestParamInfo<move_case>& info) { return info.param.test_name; });

// A mailbox program that compacts by writing a new file and renaming it
// over the old one once left sizefix repairing the old, unlinked file and
// saying "fertig.", the file under the name still all wrong. The new file
// is never written; the rename, made while sizefix still reads, is reported.
TEST_F(SizefixWithASecondProcess, AFileRenamedOverTheOneBeingRepairedIsReported)
{
    const mail_file& original = large_mail_file();
    int overlapping = 0;
    for (auto delay : delays) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms");
        write_file(mail(), original.bytes);
        // Written before the run, so that the change is the rename alone: a
        // repair now takes less time than writing 28 MB.
        write_file(dir / "A.NEW", original.bytes);
        const file_id id = id_of(mail());
        background_run sizefix(dir.path(), {"A.MAI"});
        wait_until_opened(sizefix, id);
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(::rename((dir / "A.NEW").c_str(), mail().c_str()), 0);
        const std::int64_t position = sizefix.read_position(id);
        auto result = sizefix.wait();

        EXPECT_TRUE(read_file(mail()) == original.bytes) << "the new file was written";
        overlapping += result.exit_status == 2;
        if (position >= 0 && position < static_cast<std::int64_t>(original.bytes.size())) {
            ++overlapping;
            EXPECT_EQ(result.exit_status, 2) << "read up to " << position;
            EXPECT_EQ(result.output, changed_line);
        } else {
            EXPECT_TRUE((result.exit_status == 0 && result.output == repaired_line) ||
                        (result.exit_status == 2 && result.output == changed_line))
                << result.exit_status << " " << result.output;
        }
    }
    EXPECT_GT(overlapping, 0) << "no rename fell into a run";
}

// A check writes nothing, so any new modification time is another
// program's doing: a `touch` while the file was still being read once went
// unseen ("geprueft.", exit 1).
TEST_F(SizefixWithASecondProcess, ATouchDuringACheckIsReported)
{
    const mail_file& original = large_mail_file();
    const std::string changed = "A.MAI wurde waehrend der Bearbeitung von einem anderen Programm veraendert, Datei nur teilweise geprueft.\r\n";
    const std::string checked = "A.MAI geprueft.\r\n";
    auto last_line = [](const std::string& output) {
        std::size_t end = output.size() >= 2 ? output.rfind('\n', output.size() - 2) : std::string::npos;
        return end == std::string::npos ? output : output.substr(end + 1);
    };
    int overlapping = 0;
    for (auto delay : delays) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms");
        write_file(mail(), original.bytes);
        // An old time: the touch cannot fall into the same clock tick.
        struct timespec old_times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, mail().c_str(), old_times, 0), 0);
        const file_id id = id_of(mail());
        background_run sizefix(dir.path(), {"--check", "A.MAI"});
        wait_until_opened(sizefix, id);
        std::this_thread::sleep_for(delay);
        ASSERT_EQ(::utimensat(AT_FDCWD, mail().c_str(), nullptr, 0), 0);
        const std::int64_t position = sizefix.read_position(id);
        auto result = sizefix.wait();

        EXPECT_TRUE(read_file(mail()) == original.bytes) << "a check wrote";
        const std::string last = last_line(result.output);
        overlapping += result.exit_status == 2;
        // Only a first read shows that sizefix has taken the file's stamp:
        // a touch between its open and that look is older than the stamp,
        // and the check reads the file as the touch left it.
        if (position > 0 && position < static_cast<std::int64_t>(original.bytes.size())) {
            ++overlapping;
            EXPECT_EQ(result.exit_status, 2) << "read up to " << position;
            EXPECT_EQ(last, changed);
        } else {
            EXPECT_TRUE((result.exit_status == 1 && last == checked) || (result.exit_status == 2 && last == changed))
                << result.exit_status << " " << last;
        }
    }
    EXPECT_GT(overlapping, 0) << "no touch fell into a run";
}

// The original with every field holding its message's length.
std::string repaired(const mail_file& original)
{
    std::string bytes = original.bytes;
    for (std::size_t m = 0; m < original.count(); ++m)
        bytes.replace(original.starts[m] + field_at, field_width, six_digits(original.lengths[m]));
    return bytes;
}

// A stop signal sent at any moment of a first repair, as by Ctrl-C or kill:
// every field is either as it was or holds its length, the file named after
// the one being repaired is not opened, and the exit status tells the signal
// (or, once the run has ended, nothing).
TEST_F(SizefixWithASecondProcess, AStopSignalLeavesEveryFieldWholeAndOpensNoFurtherFile)
{
    const mail_file& original = large_mail_file();
    const std::string small = testing_support::mail_header("??????") + "\r\nabcde\r\n";
    const std::string stopped_line = "A.MAI: abgebrochen, Datei nur teilweise bearbeitet.\r\n";
    int stopped = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (auto delay : delays) {
            SCOPED_TRACE("signal " + std::to_string(signal) + ", " + std::to_string(delay.count()) + " ms");
            write_file(mail(), original.bytes);
            write_file(dir / "B.MAI", small);
            const file_id id = id_of(mail());
            background_run sizefix(dir.path(), {"A.MAI", "B.MAI"});
            wait_until_opened(sizefix, id);
            std::this_thread::sleep_for(delay);
            ::kill(sizefix.pid(), signal);
            auto result = sizefix.wait();

            EXPECT_EQ(result.signal, 0);
            EXPECT_GE(fields_written(original.bytes, read_file(mail()), original), 0);
            const bool b_repaired = result.output.find("B.MAI fertig.\r\n") != std::string::npos;
            EXPECT_EQ(read_file(dir / "B.MAI"), b_repaired ? testing_support::mail_header("000052") + "\r\nabcde\r\n" : small);
            if (result.exit_status == 0) {
                EXPECT_EQ(result.output, repaired_line + "B.MAI fertig.\r\n");
                continue;
            }
            EXPECT_EQ(result.exit_status, 128 + signal);
            stopped += result.output == stopped_line;
            EXPECT_TRUE(result.output == stopped_line || result.output.rfind(repaired_line, 0) == 0) << result.output;
        }
    }
    // Not a timing assertion: a signal sent as soon as the file is open comes
    // long before 28 MB are repaired.
    EXPECT_GT(stopped, 0) << "no signal fell into a repair";
}

// SIGKILL cannot be caught: it may cut a field, and running sizefix again
// mends it, as the manual page says. Nothing but fields is ever written.
TEST_F(SizefixWithASecondProcess, AFileLeftBySigkillIsMendedByRunningAgain)
{
    const mail_file& original = large_mail_file();
    const std::string all_right = repaired(original);
    for (auto delay : delays) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms");
        write_file(mail(), original.bytes);
        const file_id id = id_of(mail());
        background_run sizefix(dir.path(), {"A.MAI"});
        wait_until_opened(sizefix, id);
        std::this_thread::sleep_for(delay);
        ::kill(sizefix.pid(), SIGKILL);
        sizefix.wait();
        // Outside the fields, the file as it was.
        std::string left = read_file(mail());
        ASSERT_EQ(left.size(), original.bytes.size());
        for (std::size_t m = 0; m < original.count(); ++m)
            left.replace(original.starts[m] + field_at, field_width, original.bytes, original.starts[m] + field_at,
                         field_width);
        EXPECT_TRUE(left == original.bytes) << testing_support::describe_difference(original.bytes, left);

        auto again = run({"A.MAI"});
        EXPECT_EQ(again.exit_status, 0);
        EXPECT_EQ(again.output, repaired_line);
        EXPECT_TRUE(read_file(mail()) == all_right) << "not mended";
    }
}

// `flock FILE sleep N` (util-linux), as a user keeps a mailbox program's
// lock: sizefix once repaired the file under it.
TEST_F(SizefixWithASecondProcess, AFileHeldWithFlockIsNotTouched)
{
    const std::string flock_program = testing_support::find_on_path("flock");
    if (flock_program.empty())
        GTEST_SKIP() << "flock (util-linux) is not installed";
    const std::string file = testing_support::mail_header("??????") + "\r\nabcde\r\n";
    for (bool shared : {false, true}) {
        for (bool check : {false, true}) {
            SCOPED_TRACE(std::string(shared ? "flock -s" : "flock") + (check ? ", check" : ", repair"));
            write_file(mail(), file);
            // In a process group of its own, so that its sleep ends with it;
            // -o: the sleep does not hold the lock.
            const std::string path = mail().string();
            std::vector<const char*> argv{flock_program.c_str(), "-o"};
            if (shared)
                argv.push_back("-s");
            for (const char* word : {path.c_str(), "sleep", "30"})
                argv.push_back(word);
            argv.push_back(nullptr);
            pid_t holder = ::fork();
            if (holder == 0) {
                ::setpgid(0, 0);
                ::execv(argv[0], const_cast<char* const*>(argv.data()));
                ::_exit(127);
            }
            ::setpgid(holder, holder);
            // Held once this process cannot take a lock that conflicts; a
            // lock that never comes fails the test instead of hanging it.
            int probe = ::open(mail().c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(probe, 0);
            const auto give_up = std::chrono::steady_clock::now() + 20s;
            bool held = false;
            while (!held && std::chrono::steady_clock::now() < give_up) {
                held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
                if (!held) {
                    ::flock(probe, LOCK_UN);
                    std::this_thread::sleep_for(1ms);
                }
            }
            ::close(probe);
            if (!held) {
                ::kill(-holder, SIGTERM);
                ::waitpid(holder, nullptr, 0);
                FAIL() << "flock did not take its lock within 20 s";
            }
            std::vector<std::string> arguments{"A.MAI"};
            if (check)
                arguments.insert(arguments.begin(), "--check");
            auto result = run(arguments);
            ::kill(-holder, SIGTERM);
            ::waitpid(holder, nullptr, 0);

            const bool busy = !(shared && check);
            EXPECT_EQ(result.exit_status, busy ? 2 : 1);
            EXPECT_EQ(result.output, busy ? "A.MAI wird von einem anderen Programm benutzt.\r\n"
                                          : "A.MAI: Nachricht bei Byte 0: Laenge 000052, eingetragen ??????\r\n"
                                            "A.MAI geprueft.\r\n");
            EXPECT_EQ(read_file(mail()), file);
        }
    }
}

}  // namespace

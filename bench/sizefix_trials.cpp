// SPDX-License-Identifier: MIT
// Trials of a first repair while a real second process changes the file at a
// random moment of it, as a mailbox program that was not stopped would:
//
//   longer        makes one message's body longer: writes its new length,
//                 then the added line and everything after it, moved up, in
//                 writes of 64 KiB
//   delete        deletes one message: moves everything after it down, in
//                 writes of 64 KiB, and cuts the file to its new size
//   dd-insert     inserts 8 bytes into a body with dd (conv=notrunc, its
//                 blocks of 512 bytes sweeping the rest of the file)
//   dd-insert-64k the same in blocks of 64 KiB (bs=64K)
//   cut-boundary  truncate -s at the start of a message
//   cut-middle    truncate -s in the middle of a message
//
// Each run writes the mail file anew, starts sizefix on it, and after a
// delay drawn from 0 to the time an undisturbed repair takes lets the second
// process go. The file left is compared with what the second process alone
// would have left: any byte that differs outside a length field of that file
// is foreign; a file longer than a cut left it is counted apart. A run is
// overlapping when sizefix had not ended by the moment the second process
// was let go.
//
//   sizefix_trials SIZEFIX MAIL_FILE DIRECTORY RUNS [SEED] [KIND ...]
//
// MAIL_FILE must be as `generate_inputs mail` writes it: every SOH starts a
// message, and every header holds its field. One line per kind; with
// TRIALS_SHOW set, where each run that changed foreign bytes did so.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr std::size_t field_at = 35;
constexpr std::size_t field_width = 6;

[[noreturn]] void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(2);
}

std::string read_whole(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        fail(path);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

void write_whole(const std::string& path, const std::string& bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0)
        fail(path);
}

// Writes `bytes` at `offset` of `fd` in pieces of 64 KiB, front to back.
void write_in_pieces(int fd, std::int64_t offset, const char* bytes, std::size_t size)
{
    constexpr std::size_t piece = 64 * 1024;
    for (std::size_t done = 0; done < size;) {
        ssize_t n = ::pwrite(fd, bytes + done, std::min(piece, size - done), static_cast<off_t>(offset) + done);
        if (n <= 0)
            std::_Exit(3);
        done += static_cast<std::size_t>(n);
    }
}

struct mail_layout {
    std::string bytes;
    std::vector<std::size_t> starts;  // each message's SOH, then the size

    std::size_t count() const { return starts.size() - 1; }
    std::size_t start(std::size_t m) const { return starts[m]; }
    std::size_t end(std::size_t m) const { return starts[m + 1]; }
};

mail_layout layout_of(std::string bytes)
{
    mail_layout layout{std::move(bytes), {}};
    for (std::size_t at = layout.bytes.find('\x01'); at != std::string::npos; at = layout.bytes.find('\x01', at + 1))
        layout.starts.push_back(at);
    layout.starts.push_back(layout.bytes.size());
    return layout;
}

std::string six_digits(std::size_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06zu", value);
    return digits;
}

std::size_t counted_length(std::string_view message)
{
    return message.size() - static_cast<std::size_t>(std::count(message.begin(), message.end(), '\r'));
}

// What the second process does in one run, and what it alone leaves.
struct change {
    std::string kind;
    std::string left;                  // the file as the second process alone leaves it
    std::vector<std::size_t> fields;   // where the length fields of `left` are
    // The program the second process runs (dd, truncate); when empty, it
    // makes the change itself.
    std::vector<std::string> command;
};

std::vector<std::size_t> fields_of(const std::string& bytes)
{
    std::vector<std::size_t> fields;
    for (std::size_t start : layout_of(bytes).starts)
        if (start + field_at + field_width <= bytes.size() && bytes[start] == '\x01')
            fields.push_back(start + field_at);
    return fields;
}

class trial_runner {
public:
    trial_runner(std::string sizefix, const std::string& mail, std::string directory, std::uint64_t seed)
        : sizefix_(std::move(sizefix)), original_(layout_of(read_whole(mail))), directory_(std::move(directory)),
          target_(directory_ + "/A.MAI"), random_(seed)
    {
        if (original_.count() < 3 || original_.starts[0] != 0)
            fail("not a mail file as generate_inputs writes it");
    }

    // The seconds an undisturbed first repair takes (the median of five).
    double calibrate()
    {
        std::vector<double> seconds;
        for (int i = 0; i < 5; ++i) {
            write_whole(target_, original_.bytes);
            auto start = clock_type::now();
            pid_t pid = start_sizefix();
            ::waitpid(pid, nullptr, 0);
            seconds.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        repair_seconds_ = seconds[2];
        return repair_seconds_;
    }

    struct tally {
        int runs = 0, overlapping = 0, reported = 0, read_error = 0, said_done = 0, other_end = 0;
        int foreign_runs = 0, longer_runs = 0;
        std::size_t most_foreign = 0, most_longer = 0;
    };

    tally run(const std::string& kind, int runs)
    {
        tally t;
        for (int r = 0; r < runs; ++r)
            run_once(kind, t);
        return t;
    }

private:
    std::size_t any_message() { return 1 + random_() % (original_.count() - 1); }

    change plan(const std::string& kind)
    {
        const std::string& o = original_.bytes;
        const std::size_t m = any_message();
        change c{kind, {}, {}, {}};
        if (kind == "longer") {
            const std::string added = "Gelesen von DL1ABC am 27.12.26 um 10:14\r\n";
            c.left = o.substr(0, original_.end(m)) + added + o.substr(original_.end(m));
            std::size_t length = counted_length(std::string_view(o).substr(original_.start(m), original_.end(m) - original_.start(m))) +
                                 counted_length(added);
            c.left.replace(original_.start(m) + field_at, field_width, six_digits(length));
            moved_from_ = original_.end(m);
            field_of_ = original_.start(m) + field_at;
        } else if (kind == "delete") {
            c.left = o.substr(0, original_.start(m)) + o.substr(original_.end(m));
            moved_from_ = original_.start(m);
        } else if (kind == "dd-insert" || kind == "dd-insert-64k") {
            // Anywhere in the body, its end included.
            const std::size_t body = o.find('\n', original_.start(m)) + 1;
            const std::size_t at = body + random_() % (original_.end(m) - body + 1);
            c.left = o.substr(0, at) + "EINGEFUE" + o.substr(at);
            write_whole(directory_ + "/PIECE", c.left.substr(at));
            c.command = {"dd", "if=" + directory_ + "/PIECE", "of=" + target_, "seek=" + std::to_string(at),
                         "oflag=seek_bytes", "conv=notrunc", "status=none"};
            if (kind == "dd-insert-64k")
                c.command.push_back("bs=64K");
        } else if (kind == "cut-boundary" || kind == "cut-middle") {
            const std::size_t at = original_.start(m) + (kind == "cut-middle" ? (original_.end(m) - original_.start(m)) / 2 : 0);
            c.left = o.substr(0, at);
            c.command = {"truncate", "-s", std::to_string(at), target_};
        } else {
            std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
            std::exit(2);
        }
        c.fields = fields_of(c.left);
        return c;
    }

    pid_t start_sizefix()
    {
        pid_t pid = ::fork();
        if (pid == 0) {
            int out = ::open((directory_ + "/sizefix.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || ::dup2(out, 1) < 0 || ::chdir(directory_.c_str()) != 0)
                std::_Exit(126);
            ::execl(sizefix_.c_str(), sizefix_.c_str(), "A.MAI", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        if (pid < 0)
            fail("fork");
        return pid;
    }

    // The second process, started now and waiting for a byte on `go`.
    pid_t start_second(const change& c, int go)
    {
        pid_t pid = ::fork();
        if (pid != 0) {
            if (pid < 0)
                fail("fork");
            return pid;
        }
        char byte;
        if (::read(go, &byte, 1) != 1)
            std::_Exit(4);
        if (!c.command.empty()) {
            std::vector<char*> argv;
            for (const std::string& word : c.command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            std::_Exit(127);
        }
        int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            std::_Exit(5);
        if (c.kind == "longer") {
            // The header first, then the rest of the file, as it is read into memory and written back.
            write_in_pieces(fd, static_cast<std::int64_t>(field_of_), c.left.data() + field_of_, field_width);
            write_in_pieces(fd, static_cast<std::int64_t>(moved_from_), c.left.data() + moved_from_,
                            c.left.size() - moved_from_);
        } else {  // delete
            write_in_pieces(fd, static_cast<std::int64_t>(moved_from_), c.left.data() + moved_from_,
                            c.left.size() - moved_from_);
            if (::ftruncate(fd, static_cast<off_t>(c.left.size())) != 0)
                std::_Exit(6);
        }
        std::_Exit(::close(fd) == 0 ? 0 : 7);
    }

    void run_once(const std::string& kind, tally& t)
    {
        const change c = plan(kind);
        write_whole(target_, original_.bytes);
        int go[2];
        if (::pipe(go) != 0)
            fail("pipe");
        const pid_t second = start_second(c, go[0]);
        ::close(go[0]);
        const auto delay = std::chrono::duration<double>(repair_seconds_ * std::uniform_real_distribution<>(0, 1)(random_));

        const auto started = clock_type::now();
        const pid_t sizefix = start_sizefix();
        std::this_thread::sleep_until(started + std::chrono::duration_cast<clock_type::duration>(delay));
        if (::write(go[1], "g", 1) != 1)
            fail("go");
        ::close(go[1]);
        int sizefix_status = 0, second_status = 0;
        // Whether the change began before sizefix ended: it ended later than the go.
        bool overlapping = ::waitpid(sizefix, &sizefix_status, WNOHANG) == 0;
        if (overlapping)
            ::waitpid(sizefix, &sizefix_status, 0);
        ::waitpid(second, &second_status, 0);
        if (!WIFEXITED(second_status) || WEXITSTATUS(second_status) != 0)
            fail("the second process failed");

        const std::string after = read_whole(target_);
        const std::string said = read_whole(directory_ + "/sizefix.out");
        ++t.runs;
        t.overlapping += overlapping;
        t.reported += WIFEXITED(sizefix_status) && WEXITSTATUS(sizefix_status) == 2 &&
                      said.find("veraendert") != std::string::npos;
        const bool read_error = said.find("Lesefehler") != std::string::npos;
        const bool done = said.find("fertig.") != std::string::npos;
        const bool changed = said.find("veraendert") != std::string::npos;
        t.read_error += read_error;
        t.said_done += done;
        // Killed, say, or a message none of these.
        t.other_end += !read_error && !done && !changed;
        std::size_t foreign = 0, first_foreign = 0;
        const std::size_t common = std::min(after.size(), c.left.size());
        auto field = c.fields.begin();
        for (std::size_t at = 0; at < common; ++at) {
            while (field != c.fields.end() && *field + field_width <= at)
                ++field;
            const bool in_field = field != c.fields.end() && *field <= at;
            if (after[at] != c.left[at] && !in_field && foreign++ == 0)
                first_foreign = at;
        }
        if (after.size() > c.left.size()) {
            ++t.longer_runs;
            t.most_longer = std::max(t.most_longer, after.size() - c.left.size());
        }
        if (!read_error && !done && !changed && std::getenv("TRIALS_SHOW"))
            std::fprintf(stderr, "%s: sizefix ended with status %d and said %s\n", kind.c_str(), sizefix_status,
                         said.c_str());
        if (foreign > 0 && std::getenv("TRIALS_SHOW"))
            show_foreign(kind, first_foreign, c.left, after, said);
        if (foreign > 0) {
            ++t.foreign_runs;
            t.most_foreign = std::max(t.most_foreign, foreign);
        }
    }

    // Where a run changed foreign bytes, on standard error.
    void show_foreign(const std::string& kind, std::size_t at, const std::string& left, const std::string& after,
                      const std::string& said) const
    {
        auto around = [at](const std::string& bytes) {
            std::string shown = bytes.substr(at > 40 ? at - 40 : 0, 80);
            std::replace_if(shown.begin(), shown.end(), [](char ch) { return ch >= 0 && ch < 32; }, '.');
            return shown;
        };
        std::fprintf(stderr, "%s: first foreign byte at %zu; sizefix said %s  left  %s\n  after %s\n", kind.c_str(),
                     at, said.c_str(), around(left).c_str(), around(after).c_str());
    }

    std::string sizefix_;
    mail_layout original_;
    std::string directory_, target_;
    std::mt19937_64 random_;
    double repair_seconds_ = 0.02;
    std::size_t moved_from_ = 0, field_of_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fputs("usage: sizefix_trials SIZEFIX MAIL_FILE DIRECTORY RUNS [SEED] [KIND ...]\n", stderr);
        return 2;
    }
    const int runs = std::atoi(argv[4]);
    const std::uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
    std::vector<std::string> kinds{"longer", "delete", "dd-insert", "dd-insert-64k", "cut-boundary", "cut-middle"};
    if (argc > 6)
        kinds.assign(argv + 6, argv + argc);
    // sizefix runs in DIRECTORY: a name relative to here would not lead to it.
    char* sizefix = ::realpath(argv[1], nullptr);
    if (!sizefix)
        fail(argv[1]);
    trial_runner trials(sizefix, argv[2], argv[3], seed);
    std::free(sizefix);
    const double seconds = trials.calibrate();
    std::printf("undisturbed first repair: %.4f s; delays drawn from 0 to it\n", seconds);
    std::printf("%-13s %5s %11s %8s %10s %9s %6s %12s %12s %12s %11s\n", "kind", "runs", "overlapping", "changed",
                "read error", "'fertig.'", "other", "foreign runs", "most foreign", "longer runs", "most longer");
    for (const std::string& kind : kinds) {
        const auto t = trials.run(kind, runs);
        std::printf("%-13s %5d %11d %8d %10d %9d %6d %12d %12zu %12s %11s\n", kind.c_str(), t.runs, t.overlapping,
                    t.reported, t.read_error, t.said_done, t.other_end, t.foreign_runs, t.most_foreign,
                    kind.rfind("cut", 0) == 0 ? std::to_string(t.longer_runs).c_str() : "-",
                    kind.rfind("cut", 0) == 0 ? std::to_string(t.most_longer).c_str() : "-");
        std::fflush(stdout);
    }
    return 0;
}

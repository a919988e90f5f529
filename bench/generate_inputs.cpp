// SPDX-License-Identifier: MIT
// Writes large, realistic inputs for the benchmarks, the same bytes for the
// same seed on every machine.
//
//   generate_inputs stations COUNT SEED FILE   station list of COUNT records
//   generate_inputs mail COUNT SEED FILE       mail file, every field wrong
//   generate_inputs mixed-mail COUNT SEED FILE mail file, wrong, right and garbage fields
//   generate_inputs one-message BYTES FILE     one message of about BYTES bytes
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <algorithm>

namespace {

// A small fixed generator, so the inputs do not depend on the library's.
class generator {
public:
    explicit generator(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

private:
    std::uint64_t state_;
};

class output {
public:
    explicit output(const char* path) : file_(std::fopen(path, "wb"))
    {
        if (!file_) {
            std::perror(path);
            std::exit(1);
        }
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    ~output()
    {
        if (std::fclose(file_) != 0) {
            std::perror("close");
            std::exit(1);
        }
    }
    void put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), file_); }

private:
    std::FILE* file_;
};

const char* const prefixes[] = {"DL", "F", "G", "I", "EA", "SM", "OH", "UA", "JA", "VK", "ZL", "W",
                                "VE", "PY", "LU", "ZS", "5Z", "VU", "BY", "4U 1ITU", "KH6", "CE"};
const char* const words[] = {"Fed.", "Rep.", "of", "Germany", "Island", "North", "South", "Kingdom",
                             "United", "States", "Republic", "Saint", "New", "Zealand", "Coast"};

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void stations(unsigned long count, std::uint64_t seed, const char* path)
{
    generator random(seed);
    output out(path);
    out.put("My QTH : JO62QM\r\n");
    std::string line;
    for (unsigned long i = 0; i < count; ++i) {
        unsigned kind = random.below(100);
        if (kind == 0) {
            out.put(" Kommentarzeile\r\n");  // skipped: leading space
            continue;
        }
        if (kind == 1) {
            out.put("kurz\r\n");  // skipped: too short
            continue;
        }
        line = prefixes[random.below(sizeof prefixes / sizeof *prefixes)];
        line += std::to_string(random.below(1000));
        line += ':';
        for (unsigned w = 0, n = 1 + random.below(4); w < n; ++w) {
            if (w)
                line += ' ';
            line += words[random.below(sizeof words / sizeof *words)];
        }
        char separator = random.below(10) == 0 ? ';' : ':';
        line += separator + std::to_string(1 + random.below(40)) + separator;
        line += fixed((random.next() % 1'800'001) / 10'000.0 - 90.0, 1 + static_cast<int>(random.below(4)));
        line += separator;
        line += fixed((random.next() % 3'600'001) / 10'000.0 - 180.0, 1 + static_cast<int>(random.below(4)));
        if (kind == 2)
            line += 'E';  // unreadable longitude: the line still converts
        line += separator + std::to_string(1 + random.below(90)) + "\r\n";
        out.put(line);
    }
}

std::string six_digits(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lu", value % 1'000'000);
    return text;
}

void mail(unsigned long count, std::uint64_t seed, const char* path, bool mixed)
{
    generator random(seed);
    output out(path);
    std::string body, header;
    for (unsigned long i = 0; i < count; ++i) {
        body.clear();
        for (unsigned l = 0, lines = random.below(48); l < lines; ++l) {
            unsigned width = random.below(80);
            for (unsigned c = 0; c < width; ++c)
                body += static_cast<char>('a' + random.below(26));
            body += "\r\n";
        }
        // "\x01" + sender, recipient and flags padded to byte 35, the field,
        // then a subject: 41 bytes or more before the line end.
        header = "\x01" "DL1ABC  > DK0XYZ  P N 221226/1432 ";
        header.resize(35, ' ');
        std::string subject = " Betreff " + std::to_string(i);
        unsigned long right = header.size() + 6 + subject.size() + 1 + body.size();
        for (char c : body)
            right -= c == '\r';  // carriage returns do not count
        unsigned kind = mixed ? random.below(3) : 0;
        if (kind == 0)
            header += six_digits(right + 1 + random.below(1000));  // wrong
        else if (kind == 1)
            header += six_digits(right);  // right already
        else
            header += "xx  ?\x7f";  // garbage
        out.put(header + subject + "\r\n" + body);
    }
}

void one_message(unsigned long bytes, const char* path)
{
    output out(path);
    out.put("\x01" "DL1ABC  > DK0XYZ  P N 221226/1432 000000 Ein grosser Anhang\r\n");
    std::string line(78, 'y');
    line += "\r\n";
    for (unsigned long written = 0; written < bytes; written += line.size())
        out.put(line);
}

[[noreturn]] void usage()
{
    std::fputs("usage: generate_inputs stations|mail|mixed-mail COUNT SEED FILE\n"
               "       generate_inputs one-message BYTES FILE\n",
               stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "stations") == 0)
        stations(std::strtoul(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), argv[4]);
    else if (argc == 5 && std::strcmp(argv[1], "mail") == 0)
        mail(std::strtoul(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), argv[4], false);
    else if (argc == 5 && std::strcmp(argv[1], "mixed-mail") == 0)
        mail(std::strtoul(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), argv[4], true);
    else if (argc == 4 && std::strcmp(argv[1], "one-message") == 0)
        one_message(std::strtoul(argv[2], nullptr, 10), argv[3]);
    else
        usage();
    return 0;
}

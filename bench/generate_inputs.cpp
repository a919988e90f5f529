// SPDX-License-Identifier: MIT
// Writes large, realistic inputs for the benchmarks, the same bytes for the
// same seed on every machine.
//
//   generate_inputs stations COUNT SEED FILE   station list of COUNT records
//   generate_inputs mail COUNT SEED FILE       mail file, every field wrong
//   generate_inputs mixed-mail COUNT SEED FILE mail file, wrong, right and garbage fields
//   generate_inputs one-message BYTES FILE     one message of about BYTES bytes
//   generate_inputs adif QSOS STATIONS SEED FILE
//                                              ADIF log of QSOS QSOs with STATIONS
//                                              stations, dense in Europe and North America
//   generate_inputs adif-no-grid QSOS STATIONS SEED FILE
//                                              QSOs with the same stations as a Logbook of
//                                              the World report gives them: no position
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

namespace {

// A small fixed generator, so the inputs do not depend on the library's.
class generator {
public:
    // Seed 0 gives state 1. A state of zero must not arise, because the shifts and xors in next()
    // would keep it at zero for good.
    explicit generator(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Xorshift step on the state, with the multiplication applied to the returned value only.
    // Unsigned arithmetic wraps modulo 2^64, so an overflow is well defined here.
    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Gives 0 to n - 1 and uses up one draw; n must not be 0. Each draw moves the shared state on,
    // so adding, dropping or moving a call changes everything generated after it.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }

private:
    std::uint64_t state_;
};

// Owns the output stream for the length of one generator function: opened on construction, flushed
// and closed on destruction. Failing to open or to close ends the program with status 1, so
// callers have no error to check for either.
class output {
public:
    // Binary mode keeps the CR LF pairs and bare LFs as the generators write them; an existing
    // file is emptied.
    explicit output(const char* path) : file_(std::fopen(path, "wb"))
    {
        if (!file_) {
            std::perror(path);
            std::exit(1);
        }
        // The buffer has to be set before the first write to the stream. With a null pointer the C
        // library provides the 1 MiB itself.
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    ~output()
    {
        // Closing writes out what is still buffered, so a full disk may show up only here.
        if (std::fclose(file_) != 0) {
            std::perror("close");
            std::exit(1);
        }
    }
    void put(const std::string& s) { std::fwrite(s.data(), 1, s.size(), file_); }

private:
    std::FILE* file_;
};

// The draws index this table by its size, so adding or reordering entries changes the output for a
// given seed. One entry holds a blank, which gives calls with a blank inside.
const char* const prefixes[] = {"DL", "F", "G", "I", "EA", "SM", "OH", "UA", "JA", "VK", "ZL", "W",
                                "VE", "PY", "LU", "ZS", "5Z", "VU", "BY", "4U 1ITU", "KH6", "CE"};
const char* const words[] = {"Fed.", "Rep.", "of", "Germany", "Island", "North", "South", "Kingdom",
                             "United", "States", "Republic", "Saint", "New", "Zealand", "Coast"};

// The buffer is ample for the callers' values: the longest, such as -180.0000, takes 9 characters.
std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Writes a header line with the own position, then count lines of call, country name, a small
// number, latitude, longitude and another small number. The comment and short lines count towards
// count, so the list holds slightly fewer usable records.
void stations(unsigned long count, std::uint64_t seed, const char* path)
{
    generator random(seed);
    output out(path);
    out.put("My QTH : JO62QM\r\n");
    std::string line;
    for (unsigned long i = 0; i < count; ++i) {
        // One roll in 0 to 99 picks the odd cases: 0, 1 and 2 each come up in about one line in a
        // hundred, and the rest are ordinary records.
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
        // About one line in ten separates the fields after the name with semicolons. The call has
        // already been closed with a colon, so such a line mixes both.
        char separator = random.below(10) == 0 ? ';' : ':';
        line += separator + std::to_string(1 + random.below(40)) + separator;
        // The remainder runs from 0 to 1,800,000, which gives -90.0000 to 90.0000 with both ends
        // possible: 1,425,200 becomes 142.52 - 90 = 52.52. It is then printed with 1 to 4
        // decimals.
        line += fixed((random.next() % 1'800'001) / 10'000.0 - 90.0, 1 + static_cast<int>(random.below(4)));
        line += separator;
        // The same scaling over twice the range, for -180 to 180 degrees.
        line += fixed((random.next() % 3'600'001) / 10'000.0 - 180.0, 1 + static_cast<int>(random.below(4)));
        if (kind == 2)
            line += 'E';  // unreadable longitude: the line still converts
        line += separator + std::to_string(1 + random.below(90)) + "\r\n";
        out.put(line);
    }
}

// The format sets the least width and the remainder the greatest, so the result has six digits for
// any value: 42 gives 000042 and 1,234,567 gives 234567.
std::string six_digits(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lu", value % 1'000'000);
    return text;
}

// Writes count messages, each a header line with a six-byte length field at byte 35, followed by a
// body of random lines. The body is built first because the length depends on it.
void mail(unsigned long count, std::uint64_t seed, const char* path, bool mixed)
{
    generator random(seed);
    output out(path);
    std::string body, header;
    for (unsigned long i = 0; i < count; ++i) {
        body.clear();
        // 0 to 47 lines of 0 to 79 letters each, so empty bodies and empty lines both occur.
        for (unsigned l = 0, lines = random.below(48); l < lines; ++l) {
            unsigned width = random.below(80);
            for (unsigned c = 0; c < width; ++c)
                body += static_cast<char>('a' + random.below(26));
            body += "\r\n";
        }
        // "\x01" + sender, recipient and flags padded to byte 35, the field,
        // then a subject: 41 bytes or more before the line end.
        header = "\x01" "DL1ABC  > DK0XYZ  P N 221226/1432 ";
        // Fixes the field's offset at 35 whatever the length of the text above, which would be
        // padded or cut to fit.
        header.resize(35, ' ');
        std::string subject = " Betreff " + std::to_string(i);
        // Here the header is still the 35 bytes before the field; the 6 stands for the field and
        // the 1 for the line feed ending the header line. Message 0 with an empty body gives 35 +
        // 6 + 10 + 1 = 52, and a body line of three letters adds 4, its carriage return being
        // taken off again.
        unsigned long right = header.size() + 6 + subject.size() + 1 + body.size();
        for (char c : body)
            right -= c == '\r';  // carriage returns do not count
        // Only the mixed form spends a draw here, so from the second message on the two forms
        // differ in their bodies too, even with the same seed.
        unsigned kind = mixed ? random.below(3) : 0;
        // A wrong length is 1 to 1000 too large, which stays wrong after the cut to six digits.
        // The garbage is also six bytes long, so the subject starts at byte 41 in all three cases.
        if (kind == 0)
            header += six_digits(right + 1 + random.below(1000));  // wrong
        else if (kind == 1)
            header += six_digits(right);  // right already
        else
            header += "xx  ?\x7f";  // garbage
        out.put(header + subject + "\r\n" + body);
    }
}

// The size counts the body only and is rounded up to whole lines of 80 bytes: 100 gives two lines,
// 160 bytes, and 0 gives the header line alone.
void one_message(unsigned long bytes, const char* path)
{
    output out(path);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the D would become part of it.
    out.put("\x01" "DL1ABC  > DK0XYZ  P N 221226/1432 000000 Ein grosser Anhang\r\n");
    std::string line(78, 'y');
    line += "\r\n";
    for (unsigned long written = 0; written < bytes; written += line.size())
        out.put(line);
}

// Where the worked stations live: around these places, with the prefix,
// zones and country a logger would fill in. Europe and North America come
// first and are drawn from most often, as in a typical log.
struct place {
    // May end in a digit, as W1 or VE3 do; the call then gets no further digit.
    const char* prefix;
    // UTF-8, so it can have more bytes than characters.
    const char* qth;
    double latitude, longitude;  // degrees, north and east positive
    int cq, itu;
    const char* country;
};

// The order matters: adif() draws by index range, the European rows first, then the North American
// ones, then the rest. Names are spelled as UTF-8 bytes, and a literal is split where the next
// letter would be read as a hex digit, as before "benhavn".
const place places[] = {
    {"DL", "Berlin", 52.52, 13.40, 14, 28, "Fed. Rep. of Germany"},
    {"DL", "M\xC3\xBCnchen", 48.14, 11.58, 14, 28, "Fed. Rep. of Germany"},
    {"DL", "Hamburg", 53.55, 9.99, 14, 28, "Fed. Rep. of Germany"},
    {"DK", "K\xC3\xB6ln", 50.94, 6.96, 14, 28, "Fed. Rep. of Germany"},
    {"F", "Paris", 48.86, 2.35, 14, 27, "France"},
    {"F", "Lyon", 45.76, 4.84, 14, 27, "France"},
    {"G", "London", 51.51, -0.13, 14, 27, "England"},
    {"G", "Manchester", 53.48, -2.24, 14, 27, "England"},
    {"EI", "Dublin", 53.35, -6.26, 14, 27, "Ireland"},
    {"EA", "Madrid", 40.42, -3.70, 14, 37, "Spain"},
    {"EA", "Sevilla", 37.39, -5.98, 14, 37, "Spain"},
    {"CT", "Lisboa", 38.72, -9.14, 14, 37, "Portugal"},
    {"I", "Roma", 41.90, 12.50, 15, 28, "Italy"},
    {"I", "Milano", 45.46, 9.19, 15, 28, "Italy"},
    {"OE", "Wien", 48.21, 16.37, 15, 28, "Austria"},
    {"HB9", "Z\xC3\xBCrich", 47.38, 8.54, 14, 28, "Switzerland"},
    {"PA", "Utrecht", 52.09, 5.12, 14, 27, "Netherlands"},
    {"ON", "Bruxelles", 50.85, 4.35, 14, 27, "Belgium"},
    {"OK", "Praha", 50.08, 14.44, 15, 28, "Czech Republic"},
    {"SP", "Krak\xC3\xB3w", 50.06, 19.94, 15, 28, "Poland"},
    {"SP", "Gda\xC5\x84sk", 54.35, 18.65, 15, 28, "Poland"},
    {"HA", "Budapest", 47.50, 19.04, 15, 28, "Hungary"},
    {"YO", "Bucure\xC8\x99ti", 44.43, 26.10, 20, 28, "Romania"},
    {"LZ", "Sofia", 42.70, 23.32, 20, 28, "Bulgaria"},
    {"SV", "Athina", 37.98, 23.73, 20, 28, "Greece"},
    {"YU", "Beograd", 44.79, 20.45, 15, 28, "Serbia"},
    {"OZ", "K\xC3\xB8" "benhavn", 55.68, 12.57, 14, 18, "Denmark"},
    {"SM", "Stockholm", 59.33, 18.07, 14, 18, "Sweden"},
    {"LA", "Oslo", 59.91, 10.75, 14, 18, "Norway"},
    {"OH", "Helsinki", 60.17, 24.94, 15, 18, "Finland"},
    {"ES", "Tallinn", 59.44, 24.75, 15, 29, "Estonia"},
    {"UR", "Kyiv", 50.45, 30.52, 16, 29, "Ukraine"},
    {"UA", "Moskva", 55.76, 37.62, 16, 29, "European Russia"},
    {"TF", "Reykjav\xC3\xADk", 64.15, -21.94, 40, 17, "Iceland"},
    {"W1", "Boston", 42.36, -71.06, 5, 8, "United States"},
    {"W2", "New York", 40.71, -74.01, 5, 8, "United States"},
    {"W3", "Philadelphia", 39.95, -75.17, 5, 8, "United States"},
    {"W4", "Atlanta", 33.75, -84.39, 5, 8, "United States"},
    {"W4", "Miami", 25.76, -80.19, 5, 8, "United States"},
    {"W8", "Detroit", 42.33, -83.05, 4, 8, "United States"},
    {"W9", "Chicago", 41.88, -87.63, 4, 8, "United States"},
    {"W5", "Dallas", 32.78, -96.80, 4, 7, "United States"},
    {"W0", "Denver", 39.74, -104.99, 4, 7, "United States"},
    {"W7", "Phoenix", 33.45, -112.07, 3, 6, "United States"},
    {"W6", "Los Angeles", 34.05, -118.24, 3, 6, "United States"},
    {"W6", "San Francisco", 37.77, -122.42, 3, 6, "United States"},
    {"W7", "Seattle", 47.61, -122.33, 3, 6, "United States"},
    {"VE3", "Toronto", 43.65, -79.38, 4, 4, "Canada"},
    {"VE2", "Montr\xC3\xA9" "al", 45.50, -73.57, 5, 4, "Canada"},
    {"VE7", "Vancouver", 49.28, -123.12, 3, 2, "Canada"},
    {"XE", "Ciudad de M\xC3\xA9xico", 19.43, -99.13, 6, 10, "Mexico"},
    {"JA", "Tokyo", 35.68, 139.69, 25, 45, "Japan"},
    {"JA", "Osaka", 34.69, 135.50, 25, 45, "Japan"},
    {"BY", "Beijing", 39.90, 116.41, 24, 44, "China"},
    {"HL", "Seoul", 37.57, 126.98, 25, 44, "Republic of Korea"},
    {"VU", "Delhi", 28.61, 77.21, 22, 41, "India"},
    {"HS", "Bangkok", 13.76, 100.50, 26, 49, "Thailand"},
    {"9V", "Singapore", 1.35, 103.82, 28, 54, "Singapore"},
    {"VK", "Sydney", -33.87, 151.21, 30, 59, "Australia"},
    {"VK", "Perth", -31.95, 115.86, 29, 58, "Australia"},
    {"ZL", "Auckland", -36.85, 174.76, 32, 60, "New Zealand"},
    {"ZS", "Johannesburg", -26.20, 28.05, 38, 57, "South Africa"},
    {"ZS", "Cape Town", -33.92, 18.42, 38, 57, "South Africa"},
    {"5Z", "Nairobi", -1.29, 36.82, 37, 48, "Kenya"},
    {"SU", "Cairo", 30.04, 31.24, 34, 38, "Egypt"},
    {"4X", "Tel Aviv", 32.09, 34.78, 20, 39, "Israel"},
    {"A6", "Dubai", 25.20, 55.27, 21, 39, "United Arab Emirates"},
    {"PY", "S\xC3\xA3o Paulo", -23.55, -46.63, 11, 15, "Brazil"},
    {"LU", "Buenos Aires", -34.60, -58.38, 13, 14, "Argentina"},
    {"CE", "Santiago", -33.45, -70.67, 12, 14, "Chile"},
    {"OA", "Lima", -12.05, -77.04, 10, 12, "Peru"},
    {"KL7", "Anchorage", 61.22, -149.90, 1, 1, "Alaska"},
    {"KH6", "Honolulu", 21.31, -157.86, 31, 61, "Hawaii"},
    {"UA9", "Novosibirsk", 55.01, 82.93, 18, 31, "Asiatic Russia"},
};
// These must match the table above. A European row added without raising the first count would
// push the last European row into the North American range.
constexpr unsigned europe = 34, north_america = 17;  // the first places, then the others

// A locator of 2 to 10 characters for a position.
std::string maidenhead(double latitude, double longitude, int characters)
{
    // Moves the origin to the south pole and the date line, so both values are non-negative.
    // Longitude must be below 180 and latitude below 90, or the first letter runs past R.
    double east = longitude + 180.0, north = latitude + 90.0;
    std::string text;
    double width = 20.0, height = 10.0;
    // Each pass writes one pair, longitude before latitude, and leaves the remainder within that
    // cell for the next. For 52.52, 13.40 the shifted values are 193.40 and 142.52: 9 and 14 give
    // JO, the remainders 13.40 and 2.52 give 62, and 1.40 and 0.52 give qm. An odd character count
    // is rounded down.
    for (int pair = 0; pair < characters / 2; ++pair) {
        int x = static_cast<int>(east / width), y = static_cast<int>(north / height);
        // The first pair is in capitals, every second pair in digits and the later letter pairs in
        // small letters.
        char base = pair % 2 == 1 ? '0' : pair == 0 ? 'A' : 'a';
        text += static_cast<char>(base + x);
        text += static_cast<char>(base + y);
        east -= x * width;
        north -= y * height;
        // Cells shrink from 20 by 10 degrees to 2 by 1, then to a 24th of that, then a tenth, and
        // so on.
        double step = pair % 2 == 0 ? 10.0 : 24.0;  // then digits, then letters
        width /= step;
        height /= step;
    }
    return text;
}

// ADIF's "XDDD MM.MMM".
std::string adif_degrees(double value, char positive, char negative)
{
    // The sign goes into the leading letter, so degrees and minutes are taken from the magnitude:
    // -0.13 with E and W gives W000 07.800.
    double magnitude = value < 0 ? -value : value;
    int degrees = static_cast<int>(magnitude);
    char text[32];
    // Minutes are capped because rounding to three decimals could otherwise print 60.000:
    // 11.999995 degrees leaves 59.9997 minutes, written as 59.999.
    std::snprintf(text, sizeof text, "%c%03d %06.3f", value < 0 ? negative : positive, degrees,
                  (magnitude - degrees) * 60.0 > 59.999 ? 59.999 : (magnitude - degrees) * 60.0);
    return text;
}

// The length is in bytes, so the seven letters of München count as 8. The blank after the data
// lies outside that length and merely separates fields; a type gives the form <QSO_DATE:8:D>.
std::string field(const char* name, const std::string& data, const char* type = nullptr)
{
    std::string text = std::string("<") + name + ":" + std::to_string(data.size());
    if (type)
        text += std::string(":") + type;
    return text + ">" + data + " ";
}

// Drawn once before any QSO is written, so all QSOs with a station share its call, position and
// usual way of logging.
struct station {
    std::string call;
    // Points into the constant places table, so it stays valid when the vector of stations grows
    // or moves.
    const place* home;
    double latitude, longitude;
    unsigned form;  // how its position is mostly logged, 0 to 99
};

// The draws in adif() use the literal sizes 16, 10 and 5 for these three tables, so a changed
// table needs its number changed there.
const char* const names[] = {"Hans", "Peter", "Jean", "John", "Mike", "Bob", "Jos\xC3\xA9", "J\xC3\xBCrgen",
                             "Taro", "Ivan", "Anna", "Maria", "Lars", "Piotr", "Bill", "Ken"};
const char* const bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
const char* const modes[] = {"SSB", "CW", "FT8", "FT4", "RTTY"};

void adif(unsigned long qsos, unsigned long station_count, std::uint64_t seed, const char* path, bool positions)
{
    generator random(seed);
    output out(path);
    std::vector<station> stations;
    const unsigned place_count = sizeof places / sizeof *places;
    for (unsigned long i = 0; i < station_count; ++i) {
        unsigned region = random.below(100);
        unsigned p = region < 50   ? random.below(europe)
                     : region < 80 ? europe + random.below(north_america)
                                   : europe + north_america + random.below(place_count - europe - north_america);
        const place& home = places[p];
        // The digit and suffix come from the station's number, so no call
        // repeats (below 175,760 stations).
        std::string call = home.prefix;
        unsigned long n = i;
        if (call.back() < '0' || call.back() > '9') {
            call += static_cast<char>('0' + n % 10);
            n /= 10;
        }
        for (int letters = 0; letters < (n < 17576 ? 3 : 4); ++letters, n /= 26)
            call += static_cast<char>('A' + n % 26);
        double spread = p < europe ? 0.8 : 1.5;
        double latitude = home.latitude + (random.below(2001) / 1000.0 - 1.0) * spread;
        double longitude = home.longitude + (random.below(2001) / 1000.0 - 1.0) * spread * 1.5;
        stations.push_back({call, &home, latitude, longitude, random.below(100)});
    }

    out.put(std::string("Generated by bench/generate_inputs ") + (positions ? "adif " : "adif-no-grid ") +
            std::to_string(qsos) + " " + std::to_string(station_count) +
            " " + std::to_string(seed) + "\r\n" + field("ADIF_VER", "3.1.4") + field("PROGRAMID", "generate_inputs") +
            "\r\n<EOH>\r\n");
    std::string record;
    for (unsigned long i = 0; i < qsos; ++i) {
        // Some stations are worked often: half the QSOs go to a tenth of them.
        unsigned long pick = random.below(2) ? random.next() % stations.size()
                                             : random.next() % std::max(1ul, stations.size() / 10);
        const station& s = stations[pick];
        const place& home = *s.home;
        char date[16];
        std::snprintf(date, sizeof date, "2024%02u%02u", 1 + random.below(12), 1 + random.below(28));
        char time[16];
        std::snprintf(time, sizeof time, "%02u%02u%02u", random.below(24), random.below(60), random.below(60));
        record = field("CALL", s.call) + field("QSO_DATE", date, "D") + field("TIME_ON", time) +
                 field("BAND", bands[random.below(10)]) + field("MODE", modes[random.below(5)]);
        if (!positions) {
            // CALL, QSO_DATE, TIME_ON, BAND, MODE and QSL_RCVD, one field a line.
            for (char& c : record)
                if (c == ' ')
                    c = '\n';
            out.put(record + field("QSL_RCVD", random.below(3) ? "Y" : "N") + "\n<eor>\n\n");
            continue;
        }
        record += field("RST_SENT", "599") + field("RST_RCVD", "599");
        // How the position was logged: mostly a 6-character grid, sometimes
        // coarser, finer, as LAT/LON, or not at all; mostly the same way for
        // the same station, as a logger takes it from the same source.
        unsigned form = random.below(50) == 0 ? random.below(100) : s.form;
        if (form < 55)
            record += field("GRIDSQUARE", maidenhead(s.latitude, s.longitude, 6));
        else if (form < 70)
            record += field("GRIDSQUARE", maidenhead(s.latitude, s.longitude, 4));
        else if (form < 78)
            record += field("GRIDSQUARE", maidenhead(s.latitude, s.longitude, 8));
        else if (form < 81) {
            std::string ten = maidenhead(s.latitude, s.longitude, 10);
            record += field("GRIDSQUARE", ten.substr(0, 8)) + field("GRIDSQUARE_EXT", ten.substr(8));
        } else if (form < 93)
            record += field("LAT", adif_degrees(s.latitude, 'N', 'S'), "L") +
                      field("LON", adif_degrees(s.longitude, 'E', 'W'), "L");
        else if (form < 95)
            record += field("GRIDSQUARE", maidenhead(s.latitude, s.longitude, 2));
        else if (form < 96)
            record += field("GRIDSQUARE", "VARIOUS");
        // else: no position at all
        record += field("CQZ", std::to_string(home.cq)) + field("ITUZ", std::to_string(home.itu));
        if (random.below(3) == 0)
            record += field("QTH", home.qth);
        if (random.below(2) == 0)
            record += field("NAME", names[random.below(16)]);
        record += field("COUNTRY", home.country);
        // Two QSOs in three confirmed, as a logger that fetches Logbook of the
        // World confirmations has them; taken from the number, so that the
        // rest of the log stays as it was.
        record += field("LOTW_QSL_RCVD", i % 3 == 0 ? "N" : "Y");
        record += "<EOR>\r\n";
        out.put(record);
    }
}

// Exits with 2, which sets a wrong command line apart from the 1 of a failed open or close.
[[noreturn]] void usage()
{
    std::fputs("usage: generate_inputs stations|mail|mixed-mail COUNT SEED FILE\n"
               "       generate_inputs one-message BYTES FILE\n"
               "       generate_inputs adif|adif-no-grid QSOS STATIONS SEED FILE\n",
               stderr);
    std::exit(2);
}

}  // namespace

// A form is chosen by its first word and the exact argument count together. Text that is no number
// reads as 0. The output is closed when the chosen function returns, so status 0 also means that
// closing succeeded.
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
    else if (argc == 6 && (std::strcmp(argv[1], "adif") == 0 || std::strcmp(argv[1], "adif-no-grid") == 0))
        adif(std::strtoul(argv[2], nullptr, 10), std::strtoul(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10),
             argv[5], std::strcmp(argv[1], "adif") == 0);
    else
        usage();
    return 0;
}

#include "mail_repair.h"

#include "file_descriptor.h"
#include "mail_scan.h"
#include "mapped_file.h"
#include "text_reader.h"

#include <memory>
#include <string>

namespace sizefix {
namespace {

constexpr std::size_t read_buffer_size = 256 * 1024;

std::string message_prefix(std::string_view name, std::int64_t start)
{
    return std::string(name) + ": Nachricht bei Byte " + std::to_string(start) + ": ";
}

enum class verdict { right, wrong, short_header, too_long };

// What the field of `message` needs; for a field that can take its length,
// `digits` gets the length as "%06ld" writes it.
verdict judge(const mail_message& message, char (&digits)[field_width])
{
    if (!message.field_fits)
        return verdict::short_header;
    if (message.length > largest_field_value)
        return verdict::too_long;
    // Six digits spell exactly one number: a field whose digits give the
    // length holds what "%06ld" would write. (Cheaper than formatting, and
    // most fields of a file that was repaired before are right.)
    std::int64_t stored = 0;
    bool all_digits = true;
    for (char c : message.stored_field) {
        all_digits = all_digits && c >= '0' && c <= '9';
        stored = stored * 10 + (c - '0');
    }
    if (all_digits && stored == message.length)
        return verdict::right;
    std::int64_t rest = message.length;
    for (std::size_t i = field_width; i-- > 0; rest /= 10)
        digits[i] = static_cast<char>('0' + rest % 10);
    return verdict::wrong;
}

// The two warnings for a field that no repair can write.
void report_unwritable(dos::text_writer& console, std::string_view name, const mail_message& message,
                       verdict why)
{
    if (why == verdict::short_header)
        console.put(message_prefix(name, message.start) +
                    "Kopfzeile zu kurz, Laenge nicht eingetragen.\n");
    else
        console.put(message_prefix(name, message.start) + "Laenge " + std::to_string(message.length) +
                    " hat mehr als sechs Stellen, nicht eingetragen.\n");
}

class descriptor_fields final : public field_sink {
public:
    explicit descriptor_fields(int fd) : fd_(fd) {}
    bool write_field(std::int64_t offset, const char* digits, std::size_t size) override
    {
        return dos::write_at(fd_, offset, digits, size);
    }

private:
    int fd_;
};

// An open mail file and the source it is read through: mapped where the
// file system allows it, so it is scanned where it lies instead of being
// copied into a buffer first.
struct open_mail_file {
    dos::file_descriptor file;
    std::unique_ptr<dos::mapped_source> mapped;
    std::unique_ptr<dos::fd_source> plain;

    dos::byte_source& source()
    {
        return mapped ? static_cast<dos::byte_source&>(*mapped) : static_cast<dos::byte_source&>(*plain);
    }
};

// Only regular files: a FIFO would hang the run, a device is no mail file.
// Reports the name as not found otherwise.
bool open_mail(const char* name, dos::open_mode mode, open_mail_file& mail, dos::text_writer& console)
{
    if (dos::is_regular_file(name))
        mail.file = dos::open_file(name, mode);
    if (!mail.file.is_open() || !dos::is_regular_file(mail.file.get())) {
        console.put(std::string("Datei ") + name + " nicht gefunden.\n");
        return false;
    }
    mail.mapped = std::make_unique<dos::mapped_source>(mail.file.get());
    if (!mail.mapped->usable()) {
        mail.mapped.reset();
        mail.plain = std::make_unique<dos::fd_source>(mail.file.get());
    }
    return true;
}

}  // namespace

repair_outcome repair_mail_data(std::string_view name, dos::byte_source& source, field_sink& fields,
                                dos::text_writer& console)
{
    dos::text_reader reader(source, read_buffer_size);
    mail_scanner scanner(reader);
    if (!scanner.starts_like_a_mail_file())
        return scanner.read_error() ? repair_outcome::read_error : repair_outcome::not_a_mail_file;

    bool fields_left = false;
    mail_message message;
    char digits[field_width];
    while (scanner.next(message)) {
        verdict v = judge(message, digits);
        switch (v) {
        case verdict::right:
            // Left alone, so a repaired file is not touched at all.
            break;
        case verdict::wrong:
            if (!fields.write_field(message.start + field_offset, digits, field_width))
                return repair_outcome::write_error;
            break;
        case verdict::short_header:
        case verdict::too_long:
            report_unwritable(console, name, message, v);
            fields_left = true;
            break;
        }
    }
    if (scanner.read_error())
        return repair_outcome::read_error;
    return fields_left ? repair_outcome::fields_left : repair_outcome::repaired;
}

check_outcome check_mail_data(std::string_view name, dos::byte_source& source, dos::text_writer& console)
{
    dos::text_reader reader(source, read_buffer_size);
    mail_scanner scanner(reader);
    if (!scanner.starts_like_a_mail_file())
        return scanner.read_error() ? check_outcome::read_error : check_outcome::not_a_mail_file;

    bool any_wrong = false;
    mail_message message;
    char digits[field_width];
    while (scanner.next(message)) {
        verdict v = judge(message, digits);
        if (v == verdict::right)
            continue;
        any_wrong = true;
        if (v != verdict::wrong) {
            report_unwritable(console, name, message, v);
            continue;
        }
        std::string stored(message.stored_field, field_width);
        for (char& c : stored)
            if (c < 0x20 || c > 0x7E)
                c = '?';
        console.put(message_prefix(name, message.start) + "Laenge " + std::string(digits, field_width) +
                    ", eingetragen " + stored + "\n");
    }
    if (scanner.read_error())
        return check_outcome::read_error;
    return any_wrong ? check_outcome::wrong : check_outcome::all_right;
}

bool repair_mail_file(const char* name, dos::text_writer& console)
{
    open_mail_file mail;
    if (!open_mail(name, dos::open_mode::read_write_existing, mail, console))
        return false;
    descriptor_fields fields(mail.file.get());
    repair_outcome outcome = repair_mail_data(name, mail.source(), fields, console);
    mail.mapped.reset();
    if (!mail.file.close() && outcome != repair_outcome::read_error)
        outcome = repair_outcome::write_error;
    switch (outcome) {
    case repair_outcome::repaired:
    case repair_outcome::fields_left:
        console.put(std::string(name) + " fertig.\n");
        break;
    case repair_outcome::not_a_mail_file:
        console.put(std::string(name) + " ist keine PMS-Maildatei!\n");
        break;
    case repair_outcome::read_error:
        console.put(std::string(name) + ": Lesefehler, Datei nur teilweise bearbeitet.\n");
        break;
    case repair_outcome::write_error:
        console.put(std::string(name) + ": Schreibfehler, Datei nur teilweise bearbeitet.\n");
        break;
    }
    return outcome == repair_outcome::repaired;
}

int check_mail_file(const char* name, dos::text_writer& console)
{
    open_mail_file mail;
    if (!open_mail(name, dos::open_mode::read, mail, console))
        return 2;
    check_outcome outcome = check_mail_data(name, mail.source(), console);
    mail.mapped.reset();
    mail.file.close();
    switch (outcome) {
    case check_outcome::all_right:
    case check_outcome::wrong:
        console.put(std::string(name) + " geprueft.\n");
        return outcome == check_outcome::all_right ? 0 : 1;
    case check_outcome::not_a_mail_file:
        console.put(std::string(name) + " ist keine PMS-Maildatei!\n");
        return 2;
    case check_outcome::read_error:
        console.put(std::string(name) + ": Lesefehler, Datei nur teilweise geprueft.\n");
        return 2;
    }
    return 2;
}

}  // namespace sizefix

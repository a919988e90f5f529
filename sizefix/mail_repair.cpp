#include "mail_repair.h"

#include "file_descriptor.h"
#include "mapped_file.h"
#include "mail_scan.h"
#include "text_reader.h"

#include <cstring>
#include <string>

namespace sizefix {
namespace {

constexpr std::size_t read_buffer_size = 256 * 1024;

std::string message_prefix(std::string_view name, std::int64_t start)
{
    return std::string(name) + ": Nachricht bei Byte " + std::to_string(start) + ": ";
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
    while (scanner.next(message)) {
        if (!message.field_fits) {
            console.put(message_prefix(name, message.start) +
                        "Kopfzeile zu kurz, Laenge nicht eingetragen.\n");
            fields_left = true;
            continue;
        }
        if (message.length > largest_field_value) {
            console.put(message_prefix(name, message.start) + "Laenge " +
                        std::to_string(message.length) +
                        " hat mehr als sechs Stellen, nicht eingetragen.\n");
            fields_left = true;
            continue;
        }
        // Zero-padded to six digits, as "%06ld" writes a length that fits.
        char digits[field_width];
        std::int64_t rest = message.length;
        for (std::size_t i = field_width; i-- > 0; rest /= 10)
            digits[i] = static_cast<char>('0' + rest % 10);
        // A field that is right already is left alone, so a repaired file
        // is not touched at all.
        if (std::memcmp(digits, message.stored_field, field_width) == 0)
            continue;
        if (!fields.write_field(message.start + field_offset, digits, field_width))
            return repair_outcome::write_error;
    }
    if (scanner.read_error())
        return repair_outcome::read_error;
    return fields_left ? repair_outcome::fields_left : repair_outcome::repaired;
}

bool repair_mail_file(const char* name, dos::text_writer& console)
{
    // Only regular files: a FIFO would hang the run, a device is no mail file.
    dos::file_descriptor file;
    if (dos::is_regular_file(name))
        file = dos::open_file(name, dos::open_mode::read_write_existing);
    if (!file.is_open() || !dos::is_regular_file(file.get())) {
        console.put(std::string("Datei ") + name + " nicht gefunden.\n");
        return false;
    }
    // Mapped where the file system allows it: the file is then scanned where
    // it lies instead of being copied into a buffer first.
    dos::mapped_source mapped(file.get());
    dos::fd_source plain(file.get());
    dos::byte_source& source = mapped.usable() ? static_cast<dos::byte_source&>(mapped) : plain;
    descriptor_fields fields(file.get());
    repair_outcome outcome = repair_mail_data(name, source, fields, console);
    if (!file.close() && outcome != repair_outcome::read_error)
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

}  // namespace sizefix

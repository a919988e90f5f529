// The repair over in-memory files: byte-exact results for the layouts a
// mail file can have, and the messages for read and write errors.
#include "mail_repair.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>

namespace sizefix {
namespace {

using testing_support::mail_header;
using testing_support::image_fields;
using testing_support::piecewise_source;

// What one repair left behind, taken by value so that a test can compare it after the doubles are
// gone. The return in repair() fills the members by position, so their order matters there.
struct repair_run {
    repair_outcome outcome;
    std::string image;
    std::string console;
    // Counts attempts, including one that fails: AFailedWriteEndsTheFile sees 2 with only one
    // field changed.
    int writes;
};

// Runs the repair once on a copy of the file held in memory. The defaults mean no failure:
// SIZE_MAX lies past the end of every test file, and writes are counted from 1, so write 0 never
// comes.
repair_run repair(const std::string& file, std::size_t fail_read_at = SIZE_MAX, int fail_on_write = 0)
{
    piecewise_source source(file, 7, fail_read_at);
    // Reading starts from the untouched input while fields are written into this copy, so the
    // caller can hold the result against the input.
    std::string image = file;
    image_fields fields(image, fail_on_write);
    dos::memory_sink sink;
    repair_outcome outcome;
    {
        // The writer's scope ends before sink.bytes() is taken below, so output it might hand over
        // only on destruction is included. The outcome is declared outside to outlive it.
        dos::text_writer console(sink);
        outcome = repair_mail_data("M.MAI", source, fields, console);
    }
    return {outcome, image, sink.bytes(), fields.writes};
}

// One row of the table. Input and expected have the same size, since a repair overwrites six bytes
// in place and never inserts or removes any.
struct repair_case {
    const char* name;
    std::string input;
    std::string expected;
    // Describes the whole file: fields_left is expected as soon as one message keeps its old
    // field, even where others were filled in.
    repair_outcome outcome;
    // The exact bytes, CR LF included; empty where nothing is to be reported. The byte number in a
    // message is the offset of its SOH in the file.
    std::string console;
};

// Lengths are counted from the SOH to the next SOH or the end of the data, with every CR left out.
// In the first case that is 45 header characters, 1 LF, 5 body characters and 1 LF, hence 000052.
// The field starts 35 bytes after the SOH, which is why the cases built by hand put 34 characters
// between the two.
TEST(RepairMailData, RewritesEveryFieldAndNothingElse)
{
    const std::string body5 = "abcde\r\n";
    // The limit of six digits is tried from both sides: 45 + 1 + 999,953 gives 999999 and is
    // written, one body character more gives 1000000 and is reported instead.
    const repair_case cases[] = {
        {"45-character header, 5-character body line, next SOH",
         mail_header("??????") + "\r\n" + body5 + mail_header("xxxxxx") + "\r\n",
         mail_header("000052") + "\r\n" + body5 + mail_header("000046") + "\r\n", repair_outcome::repaired, ""},
        {"last message without a line end", mail_header("      ") + "\r\nab\r\ncd",
         mail_header("000051") + "\r\nab\r\ncd", repair_outcome::repaired, ""},
        {"Ctrl-Z ends the data and stays", mail_header("000000") + "\r\nab\r\n\x1A\x01junk" + mail_header("x"),
         mail_header("000049") + "\r\nab\r\n\x1A\x01junk" + mail_header("x"), repair_outcome::repaired, ""},
        {"carriage returns before the first SOH", "\r\r" + mail_header("999999") + "\r\n",
         "\r\r" + mail_header("000046") + "\r\n", repair_outcome::repaired, ""},
        {"an SOH in the middle of a body line starts the next message",
         mail_header("______") + "\r\nab" + mail_header("______", 41) + "\r\n",
         mail_header("000048") + "\r\nab" + mail_header("000042", 41) + "\r\n", repair_outcome::repaired, ""},
        {"an SOH inside the header belongs to it",
         "\x01" "abc\x01" + std::string(30, 'h') + "zzzzzz" + "tail\r\nbody\r\n",
         "\x01" "abc\x01" + std::string(30, 'h') + "000051" + "tail\r\nbody\r\n", repair_outcome::repaired, ""},
        {"zero bytes count", mail_header("aaaaaa") + "\r\n" + std::string(3, '\0'),
         mail_header("000049") + "\r\n" + std::string(3, '\0'), repair_outcome::repaired, ""},
        {"lone LF and lone CR line ends", mail_header("aaaaaa") + "\nx\ry\n" + mail_header("bbbbbb") + "\r",
         mail_header("000049") + "\nx\ry\n" + mail_header("000045") + "\r", repair_outcome::repaired, ""},
        {"a header longer than 254 characters still holds its field",
         mail_header("aaaaaa", 300) + "\r\n\x01" + std::string(50, 'q'),
         mail_header("000301", 300) + "\r\n\x01" + std::string(34, 'q') + "000051" + std::string(10, 'q'),
         repair_outcome::repaired, ""},
        {"an SOH after the first 254 header characters starts a message",
         mail_header("aaaaaa", 260) + "\x01" + std::string(40, 'q') + "\r\n",
         mail_header("000260", 260) + "\x01" + std::string(34, 'q') + "000042\r\n",
         repair_outcome::repaired, ""},
        {"header too short for the field", mail_header("", 38) + "\r\nbody\r\n" + mail_header("aaaaaa") + "\r\n",
         mail_header("", 38) + "\r\nbody\r\n" + mail_header("000046") + "\r\n", repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"line end inside the field", mail_header("", 40) + "\r\n", mail_header("", 40) + "\r\n",
         repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"carriage return inside the field", mail_header("ab\rcde") + "\r\n", mail_header("ab\rcde") + "\r\n",
         repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"data ends inside the field", mail_header("abc", 38), mail_header("abc", 38), repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"Ctrl-Z inside the field", mail_header("abc\x1A" "ef"), mail_header("abc\x1A" "ef"),
         repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"a short header does not stop the next message", mail_header("ab", 37) + "\r\n" + mail_header("cdefgh"),
         mail_header("ab", 37) + "\r\n" + mail_header("000045"), repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Kopfzeile zu kurz, Laenge nicht eingetragen.\r\n"},
        {"a length of seven digits", mail_header("aaaaaa") + "\r\n" + std::string(999'954, 'b') + mail_header("x") ,
         mail_header("aaaaaa") + "\r\n" + std::string(999'954, 'b') + mail_header("000045"), repair_outcome::fields_left,
         "M.MAI: Nachricht bei Byte 0: Laenge 1000000 hat mehr als sechs Stellen, nicht eingetragen.\r\n"},
        {"the largest length that fits", mail_header("aaaaaa") + "\r\n" + std::string(999'953, 'b'),
         mail_header("999999") + "\r\n" + std::string(999'953, 'b'), repair_outcome::repaired, ""},
        {"not a mail file", "From: somebody\r\n", "From: somebody\r\n", repair_outcome::not_a_mail_file, ""},
        {"empty", "", "", repair_outcome::not_a_mail_file, ""},
        {"only carriage returns", "\r\r\r", "\r\r\r", repair_outcome::not_a_mail_file, ""},
        {"Ctrl-Z first", "\r\x1A\x01" + mail_header("aaaaaa"), "\r\x1A\x01" + mail_header("aaaaaa"),
         repair_outcome::not_a_mail_file, ""},
    };
    for (const auto& c : cases) {
        // Names the case in a failure; the checks below do not abort, so the remaining cases still
        // run.
        SCOPED_TRACE(c.name);
        repair_run run = repair(c.input);
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.image, c.expected);
        EXPECT_EQ(run.console, c.console);
        // A second repair finds every field right and writes nothing.
        repair_run again = repair(run.image);
        // This holds for the fields_left and not_a_mail_file cases too, as what could not be
        // filled in the first time is left alone again. The outcome is not compared.
        EXPECT_EQ(again.image, run.image);
        EXPECT_EQ(again.writes, 0);
    }
}

TEST(RepairMailData, AReadErrorStopsBeforeTheMessageBeingCounted)
{
    // The first message takes 53 bytes in the file but counts 51, its two CRs left out. The second
    // starts at byte 53 and the file is 111 bytes long.
    const std::string file = mail_header("aaaaaa") + "\r\nbody\r\n" + mail_header("bbbbbb") + "\r\nmore body\r\n";
    // Fails while counting the second message: the first is written, the second not.
    repair_run run = repair(file, file.size() - 3);
    EXPECT_EQ(run.outcome, repair_outcome::read_error);
    // Reading fails at byte 108, well after the second field at bytes 88 to 93. That field still
    // keeps its old text, because its length is known only once the message has been read to its
    // end.
    EXPECT_EQ(run.image, mail_header("000051") + "\r\nbody\r\n" + mail_header("bbbbbb") + "\r\nmore body\r\n");
    // Fails on the very first read.
    run = repair(file, 0);
    EXPECT_EQ(run.outcome, repair_outcome::read_error);
    EXPECT_EQ(run.image, file);
}

TEST(RepairMailData, AFailedWriteEndsTheFile)
{
    // Three messages of 46 counted characters each, so all three fields would need writing.
    const std::string file = mail_header("a") + "\r\n" + mail_header("b") + "\r\n" + mail_header("c") + "\r\n";
    // SIZE_MAX keeps reading free of errors, so the second write is the only thing that fails.
    repair_run run = repair(file, SIZE_MAX, 2);
    EXPECT_EQ(run.outcome, repair_outcome::write_error);
    EXPECT_EQ(run.writes, 2);  // the third field is not attempted
    // The field written before the failure stays written; nothing is rolled back.
    EXPECT_EQ(run.image, mail_header("000046") + "\r\n" + mail_header("b") + "\r\n" + mail_header("c") + "\r\n");
}

}  // namespace
}  // namespace sizefix

// SPDX-License-Identifier: MIT
// The repair over in-memory files: byte-exact results for the layouts a
// mail file can have, what is found about each message, and how read and
// write errors end the pass.
#include "length_repair.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sizefix {
namespace {

using testing_support::finding;
using testing_support::mail_header;
using testing_support::repair;
using testing_support::repair_result;

constexpr auto short_header = field_verdict::short_header;
constexpr auto too_long = field_verdict::too_long;

struct repair_case {
    const char* name;
    std::string input;
    std::string expected;
    mail_end end;
    std::vector<finding> unwritable;  // fields that cannot take their length
};

TEST(RepairMailData, RewritesEveryFieldAndNothingElse)
{
    const std::string body5 = "abcde\r\n";
    const repair_case cases[] = {
        {"45-character header, 5-character body line, next SOH",
         mail_header("??????") + "\r\n" + body5 + mail_header("xxxxxx") + "\r\n",
         mail_header("000052") + "\r\n" + body5 + mail_header("000046") + "\r\n", mail_end::complete, {}},
        {"last message without a line end", mail_header("      ") + "\r\nab\r\ncd",
         mail_header("000051") + "\r\nab\r\ncd", mail_end::complete, {}},
        {"Ctrl-Z ends the data and stays", mail_header("000000") + "\r\nab\r\n\x1A\x01junk" + mail_header("x"),
         mail_header("000049") + "\r\nab\r\n\x1A\x01junk" + mail_header("x"), mail_end::complete, {}},
        {"carriage returns before the first SOH", "\r\r" + mail_header("999999") + "\r\n",
         "\r\r" + mail_header("000046") + "\r\n", mail_end::complete, {}},
        {"an SOH in the middle of a body line starts the next message",
         mail_header("______") + "\r\nab" + mail_header("______", 41) + "\r\n",
         mail_header("000048") + "\r\nab" + mail_header("000042", 41) + "\r\n", mail_end::complete, {}},
        {"an SOH inside the header belongs to it",
         "\x01" "abc\x01" + std::string(30, 'h') + "zzzzzz" + "tail\r\nbody\r\n",
         "\x01" "abc\x01" + std::string(30, 'h') + "000051" + "tail\r\nbody\r\n", mail_end::complete, {}},
        {"zero bytes count", mail_header("aaaaaa") + "\r\n" + std::string(3, '\0'),
         mail_header("000049") + "\r\n" + std::string(3, '\0'), mail_end::complete, {}},
        {"lone LF and lone CR line ends", mail_header("aaaaaa") + "\nx\ry\n" + mail_header("bbbbbb") + "\r",
         mail_header("000049") + "\nx\ry\n" + mail_header("000045") + "\r", mail_end::complete, {}},
        {"a header longer than 254 characters still holds its field",
         mail_header("aaaaaa", 300) + "\r\n\x01" + std::string(50, 'q'),
         mail_header("000301", 300) + "\r\n\x01" + std::string(34, 'q') + "000051" + std::string(10, 'q'),
         mail_end::complete, {}},
        {"an SOH after the first 254 header characters starts a message",
         mail_header("aaaaaa", 260) + "\x01" + std::string(40, 'q') + "\r\n",
         mail_header("000260", 260) + "\x01" + std::string(34, 'q') + "000042\r\n",
         mail_end::complete, {}},
        {"header too short for the field", mail_header("", 38) + "\r\nbody\r\n" + mail_header("aaaaaa") + "\r\n",
         mail_header("", 38) + "\r\nbody\r\n" + mail_header("000046") + "\r\n", mail_end::complete,
         {{0, short_header}}},
        {"line end inside the field", mail_header("", 40) + "\r\n", mail_header("", 40) + "\r\n",
         mail_end::complete,
         {{0, short_header}}},
        {"carriage return inside the field", mail_header("ab\rcde") + "\r\n", mail_header("ab\rcde") + "\r\n",
         mail_end::complete,
         {{0, short_header}}},
        {"data ends inside the field", mail_header("abc", 38), mail_header("abc", 38), mail_end::complete,
         {{0, short_header}}},
        {"Ctrl-Z inside the field", mail_header("abc\x1A" "ef"), mail_header("abc\x1A" "ef"),
         mail_end::complete,
         {{0, short_header}}},
        {"a short header does not stop the next message", mail_header("ab", 37) + "\r\n" + mail_header("cdefgh"),
         mail_header("ab", 37) + "\r\n" + mail_header("000045"), mail_end::complete,
         {{0, short_header}}},
        {"a length of seven digits", mail_header("aaaaaa") + "\r\n" + std::string(999'954, 'b') + mail_header("x") ,
         mail_header("aaaaaa") + "\r\n" + std::string(999'954, 'b') + mail_header("000045"), mail_end::complete,
         {{0, too_long}}},
        {"the largest length that fits", mail_header("aaaaaa") + "\r\n" + std::string(999'953, 'b'),
         mail_header("999999") + "\r\n" + std::string(999'953, 'b'), mail_end::complete, {}},
        {"not a mail file", "From: somebody\r\n", "From: somebody\r\n", mail_end::not_a_mail_file, {}},
        {"empty", "", "", mail_end::not_a_mail_file, {}},
        {"only carriage returns", "\r\r\r", "\r\r\r", mail_end::not_a_mail_file, {}},
        {"Ctrl-Z first", "\r\x1A\x01" + mail_header("aaaaaa"), "\r\x1A\x01" + mail_header("aaaaaa"),
         mail_end::not_a_mail_file, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        repair_result run = repair(c.input);
        EXPECT_EQ(run.end, c.end);
        EXPECT_EQ(run.image, c.expected);
        // A second repair finds every field right but those that cannot be written.
        repair_result again = repair(run.image);
        EXPECT_EQ(again.image, run.image);
        EXPECT_EQ(again.writes, 0);
        EXPECT_EQ(again.findings, c.unwritable);
    }
}

TEST(RepairMailData, AReadErrorStopsBeforeTheMessageBeingCounted)
{
    const std::string file = mail_header("aaaaaa") + "\r\nbody\r\n" + mail_header("bbbbbb") + "\r\nmore body\r\n";
    // Fails while counting the second message: the first is written, the second not.
    repair_result run = repair(file, 7, file.size() - 3);
    EXPECT_EQ(run.end, mail_end::read_error);
    EXPECT_EQ(run.image, mail_header("000051") + "\r\nbody\r\n" + mail_header("bbbbbb") + "\r\nmore body\r\n");
    // Fails on the very first read.
    run = repair(file, 7, 0);
    EXPECT_EQ(run.end, mail_end::read_error);
    EXPECT_EQ(run.image, file);
}

TEST(RepairMailData, AFailedWriteEndsTheFile)
{
    const std::string file = mail_header("a") + "\r\n" + mail_header("b") + "\r\n" + mail_header("c") + "\r\n";
    repair_result run = repair(file, 7, SIZE_MAX, 2);
    EXPECT_EQ(run.end, mail_end::write_error);
    EXPECT_EQ(run.writes, 2);  // the third field is not attempted
    EXPECT_EQ(run.image, mail_header("000046") + "\r\n" + mail_header("b") + "\r\n" + mail_header("c") + "\r\n");
}

// Another program may shorten the file while it is read: no field is
// computed from bytes that are gone, and from the batch in which the change
// is seen on, nothing more is written. A read that meets the new end was once
// told as a read error; it is another program's change.
TEST(RepairMailData, AFileThatShrinksIsAChangeAndNothingIsWrittenAfterIt)
{
    std::string file;
    for (int i = 0; i < 1000; ++i)
        file += mail_header("??????") + "\r\nabcde\r\n";  // 54 bytes each
    struct shrink_case {
        std::size_t after, to;
        std::size_t repaired;  // messages written
    };
    // Seen before the first batch; seen in the second, after the first was
    // written (the bytes were there then); inside the last message, found
    // at the end of the file, after three whole batches; and nothing shrinks.
    for (const shrink_case& c : {shrink_case{100, 1000, 0}, shrink_case{20'000, 10'000, 256},
                                 shrink_case{53'990, 53'999, 768}, shrink_case{60'000, 54'000, 1000}}) {
        SCOPED_TRACE(std::to_string(c.after) + " -> " + std::to_string(c.to));
        testing_support::piecewise_source source(file, 4096);
        source.shrink(c.after, c.to);
        repair_result run = testing_support::repair_from(source, file);
        EXPECT_EQ(run.end, c.repaired == 1000 ? mail_end::complete : mail_end::changed);
        EXPECT_EQ(run.writes, static_cast<int>(c.repaired));
        std::string expected = file;
        for (std::size_t m = 0; m < c.repaired; ++m)
            expected.replace(m * 54 + 35, 6, "000052");
        EXPECT_EQ(run.image, expected);
    }
}

// A change that the reader does not see (the file keeps its bytes but grows
// or is rewritten) ends the pass before the next batch.
TEST(RepairMailData, AChangeSeenBeforeABatchEndsThePassWithNothingMoreWritten)
{
    std::string file;
    for (int i = 0; i < 1000; ++i)
        file += mail_header("??????") + "\r\nabcde\r\n";
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "check" : "repair");
        // Shrunk to a size the reader has not reached: seen only by the look.
        testing_support::piecewise_source source(file, 4096);
        source.shrink(30'000, 53'000);
        repair_result run = testing_support::repair_from(source, file, 0, 0, check);
        EXPECT_EQ(run.end, mail_end::changed);
        EXPECT_EQ(check ? run.findings.size() : static_cast<std::size_t>(run.writes), std::size_t{512});
    }
}

// A stop asked for during a write lets that write finish, then ends the
// pass; a check stops as well.
TEST(RepairMailData, AStopDuringAWriteEndsThePassAfterIt)
{
    const std::string file = mail_header("a") + "\r\n" + mail_header("b") + "\r\n" + mail_header("c") + "\r\n";
    testing_support::piecewise_source source(file, 7);
    repair_result run = testing_support::repair_from(source, file, 0, 2);
    EXPECT_EQ(run.end, mail_end::stopped);
    EXPECT_EQ(run.writes, 2);
    EXPECT_EQ(run.image, mail_header("000046") + "\r\n" + mail_header("000046") + "\r\n" + mail_header("c") + "\r\n");
}

// The repair of `read`, as the reads deliver it, while the file holds `now`
// (the same size): after write number `change_after_write` it holds `later`.
repair_result repair_while_changed(const std::string& read, const std::string& now, int change_after_write = 0,
                                   const std::string& later = {})
{
    testing_support::piecewise_source source(read, 4096);
    repair_result result{mail_end::complete, now, {}, 0};
    testing_support::image_fields fields(result.image, source, 0, 0);
    fields.change_after_write = change_after_write;
    fields.changed = later;
    testing_support::finding_list report(result.findings);
    result.end = repair_lengths(source, fields, report, fields.stop);
    result.writes = fields.writes;
    return result;
}

// A message whose header is told apart by `tag`, with the field "??????"
// (or `field`): 54 bytes, length 52.
std::string tagged(char tag, const std::string& field = "??????")
{
    return "\x01" + std::string(34, tag) + field + "hhhh\r\nabcde\r\n";
}

// Another program that rewrote the file at the same size after sizefix had
// read it once got digits over its bytes. Each field is written only where,
// at that moment, the file holds what its length was counted from: the
// header up to and including the field, and what ended the message.
TEST(RepairMailData, AFieldWhoseBytesChangedSinceTheyWereReadIsNotWritten)
{
    const std::string read = tagged('a') + tagged('b') + tagged('c');
    std::string flag_changed = read;
    flag_changed[10] = 'N';
    std::string field_written = read;
    field_written.replace(54 + 35, 6, "000052");
    // A message with a right field is not written, nor looked at, but its
    // SOH ends the one before.
    const std::string read_with_right = tagged('a') + tagged('r', "000052") + tagged('c');
    std::string soh_gone = read_with_right;
    soh_gone[54] = 'x';
    struct change_case {
        const char* name;
        const std::string& read;
        std::string now;
        std::string left;  // what the repair leaves
    };
    const change_case cases[] = {
        {"the same messages in another order", read, tagged('b') + tagged('c') + tagged('a'),
         tagged('b') + tagged('c') + tagged('a')},
        {"a flag in a header before the field", read, flag_changed, flag_changed},
        // The first message is still as it was read, so its field is written.
        {"a field written by the other program", read, field_written,
         tagged('a', "000052") + field_written.substr(54)},
        {"the SOH that ended a message", read_with_right, soh_gone, soh_gone},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.name);
        repair_result run = repair_while_changed(c.read, c.now);
        EXPECT_EQ(run.end, mail_end::changed);
        EXPECT_EQ(run.image, c.left);
    }
    // Unchanged, the same look as they were.
    repair_result run = repair_while_changed(read_with_right, read_with_right);
    EXPECT_EQ(run.end, mail_end::complete);
    EXPECT_EQ(run.image, tagged('a', "000052") + tagged('r', "000052") + tagged('c', "000052"));
}

// A change that comes between two writes is seen at the next field, and a
// change after the last write by the look at the fields written last: the
// pass is never complete after writing over a change.
TEST(RepairMailData, AChangeDuringTheWritesIsSeenAtTheNextField)
{
    std::string read, reordered;
    for (int m = 0; m < 300; ++m) {
        read += tagged(static_cast<char>('a' + m % 20));
        reordered += tagged(static_cast<char>('a' + (m + 7) % 20));
    }
    // After the tenth field of the first batch: the eleventh is not written.
    repair_result run = repair_while_changed(read, read, 10, reordered);
    EXPECT_EQ(run.end, mail_end::changed);
    EXPECT_EQ(run.writes, 11);
    EXPECT_EQ(run.image, reordered);
    // After the last: every field is written, and the change is told.
    run = repair_while_changed(read, read, 300, reordered);
    EXPECT_EQ(run.end, mail_end::changed);
    EXPECT_EQ(run.writes, 300);
}

// A look at the file that fails (a page that cannot be read in) is a read
// error, and nothing more is written.
TEST(RepairMailData, ALookThatFailsIsAReadError)
{
    std::string read;
    for (int m = 0; m < 300; ++m)
        read += tagged(static_cast<char>('a' + m % 20));
    auto repair_failing_from = [&read](int fail_from, int& looks) {
        testing_support::piecewise_source source(read, 4096);
        std::string image = read;
        testing_support::image_fields fields(image, source, 0, 0);
        fields.fail_look_from = fail_from;
        std::vector<testing_support::finding> findings;
        testing_support::finding_list report(findings);
        const mail_end end = repair_lengths(source, fields, report, fields.stop);
        looks = fields.looks;
        int written = 0;
        for (std::size_t m = 0; m < 300; ++m)
            written += image.compare(m * 54 + 35, 6, "000052") == 0;
        return std::pair{end, written};
    };
    int looks = 0;
    EXPECT_EQ(repair_failing_from(0, looks), std::pair(mail_end::complete, 300));
    const int all_looks = looks;
    // One before each write, and one at each field of the last batch at the end.
    EXPECT_EQ(all_looks, 300 + 44);
    // The first look, one before a write in the second batch, and the last, before the file is called done.
    EXPECT_EQ(repair_failing_from(1, looks), std::pair(mail_end::read_error, 0));
    EXPECT_EQ(repair_failing_from(280, looks), std::pair(mail_end::read_error, 279));
    EXPECT_EQ(repair_failing_from(all_looks, looks), std::pair(mail_end::read_error, 300));
    EXPECT_EQ(looks, all_looks);
}

}  // namespace
}  // namespace sizefix

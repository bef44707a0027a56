/*
 * Runs the file table, the references that open it and the stream built on them against real files
 * in a temporary directory. TarWriter builds archives in memory, so a test can damage their bytes
 * before the fixture saves them and opens a member as "archive@member". A leading "*" in a path
 * asks for read copies, and the boolean given to FileRef::open asks for views. Failures arrive as
 * thrown ints, and the fixture's sink records the messages that go with them. A FileRef needs a
 * successful open before parts are taken, and each test returns its parts with releasePart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "kernel/files/mapped_file.h"
#include "support/capture_trace.h"

using namespace tessivane;
using tessivane::test::CaptureTrace;

namespace {

// Writes ustar archives member by member; the checksum field can be given a custom form.
class TarWriter {
public:
    enum ChecksumForm { STANDARD, PADDED_BLANKS, PADDED_NULS, SIGNED_SUM, WRONG };

    // Appends one 512-byte header and the content, padded with zeros to the next multiple of 512.
    // Five bytes of content therefore take 1024 bytes in all: header, then one data block. The
    // checksum covers the header as it stands here, so a later change to its bytes needs a new sum
    // unless the mismatch is wanted.
    void add(const std::string &name, const std::string &content, char type = '0',
             const std::string &link = "", ChecksumForm form = STANDARD) {
        std::vector<uint8_t> h(512, 0);
        memcpy(h.data(), name.data(), std::min<size_t>(name.size(), 100));
        memcpy(h.data() + 100, "0000644", 8);
        memcpy(h.data() + 108, "0000000", 8);
        memcpy(h.data() + 116, "0000000", 8);
        snprintf(reinterpret_cast<char *>(h.data()) + 124, 12, "%011o",
                 static_cast<unsigned>(content.size()));
        memcpy(h.data() + 136, "00000000000", 12);
        h[156] = static_cast<uint8_t>(type);
        memcpy(h.data() + 157, link.data(), std::min<size_t>(link.size(), 100));
        memcpy(h.data() + 257, "ustar", 6);
        memcpy(h.data() + 263, "00", 2);
        // The sum is defined with its own eight bytes read as blanks, so they are filled before
        // the loop and get the real digits only afterwards.
        memset(h.data() + 148, ' ', 8);
        long sum = 0;
        for (uint8_t b : h)
            sum += form == SIGNED_SUM ? static_cast<int8_t>(b) : b;
        if (form == WRONG)
            sum += 1;
        char field[9];
        switch (form) {
        case PADDED_BLANKS:
            // Two blanks, the digits, then blanks. A sum of five octal digits makes nine
            // characters, and snprintf drops the last blank to keep the field at eight.
            snprintf(field, sizeof field, "  %04lo  ", sum);
            break;
        case PADDED_NULS:
            memset(field, 0, sizeof field);
            // Starting at index 1 leaves a NUL before the six digits, and the cleared buffer gives
            // the one after them.
            snprintf(field + 1, 8, "%06lo", sum);
            break;
        default:
            snprintf(field, sizeof field, "%06lo", sum);
            // snprintf puts its NUL at index 6, so the field ends with a NUL and a blank after six
            // digits.
            field[7] = ' ';
            break;
        }
        memcpy(h.data() + 148, field, 8);
        bytes.insert(bytes.end(), h.begin(), h.end());
        bytes.insert(bytes.end(), content.begin(), content.end());
        // Rounds up to a whole block: 517 bytes give (517 + 511) / 512 = 2 blocks, or 1024 bytes.
        // A size that is already a multiple stays as it is.
        bytes.resize((bytes.size() + 511) / 512 * 512, 0);
    }

    // With terminate, two zero blocks that mark the end of a tar archive are added to bytes
    // itself, so a second call would add two more. Pass false to keep the exact length of an
    // archive that was cut short. The stream is a temporary, so the file is flushed and closed
    // before the call returns.
    void save(const std::string &path, bool terminate = true) {
        if (terminate)
            bytes.resize(bytes.size() + 1024, 0);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }

    // Public so that tests can patch or shorten the archive between add() and save().
    std::vector<uint8_t> bytes;
};

// Gives each test a directory of its own and a non-engine place for messages to land. Files made
// through write() or archive() are recorded for removal.
class MappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so this must be a writable array and not a
        // string literal.
        char dirTemplate[] = "/tmp/tessivane-mapped-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
    }
    void TearDown() override {
        for (const auto &f : files)
            unlink(f.c_str());
        // rmdir removes an empty directory only, so the files have to go first. A file created
        // without being added to the list would leave the directory behind.
        rmdir(dir.c_str());
    }
    std::string write(const std::string &name, const std::string &content) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        files.push_back(path);
        return path;
    }
    std::string archive(TarWriter &tar, const std::string &name = "x.tar", bool terminate = true) {
        std::string path = dir + "/" + name;
        tar.save(path, terminate);
        files.push_back(path);
        return path;
    }
    // The member's content read through a stream, or the thrown code as "code N".
    std::string readMember(const std::string &spec, bool strict = true) {
        // The stream is local, so whatever it opened is let go on return. The content is copied
        // into the string before that happens.
        MappedStream s(&owner, strict);
        try {
            s.open(spec.c_str());
        } catch (int code) {
            return "code " + std::to_string(code);
        }
        return std::string(reinterpret_cast<const char *>(s.getData()), s.getSize());
    }

    std::string dir;
    std::vector<std::string> files;
    // Declared before owner, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the sink outlives the reporter.
    CaptureTrace sink;
    Reporter owner{&sink, 1, nullptr, "module"};
};

} // namespace

TEST_F(MappedFileTest, OneEntryPerPathKeepsFirstMode) {
    std::string path = write("a.bin", "0123456789");
    FileRef a(&owner, true), b(&owner, true), c(&owner, true);
    a.open(path.c_str(), false);
    b.open(path.c_str(), false);
    ASSERT_EQ(a.getFile(), b.getFile());
    EXPECT_EQ(a.getFile()->getReferenceCount(), 2);
    // The "*" would give read copies on a first open. Here the path already has an entry, so the
    // reference joins it and the whole mapping stays.
    c.open(("*" + path).c_str(), false);
    EXPECT_EQ(c.getFile(), a.getFile());
    EXPECT_EQ(a.getFile()->getReferenceCount(), 3);
    EXPECT_EQ(c.getFile()->getMode(), FILE_ACCESS_WHOLE_MAPPING);
    b.close();
    EXPECT_EQ(a.getFile()->getReferenceCount(), 2);
    // find() takes the member name and the archive path. For a plain file, both are the file's own
    // path.
    EXPECT_EQ(MappedFile::find(path, path), a.getFile());
    a.close();
    c.close();
    EXPECT_EQ(MappedFile::find(path, path), nullptr);
}

TEST_F(MappedFileTest, PartsInEveryModeAndRange) {
    std::string path = write("p.bin", "0123456789");
    struct Case {
        // The spec is the path as given to open(), and prefix is open()'s second argument, which
        // selects views when the entry is new.
        std::string spec;
        bool prefix;
        FileAccessMode mode;
    } cases[] = {{path, false, FILE_ACCESS_WHOLE_MAPPING},
                 {path, true, FILE_ACCESS_WHOLE_MAPPING}, // shares the entry opened first
                 {"*" + write("q.bin", "0123456789"), false, FILE_ACCESS_READ_COPIES},
                 {write("r.bin", "0123456789"), true, FILE_ACCESS_VIEWS}};
    for (const auto &c : cases) {
        FileRef whole(&owner, true);
        FileRef ref(&owner, true);
        // Holds the entry open as a whole mapping, so that ref joins it even when it asks for
        // views. For the other specs, whole stays unopened and ref sets the mode itself.
        if (c.spec == path)
            whole.open(path.c_str(), false);
        ref.open(c.spec.c_str(), c.prefix);
        ASSERT_EQ(ref.getFile()->getMode(), c.mode) << c.spec;
        // Offset 3 plus size 7 ends exactly at byte 10, the file's size, so this is the longest
        // part allowed from there. One byte more is refused below.
        FilePart part = ref.getPart(3, 7);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(part.data), part.size), "3456789");
        ref.releasePart(part);

        sink.clear();
        // EXPECT_THROW checks just the type of the exception. The inner handler therefore checks
        // the value and throws it again for the outer check.
        EXPECT_THROW(
            {
                try {
                    ref.getPart(3, 8);
                } catch (int code) {
                    EXPECT_EQ(code, 5);
                    throw;
                }
            },
            int);
        EXPECT_TRUE(
            sink.contains("mappedfile " + ref.getFile()->getName() + " accessed out of range"));
        EXPECT_THROW(ref.getPart(-1, 1), int);
        // An offset past the end is refused even when no bytes are asked for.
        EXPECT_THROW(ref.getPart(11, 0), int);
    }

    // Not strict: a warning and code 0.
    FileRef lax(&owner, false);
    lax.open(path.c_str(), false);
    sink.clear();
    try {
        // Offset 10 is the end of the file, so a single byte from there is already out of range.
        lax.getPart(10, 1);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].level, TessivaneTrace::TRACE_WARNING);
}

// A views-mode file gives small parts as read copies and large ones as views of their own; both
// hold the bytes asked for, at any offset (not only at page boundaries).
TEST_F(MappedFileTest, ViewsModeCopiesSmallPartsAndMapsLargeOnes) {
    const size_t limit = MappedFile::VIEW_COPY_LIMIT;
    std::string content(3 * limit, '\0');
    // The pattern repeats every 23 bytes, which divides no power of two. Data taken from a page
    // boundary instead of the offset asked for would show other letters: a shift of 4096 bytes
    // moves the pattern by 2.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('a' + i % 23);
    FileRef ref(&owner, true);
    ref.open(write("views.bin", content).c_str(), true);
    ASSERT_EQ(ref.getFile()->getMode(), FILE_ACCESS_VIEWS);
    struct Case {
        int64_t offset;
        int64_t size;
        // The limit itself still counts as small: limit bytes are copied, and limit + 1 are
        // mapped. The second case crosses offset 4096, and the last one ends exactly at the end of
        // the file, since (limit - 3) + (2 * limit + 3) = 3 * limit.
        bool mapped;
    } cases[] = {{0, 1, false},
                 {4095, 2, false},
                 {7, static_cast<int64_t>(limit), false},
                 {7, static_cast<int64_t>(limit) + 1, true},
                 {static_cast<int64_t>(limit) - 3, static_cast<int64_t>(2 * limit) + 3, true}};
    for (const Case &c : cases) {
        FilePart part = ref.getPart(c.offset, c.size);
        EXPECT_EQ(part.view.base != nullptr, c.mapped) << c.offset << " " << c.size;
        EXPECT_EQ(part.copy != nullptr, !c.mapped) << c.offset << " " << c.size;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(part.data), part.size),
                  content.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.size)));
        ref.releasePart(part);
        // Releasing also clears the caller's part, so its data pointer does not dangle.
        EXPECT_EQ(part.data, nullptr);
    }
}

TEST_F(MappedFileTest, OpenFailuresFollowTheStrictFlag) {
    std::string missing = dir + "/missing.bin";
    FileRef strictRef(&owner, true);
    try {
        strictRef.open(missing.c_str(), false);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    EXPECT_TRUE(sink.contains("cannot open file " + missing));
    EXPECT_EQ(sink.records.back().level, TessivaneTrace::TRACE_ERROR);
    // Closing a reference whose open failed must be accepted without an exception.
    strictRef.close();

    FileRef lax(&owner, false);
    try {
        lax.open(missing.c_str(), false);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(sink.records.back().level, TessivaneTrace::TRACE_WARNING);
    // The failed entry never joins the table.
    EXPECT_EQ(MappedFile::find(missing, missing), nullptr);
}

TEST_F(MappedFileTest, TarMembersByNameAndLink) {
    TarWriter tar;
    // A leading "./" or "/" makes no difference to the match, whether it stands in the archive or
    // in the name asked for.
    tar.add("./voice/a.bin", "alpha");
    tar.add("/voice/b.bin", "bravo");
    tar.add("voice/c.bin", std::string(700, 'c'));
    // Types '2' and '1' are symbolic and hard links, with the target in the header and no content.
    // The target is looked up as a full member name, not relative to the link's directory:
    // "voice/c.bin" is found from within "voice".
    tar.add("voice/link.bin", "", '2', "voice/c.bin");
    tar.add("voice/hard.bin", "", '1', "./voice/a.bin");
    tar.add("voice/empty.bin", "");
    tar.add("voice/dir", "", '5');
    std::string x = archive(tar);

    EXPECT_EQ(readMember(x + "@voice/a.bin"), "alpha");
    EXPECT_EQ(readMember(x + "@voice/b.bin"), "bravo");
    EXPECT_EQ(readMember(x + "@./voice/b.bin"), "bravo");
    EXPECT_EQ(readMember(x + "@voice/c.bin"), std::string(700, 'c'));
    EXPECT_EQ(readMember(x + "@voice/link.bin"), std::string(700, 'c'));
    EXPECT_EQ(readMember("*" + x + "@voice/hard.bin"), "alpha");
    EXPECT_EQ(readMember(x + "@voice/empty.bin"), "");

    FileRef empty(&owner, true);
    empty.open((x + "@voice/empty.bin").c_str(), false);
    // There is nothing to map in an empty member, and mmap refuses a length of zero, so the mode
    // is read copies although neither "*" nor views were asked for.
    EXPECT_EQ(empty.getFile()->getMode(), FILE_ACCESS_READ_COPIES);

    FileRef views(&owner, true);
    views.open((x + "@voice/c.bin").c_str(), true);
    // The first two members take a header and one data block each, blocks 0 to 3. The third has
    // its header in block 4 and its data from block 5.
    EXPECT_EQ(views.getFile()->getOffset(), 512u * 5);
    // Offsets count from the start of the member, not of the archive. 690 + 10 = 700 reaches the
    // member's last byte, before the zero padding.
    FilePart part = views.getPart(690, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(part.data), part.size), "cccccccccc");
    views.releasePart(part);

    sink.clear();
    EXPECT_EQ(readMember(x + "@voice/none.bin"), "code 3");
    EXPECT_TRUE(sink.contains("cannot find file voice/none.bin in archive " + x));
    EXPECT_EQ(readMember(x + "@voice/dir"), "code 3");
    EXPECT_TRUE(sink.contains("file voice/dir in archive " + x + " is not a regular file"));
    EXPECT_EQ(readMember(x + "@voice/none.bin", false), "code 0");
    // A missing archive gives the same code as a missing member, so the message tells the two
    // apart.
    EXPECT_EQ(readMember(dir + "/nothing.tar@a"), "code 3");
    EXPECT_TRUE(sink.contains("cannot open archive " + dir + "/nothing.tar"));
}

TEST_F(MappedFileTest, TarChecksumForms) {
    struct Case {
        TarWriter::ChecksumForm form;
        bool accepted;
    } cases[] = {{TarWriter::STANDARD, true},
                 {TarWriter::PADDED_BLANKS, true},
                 {TarWriter::PADDED_NULS, true},
                 {TarWriter::SIGNED_SUM, true},
                 {TarWriter::WRONG, false}};
    int n = 0;
    for (const auto &c : cases) {
        TarWriter tar;
        // A non-ASCII name makes the signed and unsigned sums differ.
        tar.add("voix/\xC3\xA9t\xC3\xA9.bin", "data", '0', "", c.form);
        std::string x = archive(tar, "sum" + std::to_string(n++) + ".tar");
        sink.clear();
        EXPECT_EQ(readMember(x + "@voix/\xC3\xA9t\xC3\xA9.bin"), c.accepted ? "data" : "code 3");
        if (!c.accepted) {
            EXPECT_TRUE(sink.contains("checksum error in archive " + x));
        }
    }

    TarWriter plain;
    plain.add("a", "x");
    // This change also makes the stored checksum wrong. The message expected below thus shows that
    // the magic is judged before the checksum.
    plain.bytes[257] = 'U';
    std::string x = archive(plain, "magic.tar");
    EXPECT_EQ(readMember(x + "@a"), "code 3");
    EXPECT_TRUE(sink.contains("archive format not supported"));
}

TEST_F(MappedFileTest, CorruptArchivesAreRefused) {
    // A link loop ends with a message instead of spinning under the table lock.
    TarWriter loop;
    loop.add("a", "", '2', "b");
    // The target is written "./a", so the loop closes only through the same name matching that
    // ordinary lookups use.
    loop.add("b", "", '2', "./a");
    std::string x = archive(loop, "loop.tar");
    EXPECT_EQ(readMember(x + "@a"), "code 3");
    EXPECT_TRUE(sink.contains("too many links followed for file"));

    TarWriter self;
    self.add("s", "", '1', "s");
    EXPECT_EQ(readMember(archive(self, "self.tar") + "@s"), "code 3");

    // A member whose size runs past the end of the archive.
    TarWriter cut;
    cut.add("big", std::string(2000, 'b'));
    // Keeps the header and 512 of the 2000 bytes it promises. The archive is saved without end
    // blocks so that the file really stops there.
    cut.bytes.resize(1024);
    EXPECT_EQ(readMember(archive(cut, "cut.tar", false) + "@big"), "code 3");
    EXPECT_TRUE(sink.contains("file big in archive"));

    // A size field beyond 32 bits, and one that skips beyond the archive.
    TarWriter huge;
    huge.add("h", "x");
    huge.add("next", "y");
    // Eleven octal sevens are 8589934591, or 2^33 - 1, which does not fit in 32 bits. Cut to 32
    // bits it would become another, plausible size.
    memcpy(huge.bytes.data() + 124, "77777777777", 11);
    // The size field has changed, so the checksum is made again, with its own eight bytes counted
    // as blanks. Otherwise the archive would be refused for its checksum and the size would go
    // untested.
    uint32_t sum = 8 * ' ';
    for (int i = 0; i < 512; i++)
        sum += (i >= 148 && i < 156) ? 0 : huge.bytes[i];
    snprintf(reinterpret_cast<char *>(huge.bytes.data()) + 148, 8, "%06o", sum);
    std::string hx = archive(huge, "huge.tar");
    EXPECT_EQ(readMember(hx + "@h"), "code 3");
    // Reaching this member means skipping the first one's claimed size, which leads far past the
    // end of the archive.
    EXPECT_EQ(readMember(hx + "@next"), "code 3");

    // A truncated header.
    TarWriter shortHeader;
    shortHeader.add("a", "x");
    // Less than one 512-byte header is left.
    shortHeader.bytes.resize(300);
    EXPECT_EQ(readMember(archive(shortHeader, "short.tar", false) + "@a"), "code 3");
}

TEST_F(MappedFileTest, StreamReadSeekAndToken) {
    std::string path = write("s.txt", "  abc,def");
    MappedStream s(&owner, true);
    s.open(path.c_str());
    char token[16];
    // Leading delimiters are skipped, and the one that ends the token is left unread: "abc" fills
    // offsets 2 to 4, so the position is 5, at the comma.
    EXPECT_EQ(s.readToken(token, sizeof token, " ,"), 3u);
    EXPECT_STREQ(token, "abc");
    EXPECT_EQ(s.getPosition(), 5);
    // One byte of the buffer is kept for the NUL, so size 3 gives two characters. The rest of the
    // word, "f", comes as the next token.
    EXPECT_EQ(s.readToken(token, 3, " ,"), 2u);
    EXPECT_STREQ(token, "de");
    EXPECT_EQ(s.readToken(token, sizeof token, " ,"), 1u);
    EXPECT_EQ(s.readToken(token, sizeof token, " ,"), 0u);
    EXPECT_EQ(s.readToken(nullptr, 4, " "), 0u);

    // The second argument follows fseek: 0 counts from the start, 1 from the current position, 2
    // from the end. The end itself, 9, is a valid position; anything beyond it or before 0 gives
    // -1 and leaves the position alone.
    EXPECT_EQ(s.seek(0, 2), 0);
    EXPECT_EQ(s.getPosition(), 9);
    EXPECT_EQ(s.seek(1, 2), -1);
    EXPECT_EQ(s.seek(-9, 2), 0);
    EXPECT_EQ(s.seek(-10, 2), -1);
    EXPECT_EQ(s.seek(10, 0), -1);
    EXPECT_EQ(s.seek(4, 0), 0);
    EXPECT_EQ(s.seek(-5, 1), -1);
    EXPECT_EQ(s.getPosition(), 4);
    EXPECT_EQ(s.seek(0, 3), -1);

    // Whole elements are counted; a last partial element is consumed.
    uint16_t pairs[4] = {};
    // Five bytes remain from position 4: two whole pairs and one odd byte. The count is 2, yet the
    // position moves to 9.
    EXPECT_EQ(s.read(pairs, 2, 4), 2u);
    EXPECT_EQ(s.getPosition(), 9);
    EXPECT_EQ(s.read(pairs, 2, 4), 0u);

    // An open stream must be closed before it is opened again.
    EXPECT_THROW(s.open(path.c_str()), int);
    s.close();
    // The second argument caps the size. A cap above the file's length, such as 100 here, has no
    // effect.
    s.open(path.c_str(), 4);
    EXPECT_EQ(s.getSize(), 4u);
    s.close();
    s.open(path.c_str(), 100);
    EXPECT_EQ(s.getSize(), 9u);
}

TEST_F(MappedFileTest, ReadCopiesFromSeveralThreads) {
    // Read copies do not share a file position, so parts can be taken from any thread.
    std::string content;
    for (int i = 0; i < 4096; i++)
        content += static_cast<char>('a' + i % 26);
    std::string path = write("t.bin", content);
    FileRef ref(&owner, true);
    ref.open(("*" + path).c_str(), false);
    ASSERT_EQ(ref.getFile()->getMode(), FILE_ACCESS_READ_COPIES);

    struct Job {
        const FileRef *ref;
        const std::string *content;
        int start;
        // Each thread writes to its own job alone, and the counts are read after the joins, so no
        // lock is needed.
        int mismatches = 0;
    };
    auto run = [](Job *job) {
        for (int round = 0; round < 300; round++) {
            // The highest offset is 3999, and 3999 + 96 = 4095 stays inside the 4096 bytes, so
            // getPart has no reason to throw in a thread.
            int offset = (job->start + round * 37) % 4000;
            FilePart part = job->ref->getPart(offset, 96);
            if (std::string(reinterpret_cast<const char *>(part.data), part.size) !=
                job->content->substr(offset, 96))
                job->mismatches++;
            job->ref->releasePart(part);
        }
    };
    Job jobs[4] = {
        {&ref, &content, 0}, {&ref, &content, 1}, {&ref, &content, 2}, {&ref, &content, 3}};
    std::vector<std::thread> threads;
    for (auto &job : jobs)
        threads.emplace_back(run, &job);
    for (auto &t : threads)
        t.join();
    for (const auto &job : jobs)
        EXPECT_EQ(job.mismatches, 0);
}

TEST_F(MappedFileTest, ConcurrentOpenersShareOneEntry) {
    TarWriter tar;
    // Pushes the payload to offset 6144: 512 + 5120 for this member, then 512 for the next header.
    // That is not a multiple of 4096, so the data does not begin on a page boundary of that size.
    tar.add("pad.bin", std::string(5000, 'p'));
    tar.add("./voice/data.bin", "payload");
    tar.add("voice/link.bin", "", '2', "voice/data.bin");
    std::string path = archive(tar, "c.tar");
    std::string member = path + "@voice/link.bin";
    constexpr int kOpeners = 8;
    std::vector<std::unique_ptr<FileRef>> refs;
    for (int i = 0; i < kOpeners; i++)
        refs.push_back(std::make_unique<FileRef>(&owner, true));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // The lambda keeps references to the vector's elements, so refs must not grow or shrink until
    // the threads are joined.
    for (auto &ref : refs)
        threads.emplace_back([&go, &ref, &member] {
            // Holds the threads back until all are created, which makes their opens overlap.
            while (!go.load())
                std::this_thread::yield();
            ref->open(member.c_str(), false);
        });
    go.store(true);
    for (auto &t : threads)
        t.join();
    // One open: every reference holds the same entry, which counts them all.
    for (const auto &ref : refs)
        ASSERT_EQ(ref->getFile(), refs[0]->getFile());
    EXPECT_EQ(refs[0]->getFile()->getReferenceCount(), kOpeners);
    FilePart part = refs[3]->getPart(0, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(part.data), part.size), "payload");
    refs[3]->releasePart(part);
    // The entry is kept under the name that was asked for, the link's, not under its target's.
    EXPECT_EQ(MappedFile::find("voice/link.bin", path), refs[0]->getFile());
    refs.clear();
    EXPECT_EQ(MappedFile::find("voice/link.bin", path), nullptr);
}

TEST_F(MappedFileTest, FailuresAreReportedOutsideTheTableLock) {
    // A sink that looks into the table would deadlock if the report came under its lock.
    struct Looking : CaptureTrace {
        void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                    const char *format, va_list args) override {
            // No entry "x" exists, so each report adds one. The total of 1 checked below also
            // shows that a failed open reports once.
            looked += MappedFile::find("x", "x") == nullptr;
            CaptureTrace::output(level, engineNumber, name, userData, format, args);
        }
        int looked = 0;
    } looking;
    Reporter reporter{&looking, 1, nullptr, "module"};
    FileRef ref(&reporter, true);
    EXPECT_THROW(ref.open((dir + "/missing.bin").c_str(), false), int);
    EXPECT_EQ(looking.looked, 1);
    EXPECT_EQ(ref.getFile(), nullptr);
}

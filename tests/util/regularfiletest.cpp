// Reading the files programs are given: regular files only (a FIFO, device, socket or folder is
// refused without blocking or reading forever), and never more than the caller's limit.
#include "util/regularfile.h"

#include "tests/support/nonregularfiles.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using tvxtest::TestFolder;

class NonRegularInput : public ::testing::TestWithParam<tvxtest::NonRegularKind> {
protected:
    TestFolder folder;
};

// A FIFO nobody writes would block the open, a device like /dev/zero read forever.
TEST_P(NonRegularInput, IsRefusedWithoutReadingIt) {
    const std::string path = folder.File("score.musicxml");
    std::string why;
    if (!tvxtest::MakeNonRegularFile(GetParam(), path, &why)) {
        GTEST_SKIP() << why;
    }
    std::string bytes = "left";
    std::string error;
    EXPECT_FALSE(tvxutil::ReadRegularFile(path, 1024, &bytes, &error));
    EXPECT_EQ(error,
              path + ": cannot read: it is " + tvxtest::KindWords(GetParam()) + ", not a regular file");
    // Opened to write (as the option file is), a FIFO without a reader does not hold the open either.
    const tvxutil::RegularOpen opened = tvxutil::OpenRegular(path, O_WRONLY | O_APPEND);
    EXPECT_FALSE(opened.file.IsOpen());
    EXPECT_EQ(opened.kind != nullptr ? std::string(opened.kind) : "", tvxtest::KindWords(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularInput, ::testing::ValuesIn(tvxtest::kNonRegularKinds),
                         [](const auto& info) { return tvxtest::KindName(info.param); });

TEST(RegularFile, DeviceThatNeverEndsIsRefused) {
    std::string bytes, error;
    EXPECT_FALSE(tvxutil::ReadRegularFile("/dev/zero", 1024, &bytes, &error));
    EXPECT_EQ(error, "/dev/zero: cannot read: it is a character device, not a regular file");
}

// A file past the limit is refused by its size; one at the limit is read whole.
TEST(RegularFile, LimitIsTheMostRead) {
    TestFolder folder;
    folder.Write("at.xml", std::string(1024, 'a'));
    folder.Write("past.xml", std::string(1025, 'a'));
    std::string bytes, error;
    EXPECT_TRUE(tvxutil::ReadRegularFile(folder.File("at.xml"), 1024, &bytes, &error)) << error;
    EXPECT_EQ(bytes, std::string(1024, 'a'));
    EXPECT_FALSE(tvxutil::ReadRegularFile(folder.File("past.xml"), 1024, &bytes, &error));
    EXPECT_EQ(error, folder.File("past.xml") + ": 1025 bytes, more than the limit of 1 KiB");
    EXPECT_FALSE(tvxutil::ReadRegularFile(folder.File("absent.xml"), 1024, &bytes, &error));
    EXPECT_EQ(error, folder.File("absent.xml") + ": cannot open: No such file or directory");
}

// A stream has no size: it is read to its end, or one byte past the limit and refused.
TEST(RegularFile, StreamStopsOneBytePastTheLimit) {
    for (const size_t written : {size_t(1000), size_t(1024), size_t(3000)}) {
        SCOPED_TRACE(written);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], std::string(written, 'b').data(), written), ssize_t(written));
        ::close(ends[1]);
        std::string bytes, error;
        const bool read = tvxutil::ReadStream(ends[0], "standard input", 1024, &bytes, &error);
        ::close(ends[0]);
        EXPECT_EQ(read, written <= 1024);
        EXPECT_EQ(bytes.size(), std::min<size_t>(written, 1025));
        EXPECT_EQ(error, read ? "" : "standard input: more than the limit of 1 KiB");
    }
}

TEST(RegularFile, SizesInWords) {
    EXPECT_EQ(tvxutil::SizeText(uint64_t(256) << 20), "256 MiB");
    EXPECT_EQ(tvxutil::SizeText(uint64_t(1) << 30), "1 GiB");
    EXPECT_EQ(tvxutil::SizeText(1536), "1536 bytes");
    EXPECT_EQ(tvxutil::SizeText(1), "1 byte");
}

} // namespace

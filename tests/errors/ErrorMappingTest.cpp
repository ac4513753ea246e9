#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <unistd.h>

#include "errors/ErrorReport.h"
#include "platform/SharedMemory.h"

namespace orlimo {
namespace {

// A block under a name of this test process, standing in for the controlling program's.
class TestBlock {
 public:
  TestBlock(size_t size, std::string_view initial) {
    static std::atomic<int> counter{0};
    Name = "OrlimoTest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    EXPECT_TRUE(TSharedMemory::Create(Name, size));
    if (size == 0) return;  // nothing to map
    EXPECT_TRUE(View.Open(Name));
    EXPECT_EQ(View.size(), size);
    if (View.IsOpen()) std::memcpy(View.data(), initial.data(), std::min(initial.size(), size));
  }
  ~TestBlock() {
    View.Close();
    TSharedMemory::Remove(Name);
  }
  const std::string& name() const { return Name; }
  std::string Bytes() const { return std::string(View.data(), View.size()); }
  // The collected texts: from after the 0x01 to the terminating zero.
  std::string Collected() const {
    const std::string bytes = Bytes();
    const size_t start = bytes.find('\x01') + 1;
    const size_t end = bytes.find('\0', start);
    EXPECT_NE(end, std::string::npos) << "collected texts not terminated";
    return bytes.substr(start, end - start);
  }

 private:
  std::string Name;
  TSharedMemory View;
};

TEST(SharedMemory, CreateGivesAZeroFilledBlockOfThatSizeAndRemoveDeletesIt) {
  TestBlock block(100, "");
  TSharedMemory other;
  ASSERT_TRUE(other.Open(block.name()));
  EXPECT_EQ(other.size(), 100u);
  EXPECT_EQ(std::string(other.data(), other.size()), std::string(100, '\0'));

  std::memcpy(other.data(), "shared", 6);
  EXPECT_EQ(block.Bytes().substr(0, 6), "shared") << "both mappings see the same memory";

  other.Close();
  EXPECT_FALSE(other.IsOpen());
  ASSERT_TRUE(TSharedMemory::Create(block.name(), 40));
  ASSERT_TRUE(other.Open(block.name()));
  EXPECT_EQ(std::string(other.data(), other.size()), std::string(40, '\0')) << "re-created block is zero-filled";

  TSharedMemory::Remove(block.name());
  TSharedMemory gone;
  EXPECT_FALSE(gone.Open(block.name()));
}

TEST(SharedMemory, OpenNeverCreates) {
  TSharedMemory shm;
  EXPECT_FALSE(shm.Open("OrlimoTest-never-created-" + std::to_string(::getpid())));
  EXPECT_FALSE(shm.IsOpen());
  EXPECT_FALSE(SendToErrorMapping("OrlimoTest-never-created-" + std::to_string(::getpid()), "text"));

  TestBlock empty(0, "");
  EXPECT_FALSE(shm.Open(empty.name())) << "an empty block cannot be mapped";
}

TEST(ErrorMapping, TextsAreJoinedByCrLfWithoutALeadingBreak) {
  TestBlock block(4096, "4096\x01");
  EXPECT_TRUE(SendToErrorMapping(block.name(), "first"));
  EXPECT_EQ(block.Bytes().substr(0, 11), std::string("4096\x01" "first\0", 11));
  EXPECT_TRUE(SendToErrorMapping(block.name(), "second"));
  EXPECT_EQ(block.Bytes().substr(0, 19), std::string("4096\x01" "first\r\nsecond\0", 19));
}

struct MappingCase {
  const char* Name;
  size_t BlockSize;
  std::string Initial;
  std::string Text;
  bool Accepted;
  std::string Collected;  // when accepted
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.Name; }

class ErrorMappingCases : public ::testing::TestWithParam<MappingCase> {};

// A refused text raises and leaves every byte of the block as it was, so the collected
// texts stay terminated and nothing is written past the block's real end.
TEST_P(ErrorMappingCases, AcceptsOrRefusesLeavingTheBlockIntact) {
  const MappingCase& c = GetParam();
  TestBlock block(c.BlockSize, c.Initial);
  const std::string before = block.Bytes();
  if (c.Accepted) {
    EXPECT_TRUE(SendToErrorMapping(block.name(), c.Text));
    EXPECT_EQ(block.Collected(), c.Collected);
  } else {
    EXPECT_THROW(SendToErrorMapping(block.name(), c.Text), EOutOfMapped);
    EXPECT_TRUE(block.Bytes() == before) << "a refused text changed the block";
  }
}

const std::string Twelve = "twelve chars";  // 8 x 12 = 96

INSTANTIATE_TEST_SUITE_P(
    ErrorMapping, ErrorMappingCases,
    ::testing::Values(
        // Capacity rule: 8 x length + write offset (counted from the block's start).
        MappingCase{"CapacityJustEnough", 4096, "100\x01", Twelve, true, Twelve},
        MappingCase{"CapacityOneShort", 4096, "98\x01", Twelve, false, ""},
        MappingCase{"CapacityCountsTheEarlierTextAndBreak", 4096, std::string("103\x01" "ab", 6), Twelve,
                    false, ""},
        MappingCase{"CapacityWithEarlierText", 4096, std::string("104\x01" "ab", 6), Twelve, true,
                    "ab\r\n" + Twelve},
        // The real block size wins over the digits.
        MappingCase{"DigitsLieAboutTheSize", 64, "999999\x01", std::string(60, 'x'), false, ""},
        MappingCase{"TextFillsTheBlockExactly", 16, "9999\x01", std::string(10, 'x'), true, std::string(10, 'x')},
        MappingCase{"TextOneBytePastTheBlock", 16, "9999\x01", std::string(11, 'x'), false, ""},
        MappingCase{"BreakWouldPassTheBlock", 16, std::string("9999\x01" "abcdefghi", 14), "z", false, ""},
        MappingCase{"DigitsBeyondAnyNumber", 64, "99999999999999999999999999999\x01", "t", true, "t"},
        // Malformed blocks are treated as full.
        MappingCase{"NoDigits", 64, "\x01", "t", false, ""},
        MappingCase{"NotADigit", 64, "12a\x01", "t", false, ""},
        MappingCase{"NoMarkInTheBlock", 16, "1234567890123456", "t", false, ""},
        MappingCase{"NoTerminatorInTheBlock", 16, "9999\x01" "abcdefghijk", "t", false, ""},
        MappingCase{"MarkIsTheLastByte", 5, "9999\x01", "", false, ""},
        // A zero inside a text would cut the collected string: only the part before it goes.
        MappingCase{"EmbeddedZero", 64, "999\x01", std::string("ab\0cd", 5), true, "ab"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orlimo

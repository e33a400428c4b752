// FCString::SetMeasurement and GetMeasurement against a stand-in host document, whose general
// preferences give unit 0, and the default QLocale, which gives the decimal separator.
#include "tests/support/commalocale.h"
#include "tests/support/fixtures.h"
#include "tolvexframework/core/fcstring.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test a document for unit 0 to consult and "." as the decimal separator. Tests that
// need another separator set it themselves, after SetUp has run.
class MeasurementTest : public tvxtest::HostTest {
protected:
    void SetUp() override {
        tvxtest::HostTest::SetUp();
        document = &NewDocument();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override {
        // The default QLocale is shared by the whole process, so a separator chosen in one test
        // would otherwise reach the tests after it.
        QLocale::setDefault(QLocale::system());
        tvxtest::HostTest::TearDown();
    }

    static std::string Written(float evpus, short unit) {
        // The string starts with text so that an expected "" proves the old text was cleared. For
        // unit 7, a call that merely returned early would leave "previous text".
        FCString text("previous text");
        text.SetMeasurement(evpus, unit);
        return text.GetUTF8String();
    }
    static float Read(const char* utf8, short unit) {
        FCString text;
        text.SetUTF8String(utf8);
        return text.GetMeasurement(unit);
    }

    // Refers to the document made in SetUp; the fixture does not delete it.
    tvxhost::Document* document = nullptr;
};

struct WriteRow {
    const char* name;
    float evpus;
    short unit;
    const char* expected;
};

// The value is divided by the size of the unit, cut to two decimals for unit 1 and five for units
// 2, 3, 4 and 6, and stripped of trailing zeros. 432 / 288 gives "1.5" and 1.125 gives "1.12".
// Unit 5 splits instead: 150 is 3 picas of 48 with 6 left, and 6 / 4 is 1.5 points, so "3p1.5".
// The sign stands in front even when the pica part is 0, as in "-0p2.5". Other units write an
// empty text.
const WriteRow kWriteRows[] = {
    {"EVPUsWhole", 12, 1, "12"},
    {"EVPUsNegativeWhole", -7, 1, "-7"},
    {"EVPUsFraction", 12.5f, 1, "12.5"},
    {"EVPUsTwoDigitsCut", 1.125f, 1, "1.12"},
    {"EVPUsZero", 0, 1, "0"},
    {"InchesWhole", 288, 2, "1"},
    {"InchesHalf", 432, 2, "1.5"},
    {"InchesFiveDigits", 100, 2, "0.34722"},
    // 0.024306 after "%f": five digits kept are 0.02430, not the rounded 0.02431.
    {"InchesCutNotRounded", 7, 2, "0.0243"},
    {"CentimetersWriterFactor", 1000, 3, "8.81944"},
    {"CentimetersCutNotRounded", 7, 3, "0.06173"},
    {"PointsQuarter", 10, 4, "2.5"},
    {"PointsWhole", 8, 4, "2"},
    {"PicasAndPoints", 150, 5, "3p1.5"},
    {"PicasWhole", 144, 5, "3p0"},
    {"PicasNegative", -150, 5, "-3p1.5"},
    {"PicasBelowOnePica", 10, 5, "0p2.5"},
    {"PicasNegativeBelowOnePica", -10, 5, "-0p2.5"},
    {"SpacesWhole", 24, 6, "1"},
    {"SpacesHalf", 36, 6, "1.5"},
    {"SpacesCutNotRounded", 1, 6, "0.04166"},
    {"MillimetersAreNotWritten", 100, 100, ""},
    {"UnitOutsideTable", 100, 7, ""},
    {"NegativeUnit", 100, -1, ""},
};

// WithParamInterface adds the rows without a second ::testing::Test base, which TestWithParam
// would bring in beside the one the fixture already has.
class MeasurementWriteTest : public MeasurementTest, public ::testing::WithParamInterface<WriteRow> {};

TEST_P(MeasurementWriteTest, WritesTheUnitsText) {
    const WriteRow& row = GetParam();
    EXPECT_EQ(Written(row.evpus, row.unit), row.expected);
}

// The row name becomes part of the test name, so names must be unique within a table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Units, MeasurementWriteTest, ::testing::ValuesIn(kWriteRows),
                         [](const ::testing::TestParamInfo<WriteRow>& info) { return info.param.name; });

struct ReadRow {
    const char* name;
    const char* text;
    short unit;
    float expected;
};

// A known suffix wins over the unit passed in: "1.5 in" read with unit 1 is 1.5 * 288 = 432. The
// form with "p" between two numbers needs unit 5: "3p6" is then 3 * 48 + 6 * 4 = 168, but with
// unit 1 reading stops after the 3. A minus sign covers both parts, so "-3p1.5" is -(144 + 6).
// Text without a number, "nan", "inf" and a product too large for a float read as 0.
const ReadRow kReadRows[] = {
    {"InchesSuffixOverEVPUs", "1.5 in", 1, 432},
    {"CommaAndShortSuffix", "1,5i", 1, 432},
    {"TwoApostrophes", "1.5''", 1, 432},
    {"PicasAndPoints", "3p6", 5, 168},
    {"PicasTextReadAsEVPUs", "3p6", 1, 3},
    {"PointsInInchesField", "10 pt", 2, 40},
    {"CentimetersReaderFactor", "2 cm", 2, 226.8f},
    {"Millimeters", "10 mm", 2, 113.4f},
    {"TrailingPointAfterSuffix", "12 in.", 2, 3456},
    {"TrailingPointAfterOneLetter", "3 p.", 1, 144},
    {"NoSuffixKeepsUnit", "1.5", 2, 432},
    {"SurroundingWhiteSpace", " \t1.5 in \r\n", 1, 432},
    {"SuffixIsCaseSensitive", "2 IN", 1, 2},
    {"UnitOutsideTable", "12", 7, 0},
    {"NoNumber", "abc", 1, 0},
    {"EmptyText", "", 2, 0},
    {"NegativePicasBothParts", "-3p1.5", 5, -150},
    {"NegativePicasBelowOnePica", "-0p2.5", 5, -10},
    {"NotANumber", "nan", 1, 0},
    {"Infinity", "inf", 2, 0},
    {"OverflowingProduct", "1e38 in", 1, 0},
};

class MeasurementReadTest : public MeasurementTest, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(MeasurementReadTest, ReadsTheTextAsEVPUs) {
    const ReadRow& row = GetParam();
    // The comparison allows a few units in the last place, needed because factors such as 113.4
    // have no exact float form.
    EXPECT_FLOAT_EQ(Read(row.text, row.unit), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, MeasurementReadTest, ::testing::ValuesIn(kReadRows),
                         [](const ::testing::TestParamInfo<ReadRow>& info) { return info.param.name; });

// Every suffix overrides a unit that by itself reads as 0, so a suffix that is missed or maps to
// the wrong unit shows.
const ReadRow kSuffixRows[] = {
    {"EVPUs", "2 EVPUs", 7, 2},
    {"evpus", "2 evpus", 7, 2},
    {"inches", "2 inches", 7, 576},
    {"inch", "2 inch", 7, 576},
    {"in", "2 in", 7, 576},
    {"centimeters", "2 centimeters", 7, 226.8f},
    {"cm", "2 cm", 7, 226.8f},
    {"millimeters", "2 millimeters", 7, 22.68f},
    {"mm", "2 mm", 7, 22.68f},
    {"picas", "2 picas", 7, 96},
    {"points", "2 points", 7, 8},
    {"pts", "2 pts", 7, 8},
    {"spaces", "2 spaces", 7, 48},
    {"sp", "2 sp", 7, 48},
    {"e", "2e", 7, 2},
    {"i", "2i", 7, 576},
    {"apostrophes", "2''", 7, 576},
    {"c", "2c", 7, 226.8f},
    {"pt", "2pt", 7, 8},
    {"p", "2p", 7, 96},
    {"s", "2s", 7, 48},
    {"inWithPoint", "2 in.", 7, 576},
    {"centimetersWithPoint", "2 cm.", 7, 226.8f},
};

class MeasurementSuffixTest : public MeasurementTest, public ::testing::WithParamInterface<ReadRow> {};

// Suffixes share their first letters, so the whole suffix has to be matched: "2pt" is 2 * 4 = 8,
// but taken as "p" it would be 2 * 48 = 96.
TEST_P(MeasurementSuffixTest, SuffixNamesTheUnit) {
    const ReadRow& row = GetParam();
    EXPECT_FLOAT_EQ(Read(row.text, row.unit), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Suffixes, MeasurementSuffixTest, ::testing::ValuesIn(kSuffixRows),
                         [](const ::testing::TestParamInfo<ReadRow>& info) { return info.param.name; });

// Reading accepts the surrounding spaces and the comma, and must do so without tidying the string
// it was called on.
TEST_F(MeasurementTest, ReadingLeavesTheTextAlone) {
    FCString text(" 1,5 in ");
    text.GetMeasurement(1);
    EXPECT_STREQ(text.GetCString(), " 1,5 in ");
}

TEST_F(MeasurementTest, UnitZeroIsTheDocumentsUnit) {
    document->SetMeasurementUnit(2);
    EXPECT_EQ(Written(432, 0), "1.5");
    EXPECT_FLOAT_EQ(Read("1.5", 0), 432);
    // A suffix also overrides the document's unit: 10 points are 40 although the preference is
    // inches.
    EXPECT_FLOAT_EQ(Read("10 pt", 0), 40);

    // Changing the preference shows in the very next call, so the unit has to be looked up each
    // time and not remembered.
    document->SetMeasurementUnit(5);
    EXPECT_EQ(Written(150, 0), "3p1.5");
    EXPECT_FLOAT_EQ(Read("3p6", 0), 168);

    // A preferences unit outside the table writes nothing and reads as 0.
    document->SetMeasurementUnit(9);
    EXPECT_EQ(Written(432, 0), "");
    EXPECT_FLOAT_EQ(Read("1.5", 0), 0);
}

TEST_F(MeasurementTest, WithoutPreferencesUnitZeroIsEVPUs) {
    // This undoes what SetUp prepared in the host, so the document field must not be used
    // afterwards.
    host().Reset();
    EXPECT_EQ(Written(12.5f, 0), "12.5");
    EXPECT_FLOAT_EQ(Read("12.5", 0), 12.5f);
}

TEST_F(MeasurementTest, CommaSeparatorIsWrittenAndRead) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Written(432, 2), "1,5");
    // In picas the separator occurs in the points part alone; the "p" is the same for every
    // locale.
    EXPECT_EQ(Written(150, 5), "3p1,5");
    EXPECT_EQ(Written(100, 2), "0,34722");
    EXPECT_EQ(Written(288, 2), "1");
    EXPECT_FLOAT_EQ(Read("1,5", 2), 432);
    EXPECT_FLOAT_EQ(Read("3p1,5", 5), 150);
}

// The application sets the user's locale at start-up, so the C library's numbers may use a decimal
// comma: the digits must still be cut at their point, and the user's separator alone is shown.
TEST_F(MeasurementTest, DecimalCommaProcessLocaleChangesOnlyTheShownSeparator) {
    // One value with two expected texts, which differ in the QLocale used to show it while the C
    // library's locale stays the same.
    struct Row {
        const char* name;
        float evpus;
        short unit;
        const char* commaUser;
        const char* pointUser;
    };
    const Row rows[] = {
        {"InchesHalf", 432, 2, "1,5", "1.5"},
        {"InchesFiveDigits", 100, 2, "0,34722", "0.34722"},
        {"PicasAndPoints", 150, 5, "3p1,5", "3p1.5"},
    };
    // The comma locale lasts until this object goes out of scope, so it covers the whole loop
    // below.
    tvxtest::ScopedCommaLocale comma;
    if (!comma.Active()) {
        // Which locales exist depends on the machine, so their absence skips the test and does not
        // fail it.
        GTEST_SKIP() << "no locale with a decimal comma is installed or can be made";
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(Written(row.evpus, row.unit), row.commaUser);
        // A tolerance is needed because digits were cut: 0.34722 * 288 is 99.99936, not 100.
        EXPECT_NEAR(Read(row.commaUser, row.unit), row.evpus, 0.01);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(Written(row.evpus, row.unit), row.pointUser);
        EXPECT_NEAR(Read(row.pointUser, row.unit), row.evpus, 0.01);
    }
}

TEST_F(MeasurementTest, OtherSeparatorReadsBackWhatWasWritten) {
    // U+066B, the Arabic decimal separator: neither "." nor ",".
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const std::string written = Written(432, 2);
    // The separator follows the locale while the digits stay 1 and 5, and reading has to accept
    // this separator too.
    EXPECT_EQ(written, "1\u066B5");
    EXPECT_FLOAT_EQ(Read(written.c_str(), 2), 432);
}

struct RoundTripRow {
    const char* name;
    short unit;
};

// Centimeters are left out because writing and reading use different factors: 1000 is written as
// "8.81944", which reads at 113.4 per centimeter as about 1000.12, outside the tolerance.
const RoundTripRow kRoundTripRows[] = {
    {"EVPUs", 1}, {"Inches", 2}, {"Points", 4}, {"Picas", 5}, {"Spaces", 6},
};

class MeasurementRoundTripTest : public MeasurementTest,
                                 public ::testing::WithParamInterface<RoundTripRow> {};

// What a control shows must read back to the value it was given (to within the five kept
// digits), negative picas included.
TEST_P(MeasurementRoundTripTest, WrittenTextReadsBack) {
    const short unit = GetParam().unit;
    // 47 lies just below one pica, and -10 has a pica part of 0, so its sign must survive as
    // "-0p2.5". Cutting after five decimals loses less than 0.00001 of a unit, at most 0.00288 for
    // inches, which stays within 0.01.
    for (float evpus : {0.0f, 1.0f, 10.0f, 47.0f, 150.0f, 288.0f, 1000.0f, -10.0f, -150.0f, -1000.0f}) {
        SCOPED_TRACE(evpus);
        FCString text;
        text.SetMeasurement(evpus, unit);
        EXPECT_NEAR(text.GetMeasurement(unit), evpus, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, MeasurementRoundTripTest, ::testing::ValuesIn(kRoundTripRows),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

} // namespace

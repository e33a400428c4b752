// FCUI's platform services through the Qt back-end: clipboard, decimal separator, fonts, web
// addresses, screen size and the clocks.
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcui.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The clipboard is one object for the whole application, so each call overwrites what the step
// before left. The text is read back through Qt's own object, not through FCUI.
TEST(UIClipboard, PutsPlainTextOnTheClipboard) {
    FCUI ui(nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();

    EXPECT_TRUE(ui.TextToClipboard("Mirrex to 3 staves"));
    EXPECT_EQ(clipboard->text(), "Mirrex to 3 staves");

    // C3 B6 is one two-byte character and E2 99 AF one three-byte character, so the expected text
    // has to be decoded with fromUtf8 as well.
    EXPECT_TRUE(ui.TextToClipboardUTF8("Fl\xC3\xB6te \xE2\x99\xAF"));
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("Fl\xC3\xB6te \xE2\x99\xAF"));

    // Empty text is accepted and replaces the previous text, whereas a null pointer is refused in
    // the rows below.
    EXPECT_TRUE(ui.TextToClipboard(""));
    EXPECT_EQ(clipboard->text(), "");
}

struct RefusedTextRow {
    const char* name;
    const char* text;
    // Picks the method under test. The bytes of AsciiWithHighByte are refused only as plain text;
    // the test above puts the same bytes on the clipboard as UTF-8.
    bool utf8;
};

// Texts the platform cannot take as the asked encoding: refused, and what the clipboard held stays.
const RefusedTextRow kRefusedTexts[] = {
    {"NullAscii", nullptr, false},
    {"NullUTF8", nullptr, true},
    {"AsciiWithHighByte", "Fl\xC3\xB6te", false},
    {"MalformedUTF8", "Fl\xC3te", true},
    {"TruncatedUTF8", "\xE2\x99", true},
};

class UIClipboardRefusal : public ::testing::TestWithParam<RefusedTextRow> {};

TEST_P(UIClipboardRefusal, RefusesAndKeepsTheClipboard) {
    FCUI ui(nullptr);
    // A known text goes in first, so a call that cleared the clipboard before refusing would be
    // noticed.
    QGuiApplication::clipboard()->setText("kept");
    const RefusedTextRow& row = GetParam();
    EXPECT_FALSE(row.utf8 ? ui.TextToClipboardUTF8(row.text) : ui.TextToClipboard(row.text));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

INSTANTIATE_TEST_SUITE_P(Texts, UIClipboardRefusal, ::testing::ValuesIn(kRefusedTexts),
                         [](const ::testing::TestParamInfo<RefusedTextRow>& info) {
                             // Google Test needs names that are unique and made of letters, digits
                             // and underscores, so a new row must follow that too.
                             return info.param.name;
                         });

class UIDecimalSeparator : public ::testing::Test {
protected:
    // The default locale is shared by the whole process. TearDown also runs after a failed check,
    // so the German locale does not reach later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    FCUI ui{nullptr};
};

TEST_F(UIDecimalSeparator, FollowsTheDefaultLocale) {
    // Starts as a text that is no expected answer, so a call that sets nothing cannot pass.
    FCString separator("x");
    QLocale::setDefault(QLocale::c());
    ui.GetDecimalSeparator(&separator);
    EXPECT_STREQ(separator.GetCString(), ".");

    // The same FCUI object must follow the change, so the separator cannot be fixed when the
    // object is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ui.GetDecimalSeparator(&separator);
    EXPECT_STREQ(separator.GetCString(), ",");

    ui.GetDecimalSeparator(nullptr); // nothing to set, nothing happens
}

TEST(UIFonts, KnowsTheFontDatabasesFamilies) {
    FCUI ui(nullptr);
    const QStringList families = QFontDatabase::families();
    // Fatal, because first() must not be called on an empty list.
    ASSERT_FALSE(families.isEmpty());
    FCString name;
    name.SetUTF8String(families.first().toUtf8().constData());
    EXPECT_TRUE(ui.IsFontAvailable(&name));

    FCString missing("No Such Font Tvx 4711");
    EXPECT_FALSE(ui.IsFontAvailable(&missing));
    FCString empty;
    EXPECT_FALSE(ui.IsFontAvailable(&empty));
    EXPECT_FALSE(ui.IsFontAvailable(nullptr));
}

// Receives the addresses QDesktopServices hands to the registered scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot taking a QUrl: setUrlHandler gets the method as the string "Open" and finds
    // it through Qt's meta-object.
    void Open(const QUrl& url) { urls.append(url); }
};

TEST(UIWebAddress, OpensParsableAddressesAndAlwaysAnswersTrue) {
    UrlCatcher catcher;
    // With a handler for the scheme, Qt calls the slot instead of starting an outside program.
    QDesktopServices::setUrlHandler("tvxtest", &catcher, "Open");
    FCUI ui(nullptr);

    FCString address("tvxtest://scores/mirrex?staff=2");
    EXPECT_TRUE(ui.DisplayWebURL(&address));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl("tvxtest://scores/mirrex?staff=2"));

    // Spaces in the host and a percent sign without two hex digits make this unparsable. The
    // answer is still true, so only the unchanged count of one shows that nothing was opened.
    FCString garbage("tvxtest://a b c%zz");
    EXPECT_TRUE(ui.DisplayWebURL(&garbage));
    EXPECT_TRUE(ui.DisplayWebURL(nullptr));
    EXPECT_EQ(catcher.urls.size(), 1);

    QDesktopServices::unsetUrlHandler("tvxtest");
}

TEST(UIScreen, IsThePrimaryScreen) {
    FCUI ui(nullptr);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ui.GetScreenWidth(), screen->geometry().width());
    EXPECT_EQ(ui.GetScreenHeight(), screen->geometry().height());
    EXPECT_GT(ui.GetScreenHeight(), 0);
}

TEST(UIClock, CountsSecondsFromTheReferenceDate) {
    FCUI ui(nullptr);
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    const double expected = reference.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
    // The two clocks are read one after the other, so the comparison leaves two seconds of room.
    EXPECT_NEAR(ui.GetHiResTimer(), expected, 2.0);
}

TEST(UIClock, PerformanceTimerMeasuresFromTheLastStart) {
    FCUI ui(nullptr);
    EXPECT_EQ(ui.ReturnPerformanceTiming(), 0.0);

    // Without a start the interval runs from 0, that is, it is the clock reading itself.
    const double before = ui.GetHiResTimer();
    // The reading taken at the stop must lie between the two taken around it, which proves the
    // start value was 0.
    ui.StopPerformanceTimer();
    const double after = ui.GetHiResTimer();
    EXPECT_GE(ui.ReturnPerformanceTiming(), before);
    EXPECT_LE(ui.ReturnPerformanceTiming(), after);

    // A start also clears the last interval, so 0 is read until the next stop.
    ui.StartPerformanceTimer();
    EXPECT_EQ(ui.ReturnPerformanceTiming(), 0.0);
    ui.StopPerformanceTimer();
    const double interval = ui.ReturnPerformanceTiming();
    EXPECT_GE(interval, 0.0);
    EXPECT_LT(interval, 3600.0); // from the start, not from the reference date
    // The measured interval stays until the next start.
    EXPECT_EQ(ui.ReturnPerformanceTiming(), interval);
}

} // namespace

#include "fcuiservicestest.moc"

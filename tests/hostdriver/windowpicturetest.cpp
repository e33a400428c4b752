// Pictures of windows: a PNG of the window's size, and a clear refusal naming the path.
#include "hostdriver/windowpicture.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class WindowPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tvx-picture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        // The sizes and pixel positions expected in the tests are worked out from this 120 by 80
        // window.
        window.resize(120, 80);
        window.show();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    fs::path scratch;
    QWidget window;
};

TEST_F(WindowPictureTest, WritesThePngOfTheWindow) {
    const std::string path = (scratch / "window.png").string();
    std::string error;
    ASSERT_TRUE(tvxdriver::SaveWindowPicture(&window, path, &error)) << error;
    const QImage picture(QString::fromStdString(path), "PNG");
    // The picture is measured in device pixels: at a ratio of 2, the 120 by 80 window gives 240 by
    // 160.
    EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio());
}

// A window above the first is drawn at its place, each under a title bar, and the picture grows
// to hold them; a hidden one is left out.
TEST_F(WindowPictureTest, WindowsAboveAtTheirPlaces) {
    window.move(100, 100);
    QWidget dialog;
    dialog.setAutoFillBackground(true);
    // The red background makes the dialog recognisable by the colour of a single pixel.
    QPalette red = dialog.palette();
    red.setColor(QPalette::Window, Qt::red);
    dialog.setPalette(red);
    dialog.resize(40, 30);
    dialog.show();
    dialog.move(window.mapToGlobal(QPoint(100, 20)));
    QWidget hidden;
    // Larger than the other two windows together, so drawing it by mistake would change the
    // picture's size.
    hidden.resize(500, 500);
    const std::string path = (scratch / "windows.png").string();
    std::string error;
    ASSERT_TRUE(tvxdriver::SaveWindowsPicture(&window, {&dialog, &hidden}, path, &error)) << error;
    QImage picture(QString::fromStdString(path), "PNG");
    const qreal ratio = window.devicePixelRatio();
    // Where the dialog's content lies against the window's, whatever frame the platform gives it.
    const QPoint offset = dialog.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0));
    // The sums below need the dialog to stick out on the right and to end above the window's lower
    // edge; these checks stop the test if the platform placed it otherwise.
    ASSERT_GT(offset.x() + 40, 120);
    ASSERT_LT(offset.y(), 40);
    const int title = 24, edge = 1;
    // With the dialog at exactly (100, 20), the width is 100 + 40 + 2 = 142 and the height 80 + 24
    // + 1 = 105, before scaling by the ratio.
    EXPECT_EQ(picture.size(), QSize(offset.x() + 40 + 2 * edge, 80 + title + edge) * ratio);
    const QPoint origin(edge, title);
    // The middle of the 40 by 30 dialog. At offset (100, 20) that is (121, 59) in the picture,
    // while the next check looks at (21, 59), the same height but left of the dialog.
    EXPECT_EQ(picture.pixelColor((origin + offset + QPoint(20, 15)) * ratio), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor((origin + QPoint(20, 35)) * ratio), QColor(Qt::red));
}

TEST_F(WindowPictureTest, RefusesNamingThePath) {
    struct Row {
        const char* name;
        std::string path;
        bool window;
        const char* says;
    };
    for (const Row& row :
         {Row{"FolderMissing", (scratch / "nowhere" / "w.png").string(), true, "No such file or directory"},
          Row{"PathIsAFolder", scratch.string(), true, "it is a folder, not a regular file"},
          Row{"NoWindow", (scratch / "w.png").string(), false, "no window to photograph"}}) {
        std::string error;
        EXPECT_FALSE(tvxdriver::SaveWindowPicture(row.window ? &window : nullptr, row.path, &error))
            << row.name;
        EXPECT_NE(error.find(row.path), std::string::npos) << row.name << ": " << error;
        EXPECT_NE(error.find(row.says), std::string::npos) << row.name << ": " << error;
    }
    EXPECT_TRUE(fs::is_directory(scratch));
}

} // namespace

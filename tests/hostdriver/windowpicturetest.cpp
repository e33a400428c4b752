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
    EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatio());
}

TEST_F(WindowPictureTest, RefusesNamingThePath) {
    struct Row {
        const char* name;
        std::string path;
        bool window;
        const char* says;
    };
    for (const Row& row :
         {Row{"FolderMissing", (scratch / "nowhere" / "w.png").string(), true,
              ": cannot write the screenshot"},
          Row{"PathIsAFolder", scratch.string(), true, ": cannot write the screenshot"},
          Row{"NoWindow", (scratch / "w.png").string(), false, ": no window to photograph"}}) {
        std::string error;
        EXPECT_FALSE(tvxdriver::SaveWindowPicture(row.window ? &window : nullptr, row.path, &error))
            << row.name;
        EXPECT_EQ(error, row.path + row.says) << row.name;
    }
    EXPECT_TRUE(fs::is_directory(scratch));
}

} // namespace

// Every test executable runs inside a QApplication on the offscreen platform, as the dialog layer
// needs one and the host program provides one.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    setenv("TVX_SOURCE_DIR", TVX_TEST_SOURCE_ROOT, 0);
    setenv("TVX_BINARY_DIR", TVX_TEST_BINARY_ROOT, 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

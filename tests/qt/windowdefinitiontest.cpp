// The window definition reader on small definitions of its own: what it builds, and each kind of
// definition it refuses with the line and the fault.
#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

#include "tolvexframework/qt/fcwindowdefinition.h"

namespace {

std::unique_ptr<QWidget> Build(const QByteArray& definition, QString* error) {
    QBuffer source;
    source.setData(definition);
    source.open(QIODevice::ReadOnly);
    return std::unique_ptr<QWidget>(_FCBuildWindowDefinition(&source, error));
}

TEST(WindowDefinition, BuildsTheWidgetsTheirPropertiesAndTabOrder) {
    const QByteArray definition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Sample</class>
 <widget class="QWidget" name="Sample">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <property name="windowTitle"><string>Sample &amp; more</string></property>
  <widget class="QGroupBox" name="700">
   <property name="geometry"><rect><x>10</x><y>10</y><width>200</width><height>100</height></rect></property>
   <property name="title"><string>Box</string></property>
   <widget class="QLineEdit" name="percent">
    <property name="geometry"><rect><x>5</x><y>20</y><width>48</width><height>24</height></rect></property>
    <property name="alignment"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>
    <property name="tag" stdset="0"><number>104</number></property>
   </widget>
  </widget>
  <widget class="QSlider" name="level">
   <property name="orientation"><enum>Qt::Horizontal</enum></property>
   <property name="maximum"><number>127</number></property>
  </widget>
  <widget class="QTableView" name="list">
   <property name="editTriggers"><set>QAbstractItemView::NoEditTriggers</set></property>
   <property name="showGrid"><bool>false</bool></property>
  </widget>
  <widget class="QComboBox" name="units">
   <item><property name="text"><string>file</string></property></item>
   <item><property name="text"><string>host</string></property></item>
  </widget>
  <widget class="QPushButton" name="ok"><property name="default"><bool>true</bool></property></widget>
  <widget class="QLineEdit" name="last"/>
 </widget>
 <tabstops><tabstop>percent</tabstop><tabstop>last</tabstop></tabstops>
 <resources/>
 <connections/>
</ui>
)";
    QString error;
    const std::unique_ptr<QWidget> window = Build(definition, &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sample & more"));
    auto* box = window->findChild<QGroupBox*>(QStringLiteral("700"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Box"));
    auto* percent = window->findChild<QLineEdit*>(QStringLiteral("percent"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->parent(), box);
    EXPECT_EQ(percent->geometry(), QRect(5, 20, 48, 24));
    EXPECT_EQ(percent->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(percent->property("tag").toInt(), 104);
    auto* level = window->findChild<QSlider*>(QStringLiteral("level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->orientation(), Qt::Horizontal);
    EXPECT_EQ(level->maximum(), 127);
    auto* list = window->findChild<QTableView*>(QStringLiteral("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->showGrid());
    auto* units = window->findChild<QComboBox*>(QStringLiteral("units"));
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->count(), 2);
    EXPECT_EQ(units->itemText(1), QStringLiteral("host"));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    auto* last = window->findChild<QLineEdit*>(QStringLiteral("last"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(percent->nextInFocusChain(), last);
}

TEST(WindowDefinition, MainWindowTakesItsFirstChildAsTheContent) {
    QString error;
    const std::unique_ptr<QWidget> window =
        Build(R"(<ui version="4.0"><widget class="QMainWindow" name="main">
        <widget class="QWidget" name="content"/></widget></ui>)",
              &error);
    ASSERT_NE(window, nullptr) << error.toStdString();
    auto* main = qobject_cast<QMainWindow*>(window.get());
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->centralWidget(), nullptr);
    EXPECT_EQ(main->centralWidget()->objectName(), QStringLiteral("content"));
}

struct Refused {
    const char* name;
    const char* definition;
    const char* error;
};

class WindowDefinitionRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(WindowDefinitionRefuses, NamingTheLineAndTheFault) {
    QString error;
    EXPECT_EQ(Build(GetParam().definition, &error), nullptr);
    EXPECT_EQ(error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowDefinitionRefuses,
    ::testing::Values(
        Refused{"NotADefinition", "<html/>", "line 1: not a window definition (no <ui> element)"},
        Refused{"NoWidget", "<ui>\n<class>X</class>\n</ui>", "line 3: no widget"},
        Refused{"UnknownClass", "<ui>\n<widget class=\"QWidget\">\n<widget class=\"QFancy\"/></widget></ui>",
                "line 3: no widget class QFancy"},
        Refused{"Layout", "<ui><widget class=\"QWidget\">\n<layout class=\"QVBoxLayout\"/></widget></ui>",
                "line 2: <layout> in QWidget is not built"},
        Refused{"UnknownEnumKey",
                "<ui><widget class=\"QSlider\">\n<property name=\"orientation\"><enum>Qt::Sideways</enum>"
                "</property></widget></ui>",
                "line 2: property orientation knows no Qt::Sideways"},
        Refused{
            "EnumOnAPropertyWithout",
            "<ui><widget class=\"QWidget\">\n<property name=\"tag\" stdset=\"0\"><enum>Qt::Horizontal</enum>"
            "</property></widget></ui>",
            "line 2: property tag takes no enum"},
        Refused{"ValueOfTheWrongKind",
                "<ui><widget class=\"QLabel\">\n<property name=\"geometry\"><string>wide</string>"
                "</property></widget></ui>",
                "line 2: property geometry of QLabel does not take the value given"},
        Refused{"NumberThatIsNot",
                "<ui><widget class=\"QWidget\">\n<property name=\"tag\" stdset=\"0\"><number>1x</number>"
                "</property></widget></ui>",
                "line 2: property tag has a number that cannot be read"},
        Refused{"RectWithoutItsHeight",
                "<ui><widget class=\"QWidget\">\n<property name=\"geometry\"><rect><x>0</x><y>0</y>"
                "<width>5</width></rect></property></widget></ui>",
                "line 2: property geometry has a rect that cannot be read"},
        Refused{"TabStopOfNoWidget",
                "<ui><widget class=\"QWidget\"/>\n<tabstops><tabstop>gone</tabstop></tabstops></ui>",
                "line 2: tab stop gone names no widget"},
        Refused{"BrokenXml", "<ui><widget class=\"QWidget\">\n</ui>",
                "line 2: Opening and ending tag mismatch."}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

} // namespace

#include "tests/plugin/pluginharness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest/QTest>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tvxplugin {

namespace {

template <class F> F* Symbol(void* handle, const char* name, std::string* error) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr && error->empty()) {
        *error = std::string("missing ") + name;
    }
    return reinterpret_cast<F*>(symbol);
}

BundleEntries LoadBundle() {
    BundleEntries entries;
    void* handle = dlopen(QXMIRREX_BUNDLE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
        const char* error = dlerror();
        entries.error = error != nullptr ? error : "dlopen failed";
        return entries;
    }
    entries.getversion = Symbol<uint32_t(uint32_t)>(handle, "Ext_getversion", &entries.error);
    entries.init = Symbol<int32_t(void*, uint8_t*)>(handle, "Ext_init", &entries.error);
    entries.invoke = Symbol<int32_t(void*)>(handle, "Ext_invoke", &entries.error);
    entries.terminate = Symbol<void()>(handle, "Ext_terminate", &entries.error);
    return entries;
}

bool IsDialog(QWidget* widget) {
    if (!widget->isVisible()) {
        return false;
    }
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (child->property("tag").toInt() == 102) {
            return true;
        }
    }
    return false;
}

} // namespace

const BundleEntries& Bundle() {
    static const BundleEntries entries = LoadBundle();
    return entries;
}

// ---- AlertAnswers ---------------------------------------------------------------------------------

AlertAnswers::AlertAnswers(std::vector<std::string> answers) : _answers(std::move(answers)) {
    _timer.setInterval(5);
    QObject::connect(&_timer, &QTimer::timeout, [this] { Poll(); });
    _timer.start();
}

void AlertAnswers::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    SeenAlert seen;
    seen.title = box->windowTitle().toStdString();
    seen.text = box->text().toStdString();
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton* a, QAbstractButton* b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
    });
    const size_t index = _seen.size();
    QAbstractButton* target = nullptr;
    for (QAbstractButton* button : buttons) {
        seen.buttons.push_back(button->text().toStdString());
        if (index < _answers.size() && button->text().toStdString() == _answers[index]) {
            target = button;
        }
    }
    _seen.push_back(seen);
    if (target != nullptr) {
        QTest::mouseClick(target, Qt::LeftButton);
    }
    if (box->isVisible()) {
        box->done(-1);
    }
}

// ---- PluginTest -----------------------------------------------------------------------------------

void PluginTest::SetUp() {
    HostTest::SetUp();
    ASSERT_TRUE(Bundle().error.empty()) << Bundle().error;
    std::string pattern = (std::filesystem::temp_directory_path() / "tvx-plugin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _prefsDir = pattern;
    host().SetFolder(8, _prefsDir.string());
    host().SetFolder(16, _prefsDir.string());
    StartAtVersion(0x12000000);
}

void PluginTest::TearDown() {
    Terminate();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::error_code ignored;
    std::filesystem::remove_all(_prefsDir, ignored);
    HostTest::TearDown();
}

void PluginTest::StartAtVersion(uint32_t version) {
    host().SetVersion(version);
    EXPECT_EQ(Bundle().getversion(version), 0x0F000000u);
    uint8_t flags = 0;
    EXPECT_EQ(Bundle().init(nullptr, &flags), 1);
}

void PluginTest::Invoke(void* hostWindow) {
    EXPECT_EQ(Bundle().invoke(hostWindow), 0);
    _terminated = false;
}

void PluginTest::Terminate() {
    if (!_terminated) {
        Bundle().terminate();
        _terminated = true;
    }
}

void PluginTest::WritePrefs(const std::string& content) const {
    std::ofstream out(PrefsFile(), std::ios::binary);
    out << content;
}

std::string PluginTest::ReadPrefs() const {
    std::ifstream in(PrefsFile(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

QWidget* PluginTest::Dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsDialog(widget)) {
            return widget;
        }
    }
    return nullptr;
}

int PluginTest::DialogCount() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(widgets.begin(), widgets.end(), IsDialog));
}

std::vector<std::string> PluginTest::ListLines() {
    std::vector<std::string> lines;
    QTableView* list = StaffList();
    if (list == nullptr || list->model() == nullptr) {
        return lines;
    }
    QAbstractItemModel* model = list->model();
    // The text column is the last one (a check column, if any, comes first).
    const int column = model->columnCount() - 1;
    for (int row = 0; row < model->rowCount(); ++row) {
        lines.push_back(model->data(model->index(row, column)).toString().toStdString());
    }
    return lines;
}

int PluginTest::SelectedLine() {
    QTableView* list = StaffList();
    if (list == nullptr || list->selectionModel() == nullptr) {
        return -1;
    }
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void PluginTest::ClickLine(int line) {
    QTableView* list = StaffList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->model(), nullptr);
    const QModelIndex index = list->model()->index(line, list->model()->columnCount() - 1);
    ASSERT_TRUE(index.isValid()) << "no line " << line;
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

void PluginTest::ClickCheckbox(int tag) {
    QCheckBox* box = Control<QCheckBox>(tag);
    ASSERT_NE(box, nullptr);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void PluginTest::TypeInto(int tag, const std::string& text) {
    QLineEdit* field = Control<QLineEdit>(tag);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}

std::vector<SeenAlert> PluginTest::PressAction(const std::vector<std::string>& answers) {
    AlertAnswers responder(answers);
    QPushButton* button = ActionButton();
    if (button == nullptr) {
        return {};
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return responder.Seen();
}

void PluginTest::PressClose() {
    QPushButton* button = CloseButton();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void Slots(tvxhost::Document& document, int16_t startSlot, int16_t endSlot) {
    EREGION region = document.WholeDocumentRegion();
    region.startSlot = startSlot;
    region.endSlot = endSlot;
    document.SetSelection(region);
}

} // namespace tvxplugin

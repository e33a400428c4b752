#include "tolvexframework/qt/fcwindowdefinition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

namespace {

template <typename W> QWidget* Make(QWidget* parent) {
    return new W(parent);
}

/// The stock widgets a definition may name; null for any other class.
QWidget* MakeWidget(QStringView className, QWidget* parent) {
    static const struct {
        const char* name;
        QWidget* (*make)(QWidget*);
    } kinds[] = {
        {"QWidget", &Make<QWidget>},         {"QMainWindow", &Make<QMainWindow>},
        {"QDialog", &Make<QDialog>},         {"QFrame", &Make<QFrame>},
        {"QGroupBox", &Make<QGroupBox>},     {"QLabel", &Make<QLabel>},
        {"QLineEdit", &Make<QLineEdit>},     {"QPlainTextEdit", &Make<QPlainTextEdit>},
        {"QPushButton", &Make<QPushButton>}, {"QToolButton", &Make<QToolButton>},
        {"QCheckBox", &Make<QCheckBox>},     {"QRadioButton", &Make<QRadioButton>},
        {"QSpinBox", &Make<QSpinBox>},       {"QDoubleSpinBox", &Make<QDoubleSpinBox>},
        {"QSlider", &Make<QSlider>},         {"QComboBox", &Make<QComboBox>},
        {"QTabBar", &Make<QTabBar>},         {"QTableView", &Make<QTableView>},
        {"QTreeView", &Make<QTreeView>},
    };
    for (const auto& kind : kinds) {
        if (className == QLatin1String(kind.name)) {
            return kind.make(parent);
        }
    }
    return nullptr;
}

class DefinitionReader {
public:
    explicit DefinitionReader(QIODevice* source) : xml_(source) {}

    QWidget* Read(QString* error);

private:
    /// Notes the first fault with the line it was met on; always null, to return.
    std::nullptr_t Fail(const QString& what);
    QWidget* ReadWidget(QWidget* parent);
    bool ReadProperty(QObject* target);
    std::optional<QVariant> ReadValue(const QObject* target, const QByteArray& name);
    bool ReadComboItem(QComboBox* combo);
    bool ReadTabStops(QWidget* top);

    QXmlStreamReader xml_;
    QString error_;
};

std::nullptr_t DefinitionReader::Fail(const QString& what) {
    if (error_.isEmpty()) {
        error_ = QStringLiteral("line %1: %2").arg(xml_.lineNumber()).arg(what);
    }
    return nullptr;
}

QWidget* DefinitionReader::Read(QString* error) {
    std::unique_ptr<QWidget> top;
    if (!xml_.readNextStartElement() || xml_.name() != u"ui") {
        Fail(QStringLiteral("not a window definition (no <ui> element)"));
    }
    while (error_.isEmpty() && xml_.readNextStartElement()) {
        const QStringView element = xml_.name();
        if (element == u"widget") {
            if (top) {
                Fail(QStringLiteral("a second top-level widget"));
                break;
            }
            top.reset(ReadWidget(nullptr));
        } else if (element == u"tabstops") {
            if (!top) {
                Fail(QStringLiteral("<tabstops> before the widget"));
                break;
            }
            ReadTabStops(top.get());
        } else if (element == u"class" || element == u"resources" || element == u"connections" ||
                   element == u"layoutdefault") {
            xml_.skipCurrentElement();
        } else {
            Fail(QStringLiteral("<%1> is not built").arg(element));
        }
    }
    if (error_.isEmpty() && xml_.hasError()) {
        Fail(xml_.errorString());
    }
    if (error_.isEmpty() && !top) {
        Fail(QStringLiteral("no widget"));
    }
    if (!error_.isEmpty()) {
        if (error) {
            *error = error_;
        }
        return nullptr;
    }
    return top.release();
}

QWidget* DefinitionReader::ReadWidget(QWidget* parent) {
    const QString className = xml_.attributes().value(QLatin1String("class")).toString();
    QWidget* widget = MakeWidget(className, parent);
    if (!widget) {
        return Fail(QStringLiteral("no widget class %1").arg(className));
    }
    // The caller owns a top-level widget only once it is whole; a child its parent owns.
    std::unique_ptr<QWidget> owned(parent ? nullptr : widget);
    widget->setObjectName(xml_.attributes().value(QLatin1String("name")).toString());
    if (auto* main = qobject_cast<QMainWindow*>(parent); main && !main->centralWidget()) {
        main->setCentralWidget(widget);
    }
    QStringList stacking;
    while (xml_.readNextStartElement()) {
        const QStringView element = xml_.name();
        bool read = false;
        if (element == u"property") {
            read = ReadProperty(widget);
        } else if (element == u"widget") {
            read = ReadWidget(widget) != nullptr;
        } else if (element == u"item" && qobject_cast<QComboBox*>(widget)) {
            read = ReadComboItem(static_cast<QComboBox*>(widget));
        } else if (element == u"zorder") {
            stacking << xml_.readElementText();
            read = true;
        } else {
            Fail(QStringLiteral("<%1> in %2 is not built").arg(element, className));
        }
        if (!read) {
            return nullptr;
        }
    }
    for (const QString& name : stacking) {
        if (QWidget* child = widget->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) {
            child->raise();
        }
    }
    owned.release();
    return widget;
}

bool DefinitionReader::ReadProperty(QObject* target) {
    const QByteArray name = xml_.attributes().value(QLatin1String("name")).toUtf8();
    if (!xml_.readNextStartElement()) {
        Fail(QStringLiteral("property %1 without a value").arg(QString::fromUtf8(name)));
        return false;
    }
    const std::optional<QVariant> value = ReadValue(target, name);
    if (!value) {
        return false;
    }
    // A property the class declares must take the value; any other becomes a dynamic one.
    const bool declared = target->metaObject()->indexOfProperty(name.constData()) >= 0;
    if (!target->setProperty(name.constData(), *value) && declared) {
        Fail(QStringLiteral("property %1 of %2 does not take the value given")
                 .arg(QString::fromUtf8(name), QString::fromLatin1(target->metaObject()->className())));
        return false;
    }
    xml_.skipCurrentElement(); // to the property's end
    return true;
}

std::optional<QVariant> DefinitionReader::ReadValue(const QObject* target, const QByteArray& name) {
    const QString kind = xml_.name().toString();
    auto wrong = [&] {
        Fail(QStringLiteral("property %1 has a %2 that cannot be read").arg(QString::fromUtf8(name), kind));
        return std::nullopt;
    };
    bool ok = false;
    if (kind == u"string") {
        return QVariant(xml_.readElementText());
    }
    if (kind == u"number") {
        const int number = xml_.readElementText().trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(number) : wrong();
    }
    if (kind == u"double") {
        const double number = xml_.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : wrong();
    }
    if (kind == u"bool") {
        const QString text = xml_.readElementText().trimmed();
        return text == u"true" || text == u"false" ? std::optional<QVariant>(text == u"true") : wrong();
    }
    if (kind == u"enum" || kind == u"set") {
        const QByteArray keys = xml_.readElementText().trimmed().toLatin1();
        const int index = target->metaObject()->indexOfProperty(name.constData());
        const QMetaProperty property = target->metaObject()->property(index);
        if (index < 0 || !property.isEnumType()) {
            Fail(QStringLiteral("property %1 takes no %2").arg(QString::fromUtf8(name), kind));
            return std::nullopt;
        }
        const QMetaEnum meaning = property.enumerator();
        const int value = meaning.isFlag() ? meaning.keysToValue(keys.constData(), &ok)
                                           : meaning.keyToValue(keys.constData(), &ok);
        if (!ok) {
            Fail(QStringLiteral("property %1 knows no %2")
                     .arg(QString::fromUtf8(name), QString::fromLatin1(keys)));
            return std::nullopt;
        }
        // As the property's own type: an int does not become a flags value by itself.
        QVariant typed(value);
        return typed.convert(property.metaType()) ? std::optional<QVariant>(typed) : wrong();
    }
    if (kind == u"rect") {
        int part[4] = {0, 0, 0, 0};
        bool seen[4] = {false, false, false, false};
        while (xml_.readNextStartElement()) {
            const QStringView field = xml_.name();
            const int at = field == u"x"        ? 0
                           : field == u"y"      ? 1
                           : field == u"width"  ? 2
                           : field == u"height" ? 3
                                                : -1;
            if (at < 0) {
                return wrong();
            }
            part[at] = xml_.readElementText().trimmed().toInt(&ok);
            if (!ok) {
                return wrong();
            }
            seen[at] = true;
        }
        if (!(seen[0] && seen[1] && seen[2] && seen[3])) {
            return wrong();
        }
        return QVariant(QRect(part[0], part[1], part[2], part[3]));
    }
    return wrong();
}

bool DefinitionReader::ReadComboItem(QComboBox* combo) {
    QString text;
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"property" || xml_.attributes().value(QLatin1String("name")) != u"text" ||
            !xml_.readNextStartElement() || xml_.name() != u"string") {
            Fail(QStringLiteral("a pop-up item holds only its text"));
            return false;
        }
        text = xml_.readElementText();
        xml_.skipCurrentElement();
    }
    combo->addItem(text);
    return true;
}

bool DefinitionReader::ReadTabStops(QWidget* top) {
    QWidget* previous = nullptr;
    while (xml_.readNextStartElement()) {
        const QString name = xml_.readElementText();
        QWidget* next = top->findChild<QWidget*>(name);
        if (!next) {
            Fail(QStringLiteral("tab stop %1 names no widget").arg(name));
            return false;
        }
        if (previous) {
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    }
    return true;
}

} // namespace

QWidget* _FCBuildWindowDefinition(QIODevice* source, QString* error) {
    return DefinitionReader(source).Read(error);
}

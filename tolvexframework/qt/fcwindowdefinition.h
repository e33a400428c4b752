// The reader of window definitions: a Qt Designer file of stock widgets placed by their geometry,
// built into widgets with QtCore's XML reader and nothing else. A plug-in brings no Qt module of
// its own into its host with it, so nothing of Qt's is loaded for the plug-in alone (and could
// be unloaded with it), no designer plug-in folder is read and no type registered.
//
// What a definition may hold:
// - <widget class="C" name="N"> for C one of QWidget, QMainWindow (its first child widget is the
//   central widget), QDialog, QFrame, QGroupBox, QLabel, QLineEdit, QPlainTextEdit, QPushButton,
//   QToolButton, QCheckBox, QRadioButton, QSpinBox, QDoubleSpinBox, QSlider, QComboBox, QTabBar,
//   QTableView, QTreeView; widgets nest as their parents;
// - <property name="P"> holding <string>, <number>, <double>, <bool>, <enum>, <set> (flags, keys
//   joined by "|", qualified or not) or <rect>; set as the widget's property P, a dynamic one
//   where the class has none (stdset="0", as the tag);
// - <tabstops> naming widgets in the order Tab visits them;
// - <class>, <resources>, <connections> and <layoutdefault>, passed over.
// Anything else (a layout, a custom widget, a property value of another kind, an enum key the
// property does not know) refuses the whole definition.
//
// Threads: the GUI thread only.
#pragma once

#include <QString>

class QIODevice;
class QWidget;

/// Builds the top-level widget of the definition read from `source`,
/// with no parent; the caller owns it. Null when the definition cannot be read or holds what the
/// reader does not build; `error` (if given) then says where and what ("line 12: no widget class
/// QFoo") and nothing of the definition is left.
QWidget* _FCBuildWindowDefinition(QIODevice* source, QString* error);

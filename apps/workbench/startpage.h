// What the workbench shows while no score is open: a way to open one, the example score, and the
// recent files (a missing one is shown so, and offered for removal).
//
// Main thread only.
#pragma once

#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace workbench {

class StartPage : public QWidget {
    Q_OBJECT
public:
    /// example: the example score's path; empty hides its button.
    StartPage(const QString& example, QWidget* parent = nullptr);

    void SetRecentFiles(const QStringList& files);
    QListWidget* RecentList() const { return recent_; }
    QPushButton* ExampleButton() const { return example_; }

signals:
    void OpenRequested();
    void FileChosen(const QString& path);

private:
    QString examplePath_;
    QListWidget* recent_;
    QPushButton* example_;
};

} // namespace workbench

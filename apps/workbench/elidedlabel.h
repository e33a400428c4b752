// A one-line label that shows as much of its text as fits, ending in an ellipsis, with the whole
// text as its tooltip: the status bar's messages, whose reasons (an audio driver's, a file's path)
// can be longer than the room beside the selection. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

namespace workbench {

class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    void Clear() { SetText(QString()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace workbench

// The header of one lane at the left of the performance view: the staff's name as the tool's
// staff list gives it and its slot, the range of keys its notes use below the name where the lane
// is tall enough, shown selected while the lane is in the selection and dimmed
// on request, with a row of buttons at its right end that programs add (a playback's mute and
// solo, say). Buttons hide while the lane is too short to hold them.
//
// Owned by its LaneHeaderPanel; buttons added become its children. Main thread only.
#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QWidget>

class QAbstractButton;

namespace workbench {

class LaneHeader : public QWidget {
    Q_OBJECT
public:
    LaneHeader(int lane, int slot, const QString& name, QWidget* parent);

    int Lane() const { return lane_; }
    const QString& Name() const { return name_; }

    /// Appends a button to the header's right end; the header takes ownership.
    void AddButton(QAbstractButton* button);
    /// The buttons added, in order.
    QList<QAbstractButton*> Buttons() const;

    /// The keys the lane's notes use, as shown ("C4\u2013A5"); "" for none.
    void SetRange(const QString& range);
    const QString& Range() const { return range_; }

    void SetSelected(bool selected);
    void SetDimmed(bool dimmed);
    bool Dimmed() const { return dimmed_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int lane_;
    int slot_;
    QString name_;
    QString range_;
    QHBoxLayout* buttons_;
    bool selected_ = false;
    bool dimmed_ = false;
};

} // namespace workbench

#include "apps/workbench/laneheaderpanel.h"

#include "apps/workbench/keyboardstrip.h"
#include "apps/workbench/viewpalette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace workbench {

namespace {
constexpr int kColumnWidth = 13;
constexpr int kMinHeaderWidth = 130;
constexpr int kMaxHeaderWidth = 280;
} // namespace

LaneHeaderPanel::LaneHeaderPanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LaneHeaderPanel::SetModel(const ScoreModel* model) {
    model_ = model;
    const std::vector<Lane> none;
    const std::vector<Lane>& lanes = model != nullptr ? model->Lanes() : none;
    bool same = lanes.size() == headers_.size();
    for (size_t i = 0; same && i < lanes.size(); ++i) {
        same = headers_[i]->Name() == QString::fromStdString(lanes[i].name);
    }
    if (!same) {
        for (LaneHeader* header : headers_) {
            delete header;
        }
        headers_.clear();
        for (size_t i = 0; i < lanes.size(); ++i) {
            auto* header = new LaneHeader(int(i), lanes[i].slot, QString::fromStdString(lanes[i].name), this);
            header->installEventFilter(this);
            header->show();
            headers_.push_back(header);
        }
    }

    for (size_t i = 0; i < lanes.size() && i < headers_.size(); ++i) {
        const Lane& lane = lanes[i];
        headers_[i]->SetRange(lane.lowestNote < 0 ? QString()
                              : lane.lowestNote == lane.highestNote
                                  ? KeyboardStrip::KeyName(lane.lowestNote)
                                  : KeyboardStrip::KeyName(lane.lowestNote) + QChar(0x2013) +
                                        KeyboardStrip::KeyName(lane.highestNote));
    }

    // Brackets: the widest groups outermost, each in the leftmost column where it meets no other.
    brackets_.clear();
    if (model != nullptr) {
        const std::vector<tvxhost::GroupRow>& groups = model->Groups();
        for (size_t g = 0; g < groups.size(); ++g) {
            const tvxhost::GroupRow& row = groups[g];
            if (row.firstSlot < 1 || row.lastSlot < row.firstSlot || row.lastSlot > int(lanes.size())) {
                continue;
            }
            brackets_.push_back(Bracket{int(g), row.firstSlot - 1, row.lastSlot - 1, 0});
        }
        std::stable_sort(brackets_.begin(), brackets_.end(), [](const Bracket& a, const Bracket& b) {
            return a.lastLane - a.firstLane > b.lastLane - b.firstLane;
        });
        for (size_t i = 0; i < brackets_.size(); ++i) {
            int column = 0;
            for (bool clash = true; clash; ++column) {
                clash = false;
                for (size_t j = 0; j < i; ++j) {
                    const Bracket& other = brackets_[j];
                    clash = clash || (other.column == column && other.firstLane <= brackets_[i].lastLane &&
                                      brackets_[i].firstLane <= other.lastLane);
                }
                if (!clash) {
                    break;
                }
            }
            brackets_[i].column = column;
        }
    }
    columns_ = 0;
    for (const Bracket& bracket : brackets_) {
        columns_ = std::max(columns_, bracket.column + 1);
    }
    if (!same) {
        emit HeadersMade();
    }
    update();
}

int LaneHeaderPanel::BracketWidth() const {
    return columns_ == 0 ? 0 : columns_ * kColumnWidth + 4;
}

int LaneHeaderPanel::PreferredWidth() const {
    int widest = kMinHeaderWidth;
    for (const LaneHeader* header : headers_) {
        widest = std::max(widest, header->sizeHint().width());
    }
    // The cap holds for the headers alone; the brackets' width comes on top.
    return BracketWidth() + std::min(widest, kMaxHeaderWidth);
}

void LaneHeaderPanel::Relayout(const LaneGeometry& geometry, int scrollY) {
    geometry_ = &geometry;
    scrollY_ = scrollY;
    const int left = BracketWidth();
    // Headers and geometry may differ in count between a new model and its layout, so the loop
    // stops at the shorter.
    for (int i = 0; i < int(headers_.size()) && i < geometry.LaneCount(); ++i) {
        const LaneBox& box = geometry.Box(i);
        const QRect place(left, box.top - scrollY, width() - left, box.Height());
        LaneHeader* header = headers_[size_t(i)];
        const bool visible = place.bottom() >= 0 && place.top() < height();
        // Headers scrolled out of sight are hidden without being moved; they get their place when
        // they come back.
        if (visible) {
            header->setGeometry(place);
        }
        header->setVisible(visible);
    }
    update();
}

LaneHeader* LaneHeaderPanel::Header(int lane) const {
    return lane >= 0 && lane < int(headers_.size()) ? headers_[size_t(lane)] : nullptr;
}

void LaneHeaderPanel::SetSelectedLanes(int first, int last) {
    for (int i = 0; i < int(headers_.size()); ++i) {
        headers_[size_t(i)]->SetSelected(i >= first && i <= last);
    }
}

void LaneHeaderPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette::kGap);
    if (model_ == nullptr || geometry_ == nullptr || brackets_.empty()) {
        return;
    }
    painter.fillRect(QRect(0, 0, BracketWidth(), height()), palette::kHeader);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const Bracket& bracket : brackets_) {
        // Box does not check its index, so a bracket past the lanes laid out so far is passed
        // over.
        if (bracket.lastLane >= geometry_->LaneCount()) {
            continue;
        }
        const int top = geometry_->Box(bracket.firstLane).top - scrollY_ + 1;
        const int bottom = geometry_->Box(bracket.lastLane).bottom - scrollY_ - 1;
        if (bottom < 0 || top > height()) {
            continue;
        }
        const int x = 4 + bracket.column * kColumnWidth + kColumnWidth - 4;
        const tvxhost::GroupRow& group = model_->Groups()[size_t(bracket.group)];
        painter.setPen(QPen(palette::kBracket, group.instrument ? 1.5 : 2.5));
        painter.drawLine(x, top, x, bottom);
        painter.drawLine(x, top, x + 4, top);
        painter.drawLine(x, bottom, x + 4, bottom);
        const QString name = QString::fromStdString(group.name);
        const int length = metrics.horizontalAdvance(name);
        if (!name.isEmpty() && length + 8 <= bottom - top) {
            painter.save();
            // Turned by -90 degrees the text runs upward, so it starts at its lower end: for top
            // 10, bottom 110 and length 40 that is y 80, and it ends at 40.
            painter.translate(x - 3, (top + bottom + length) / 2);
            painter.rotate(-90);
            painter.setPen(palette::kHeaderText);
            painter.drawText(0, 0, name);
            painter.restore();
        }
    }
}

bool LaneHeaderPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && geometry_ != nullptr && model_ != nullptr) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        for (const Bracket& bracket : brackets_) {
            const int left = 4 + bracket.column * kColumnWidth;
            const int top = geometry_->Box(bracket.firstLane).top - scrollY_;
            const int bottom = geometry_->Box(bracket.lastLane).bottom - scrollY_;
            if (at.x() >= left && at.x() < left + kColumnWidth && at.y() >= top && at.y() <= bottom) {
                const tvxhost::GroupRow& group = model_->Groups()[size_t(bracket.group)];
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                                   QStringLiteral("%1 (staves %2 to %3)")
                                       .arg(group.name.empty() ? QStringLiteral("Group")
                                                               : QString::fromStdString(group.name))
                                       .arg(bracket.firstLane + 1)
                                       .arg(bracket.lastLane + 1),
                                   this);
                return true;
            }
        }
        // Away from the brackets an old tip is taken down.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool LaneHeaderPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* header = qobject_cast<LaneHeader*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (header != nullptr && mouse->button() == Qt::LeftButton) {
            emit LaneClicked(header->Lane(), mouse->modifiers());
            // Returning true keeps the press from the header; other buttons and events go on as
            // usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace workbench

#include "apps/workbench/changepanel.h"

#include "apps/workbench/viewpalette.h"
#include "hostapp/changetable.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace workbench {

namespace {

// The rows whose cells size the columns.
constexpr int kSizedRows = 48;

} // namespace

/// The ChangeTable's cells for a view: a row is spelled when it is shown.
class ChangeTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// A table of these changes, or none.
    void Reset(const tvxhost::Document* document, const tvxhost::FileUnits* units,
               const std::vector<tvxhost::NoteChange>* changes, tvxhostapp::TableUnits tableUnits) {
        beginResetModel();
        table_.reset();
        for (CachedRow& cached : cache_) {
            cached.row = -1;
        }
        if (document != nullptr && units != nullptr && changes != nullptr) {
            table_.emplace(*document, *units, *changes, tableUnits);
        }
        endResetModel();
    }
    const std::optional<tvxhostapp::ChangeTable>& Table() const { return table_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !table_ ? 0 : int(table_->RowCount());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() || !table_ ? 0 : int(table_->ColumnCount());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (!table_ || role != Qt::DisplayRole) {
            return QVariant();
        }
        if (orientation == Qt::Vertical) {
            return section + 1;
        }
        const std::string_view header = table_->Header(size_t(section));
        return QString::fromUtf8(header.data(), qsizetype(header.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!table_ || !index.isValid()) {
            return QVariant();
        }
        const bool changed = table_->Changed(size_t(index.row()), size_t(index.column()));
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(RowCells(index.row())[size_t(index.column())]);
        case Qt::FontRole:
            if (changed) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return QVariant();
        case Qt::BackgroundRole:
            return changed ? QVariant(palette::kChanged.lighter(170)) : QVariant();
        default:
            return QVariant();
        }
    }

private:
    // The cells of the rows asked for last: a view asks a column at a time when it sizes its
    // columns, a row at a time when it paints, and each row spells its note's values.
    static constexpr int kCachedRows = 64;
    struct CachedRow {
        int row = -1;
        std::vector<std::string> cells;
    };
    const std::vector<std::string>& RowCells(int row) const {
        CachedRow& cached = cache_[size_t(row % kCachedRows)];
        if (cached.row != row) {
            table_->Cells(size_t(row), &cached.cells);
            cached.row = row;
        }
        return cached.cells;
    }

    std::optional<tvxhostapp::ChangeTable> table_;
    mutable std::array<CachedRow, kCachedRows> cache_;
};

ChangePanel::ChangePanel(QWidget* parent)
    : QWidget(parent), headline_(new QLabel(this)), units_(new QComboBox(this)), legend_(new QLabel(this)),
      table_(new QTableView(this)), lines_(new QLabel(this)), model_(new ChangeTableModel(this)) {
    headline_->setObjectName(QStringLiteral("changeHeadline"));
    headline_->setWordWrap(true);
    headline_->setTextFormat(Qt::PlainText);
    QFont bold = headline_->font();
    bold.setBold(true);
    headline_->setFont(bold);
    units_->addItem(tr("File's units"));
    units_->addItem(tr("Host's units"));
    units_->setToolTip(tr("The file's measure numbers, beats, dynamics, attack and release, or the host's "
                          "ordinals, positions and values (mirrex --units)"));
    legend_->setObjectName(QStringLiteral("changeLegend"));
    legend_->setWordWrap(true);
    legend_->setForegroundRole(QPalette::PlaceholderText);
    legend_->setTextFormat(Qt::PlainText);
    lines_->setObjectName(QStringLiteral("changeLines"));
    lines_->setWordWrap(true);
    lines_->setTextFormat(Qt::PlainText);
    lines_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    table_->setObjectName(QStringLiteral("changeTable"));
    table_->setModel(model_);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(false);
    // Columns sized to their first rows' cells: a large score's edit changes thousands of notes,
    // each spelled when asked for.
    table_->horizontalHeader()->setResizeContentsPrecision(kSizedRows);
    table_->setFocusPolicy(Qt::NoFocus); // Space stays Play's

    auto* top = new QHBoxLayout;
    top->addWidget(headline_, 1);
    top->addWidget(units_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(legend_);
    layout->addWidget(table_, 1);
    layout->addWidget(lines_);
    layout->addStretch(); // takes the room of a table not shown
    connect(units_, &QComboBox::currentIndexChanged, this, [this] { ShowTable(); });
    Clear();
}

ChangePanel::~ChangePanel() = default;

void ChangePanel::Show(const EditReport& report, std::shared_ptr<const ScoreModel> model,
                       const tvxhost::Document* document) {
    report_ = report;
    score_ = std::move(model);
    document_ = document;
    headline_->setText(report_.headline.isEmpty() ? tr("No edit yet") : report_.headline);
    lines_->setText(report_.lines.join(QLatin1Char('\n')));
    lines_->setVisible(!report_.lines.isEmpty());
    ShowTable();
}

void ChangePanel::Clear() {
    Show(EditReport{}, nullptr, nullptr);
    headline_->setText(tr("No score open"));
}

void ChangePanel::ShowTable() {
    const bool any = score_ != nullptr && document_ != nullptr && report_.ChangeCount() > 0;
    const tvxhostapp::TableUnits units =
        units_->currentIndex() == 1 ? tvxhostapp::TableUnits::Host : tvxhostapp::TableUnits::File;
    model_->Reset(any ? document_ : nullptr, any ? &score_->FileUnits() : nullptr,
                  any ? report_.changes.get() : nullptr, units);
    if (model_->Table()) {
        const std::string_view legend = model_->Table()->Legend();
        legend_->setText(QString::fromUtf8(legend.data(), qsizetype(legend.size())));
        table_->resizeColumnsToContents();
    }
    legend_->setVisible(any);
    table_->setVisible(any);
}

QString ChangePanel::Headline() const {
    return headline_->text();
}

QString ChangePanel::Lines() const {
    return lines_->text();
}

QString ChangePanel::TableText() const {
    return model_->Table() ? QString::fromStdString(model_->Table()->Text()) : QString();
}

} // namespace workbench

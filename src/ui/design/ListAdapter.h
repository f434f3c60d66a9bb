#pragma once
// The rows a list shows, as an item model over a copy of a model's list: setRows() replaces
// the copy between beginResetModel() and endResetModel(), so a view never reads rows the
// model has already dropped; refresh() repaints them when only a state they show changed.
// The screen gives what a row answers for each role. Main thread only.

#include <QAbstractListModel>

#include <functional>
#include <utility>
#include <vector>

namespace kelvra {

template <class Row>
class ListAdapter : public QAbstractListModel {
public:
    // What `row` answers for `role` (Qt::DisplayRole its text, Qt::ToolTipRole, ...).
    using Data = std::function<QVariant(const Row& row, int role)>;

    explicit ListAdapter(Data data, QObject* parent = nullptr) : QAbstractListModel(parent), data_(std::move(data)) {}

    // Rows read by `read` now, and again after each of the `changed` signals of `source`.
    template <class Source, class Read, class... Signals>
    void follow(Source* source, Read read, Signals... changed)
    {
        (connect(source, changed, this, [this, read] { setRows(read()); }), ...);
        setRows(read());
    }
    // Repaints every row after each of the `changed` signals of `source`.
    template <class Source, class... Signals>
    void repaintOn(Source* source, Signals... changed)
    {
        (connect(source, changed, this, [this] { refresh(); }), ...);
    }

    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    void refresh()
    {
        if (!rows_.empty())
            Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1));
    }

    const std::vector<Row>& rows() const { return rows_; }
    const Row& row(int row) const { return rows_[size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size()))
            return {};
        return data_(rows_[size_t(index.row())], role);
    }

private:
    Data data_;
    std::vector<Row> rows_;
};

} // namespace kelvra

#pragma once

// The rows of the hit list: row r is hit r + 1 of the current file, which
// the results window owns. Filling the list is one model reset, whatever
// the number of hits.

#include <QAbstractTableModel>

#include <string>

namespace quorliner {

class FoundFile;

class HitListModel final : public QAbstractTableModel {
public:
    static constexpr int kColumnCount = 3;

    explicit HitListModel(bool dosText, QObject* parent = nullptr) : QAbstractTableModel(parent), m_dosText(dosText) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // None clears the list.
    void setFile(const FoundFile* file);
    const FoundFile* file() const { return m_file; }

    void setDosText(bool dosText) { m_dosText = dosText; }
    bool dosText() const { return m_dosText; }

    // Line number and column in the whole line + 1 as plain numbers; column 2 is the
    // line text as shown (DOS text converted, tabs as blanks).
    QString cellText(int row, int column) const;

private:
    const FoundFile* m_file = nullptr;
    bool m_dosText;
};

} // namespace quorliner

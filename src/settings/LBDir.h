#pragma once

// The directory list of the picker: the chain of opened directories, then
// the current directory's subdirectories, each drawn with its picture and
// indented by its level. The rows borrow the nodes of the picker's tree.

#include "settings/DirNode.h"

#include <QListView>

#include <memory>
#include <vector>

namespace quorliner {

class DirPictures;
class DirListModel;

class CLBDir final : public QListView {
public:
    explicit CLBDir(QWidget* parent = nullptr);
    ~CLBDir() override;

    // Not owned; must outlive the list.
    void setPictures(const DirPictures* pictures);

    // Shows `rows` (already in list order); nothing is selected afterwards.
    void setRows(std::vector<DirNode*> rows);
    void clearRows() { setRows({}); }

    int rowCount() const;
    DirNode* nodeAt(int row) const;
    // Null when nothing is selected.
    DirNode* selectedNode() const;
    void selectRow(int row);

private:
    DirListModel* m_model;
};

} // namespace quorliner

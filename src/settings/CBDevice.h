#pragma once

// The drive combo of the directory picker: each drive's root with the
// picture of its type, in the list and on the closed box's face.

#include "platform/Drives.h"
#include "settings/DirNode.h"

#include <QComboBox>

#include <string>
#include <vector>

namespace quorliner {

class DirPictures;

class CCBDevice final : public QComboBox {
public:
    explicit CCBDevice(QWidget* parent = nullptr);

    // Not owned; must outlive the box.
    void setPictures(const DirPictures* pictures);

    // One item per root that exists as a directory and whose type is known.
    void fillDrives(const std::vector<platform::DriveRoot>& roots);

    DirPicture pictureAt(int index) const;

    // The item of the longest root that holds `directory`; -1 when none does.
    int driveIndexOf(const std::string& directory) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    const DirPictures* m_pictures = nullptr;
};

} // namespace quorliner

#pragma once

// A push button that shows a 16 x 16 icon and draws its own 3D edge: raised
// normally, sunken while it is held down or while its pressed source says
// so (the maximize button and the window buttons show a state that way).

#include <QAbstractButton>
#include <QIcon>

#include <functional>

namespace quorliner {

class CIconButton : public QAbstractButton {
public:
    static constexpr int kIconSize = 16;

    explicit CIconButton(QWidget* parent = nullptr);

    // The disabled icon may be null: a disabled button then keeps its
    // normal icon.
    void setIcons(const QIcon& normal, const QIcon& disabled = QIcon());
    // Read at every paint; an empty source means "only while held down".
    void setPressedSource(std::function<bool()> source) { m_pressedSource = std::move(source); }

    bool showsPressed() const;
    QSize sizeHint() const override { return {23, 24}; }

    // An SVG file as an icon; a null icon when the file is missing, so a
    // missing picture leaves the button blank instead of failing.
    static QIcon loadIcon(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_normal;
    QIcon m_disabled;
    std::function<bool()> m_pressedSource;
};

} // namespace quorliner

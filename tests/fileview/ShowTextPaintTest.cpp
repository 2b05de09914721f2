// What the view paints: token colours, the selection and the hits over
// the right characters, read back from the painted pixels.

#include "ShowTextTestSupport.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <optional>

namespace quorliner::testing {
namespace {

class ShowTextPaintTest : public ShowTextFixture {
protected:
    QImage paintedImage() const
    {
        processEvents();
        return m_view->viewport()->grab().toImage();
    }

    QColor backgroundOf(int role) const
    {
        const RgbColor rgb = m_config->roleBrush(role);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    QColor foregroundOf(int role) const
    {
        const RgbColor rgb = m_config->roleColor(role, RoleForeground);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }

    // The colour of the top pixel row of character `character` (counted
    // in characters as shown) of visible line `line`; glyphs leave that
    // row to the background.
    QColor cellColor(const QImage& image, const QString& shown, int character, int line) const
    {
        const QFontMetricsF metrics(makeFont(m_config->fileViewFont()));
        const qreal left = metrics.horizontalAdvance(shown.left(character));
        const qreal right = metrics.horizontalAdvance(shown.left(character + 1));
        return image.pixelColor(static_cast<int>((left + right) / 2), line * m_view->lineHeight());
    }

    // What the view shows at a moment.
    struct Showing {
        QImage image;
        int topLine = 0;
        int rangeMaximum = 0;
        int caretLine = 0;
        int caretColumn = 0;
        bool indexed = false;
    };

    Showing showing(const FoundFile& file)
    {
        // What the posted size message would do next.
        m_view->onSize(m_view->viewport()->width(), m_view->viewport()->height());
        return {m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), m_view->topLine(), m_view->verticalScrollBar()->maximum(),
                m_view->caretLine(), m_view->caretColumn(), !file.lineIndex().empty()};
    }

    // Loads the file and returns what the view showed when its text had
    // arrived and its index had not: at the progress of the step after the
    // first, whose work is still to be taken.
    Showing loadTakingTheFirstScreen(FoundFile& file)
    {
        std::optional<Showing> early;
        m_onPanes = [&] {
            if (!early && m_view->textLoaded() && m_view->isLoading())
                early = showing(file);
        };
        load(file);
        m_onPanes = {};
        EXPECT_TRUE(early.has_value());
        return early.value_or(Showing{});
    }

    // How many pixels of visible line `line` have this colour.
    int pixelsOf(const QImage& image, const QColor& color, int line) const
    {
        int count = 0;
        for (int y = line * m_view->lineHeight(); y < (line + 1) * m_view->lineHeight(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == color ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ShowTextPaintTest, HitsLandOnTheRightCharactersOfAUtf8Line)
{
    // Bytes: "Gr" ö ß "e xyz abc xyz": the hits are bytes 8-10 and 16-18,
    // characters 6-8 and 14-16.
    const std::string line = "Gr\xc3\xb6\xc3\x9f" "e xyz abc xyz";
    FoundFile& file = addFile("umlaut.txt", line + "\nnext line\n", {{1, 8, 11}, {1, 16, 19}});
    load(file);
    const QString shown = QString::fromUtf8(line.c_str());
    const QImage image = paintedImage();

    EXPECT_EQ(cellColor(image, shown, 5, 0), backgroundOf(RoleViewText));
    for (int character = 6; character <= 8; ++character)
        EXPECT_EQ(cellColor(image, shown, character, 0), backgroundOf(RoleViewCurrentHit)) << character;
    EXPECT_EQ(cellColor(image, shown, 9, 0), backgroundOf(RoleViewText));
    for (int character = 14; character <= 16; ++character)
        EXPECT_EQ(cellColor(image, shown, character, 0), backgroundOf(RoleViewSearchHit)) << character;
}

// At DejaVu Sans Mono 14 pt the underscore lies below the descent: the
// line must be high enough for it, or the next line's background, as wide
// as this one, paints over it.
TEST_F(ShowTextPaintTest, AnUnderscoreShowsAboveALineOfTheSameWidth)
{
    m_config->setFileViewFont({.faceName = "DejaVu Sans Mono", .height = -19, .weight = 400});
    m_view->applyFont();
    load(addFile("under.txt", "a_b\n   \n"));
    const QImage image = paintedImage();
    const QFontMetricsF metrics(makeFont(m_config->fileViewFont()));
    int ink = 0;
    for (int y = static_cast<int>(std::ceil(metrics.ascent())) + 1; y < image.height(); ++y) {
        for (int x = static_cast<int>(metrics.horizontalAdvance(QLatin1Char('a')));
             x < static_cast<int>(metrics.horizontalAdvance(QStringLiteral("a_"))); ++x)
            ink += image.pixelColor(x, y) != backgroundOf(RoleViewText) ? 1 : 0;
    }
    EXPECT_GT(ink, 0);
}

TEST_F(ShowTextPaintTest, ScrolledSidewaysHitsAndTextStayAligned)
{
    const std::string line = std::string(120, 'a') + " target " + std::string(120, 'b');
    FoundFile& file = addFile("side.txt", line + "\n", {{1, 121, 127}});
    load(file);
    m_view->grab();
    processEvents();
    const int offset = 700;
    m_view->hScroll(CShowText::ThumbTrack, offset);
    ASSERT_EQ(m_view->horizontalOffset(), offset);
    const QImage image = paintedImage();
    const QFontMetricsF metrics(makeFont(m_config->fileViewFont()));
    const QString shown = QString::fromStdString(line);
    for (const int character : {120, 121, 126, 127}) {
        const qreal left = metrics.horizontalAdvance(shown.left(character)) - offset;
        const qreal right = metrics.horizontalAdvance(shown.left(character + 1)) - offset;
        ASSERT_GT(left, 0);
        ASSERT_LT(right, image.width());
        const bool inHit = character >= 121 && character < 127;
        EXPECT_EQ(image.pixelColor(static_cast<int>((left + right) / 2), 0),
                  inHit ? backgroundOf(RoleViewCurrentHit) : backgroundOf(RoleViewText))
            << character;
    }

    // Showing a hit again puts it in sight, whatever the offset was: a hit
    // past the right edge starts a quarter into the view, and the caret
    // stands on it.
    const int hitLeft = static_cast<int>(std::lround(metrics.horizontalAdvance(shown.left(121))));
    ASSERT_GT(hitLeft, m_view->viewport()->width());
    for (const int before : {0, offset}) {
        m_view->hScroll(CShowText::ThumbTrack, before);
        m_view->showHit(&file, 1);
        processEvents();
        EXPECT_EQ(m_view->horizontalOffset(), hitLeft - m_view->viewport()->width() / 4) << before;
        EXPECT_EQ(m_view->caretPixel().x(), hitLeft - m_view->horizontalOffset()) << before;
    }
}

TEST_F(ShowTextPaintTest, SelectionInRole14AndHitsOnTop)
{
    const std::string line = "plain text with hit here";
    FoundFile& file = addFile("sel.txt", line + "\nsecond\n", {{1, 16, 19}});
    load(file);
    m_view->OnMarkAll();
    const QImage image = paintedImage();
    const QString shown = QString::fromStdString(line);
    EXPECT_EQ(cellColor(image, shown, 2, 0), backgroundOf(RoleViewMarkings));
    EXPECT_EQ(cellColor(image, shown, 17, 0), backgroundOf(RoleViewCurrentHit));
    EXPECT_EQ(cellColor(image, QStringLiteral("second"), 3, 1), backgroundOf(RoleViewMarkings));
}

TEST_F(ShowTextPaintTest, TabsAreOneBlankAndOemBytesShowAsAnsi)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool showAscii;
        int hitFrom, hitTo;
        QString shown;
    };
    const Case cases[] = {
        {"tab.txt", "\tx = 1\n", false, 1, 2, QStringLiteral(" x = 1")},
        {"dos.txt", "K\x84se \x94l\r\n", true, 5, 6, QString::fromUtf8("Käse öl")},
    };
    for (const Case& c : cases) {
        m_config->setShowASCII(c.showAscii ? 1 : 0);
        FoundFile& file = addFile(c.name, c.bytes, {{1, c.hitFrom, c.hitTo}});
        load(file);
        const QImage image = paintedImage();
        EXPECT_EQ(cellColor(image, c.shown, c.hitFrom, 0), backgroundOf(RoleViewCurrentHit)) << c.name;
        EXPECT_EQ(cellColor(image, c.shown, c.hitFrom - 1, 0), backgroundOf(RoleViewText)) << c.name;
        EXPECT_EQ(cellColor(image, c.shown, c.hitTo, 0), backgroundOf(RoleViewText)) << c.name;
    }
}

TEST_F(ShowTextPaintTest, ABlockCommentIsColouredOnEveryLineAlsoScrolledAway)
{
    std::string text = "/* opened here\n";
    for (int line = 0; line < 40; ++line)
        text += "   still comment " + std::to_string(line) + "\n";
    text += "*/\nint x;\n";
    for (int line = 0; line < 40; ++line)
        text += "int y" + std::to_string(line) + ";\n";
    FoundFile& file = addFile("block.c", text, {{30, 3, 8}});
    load(file);
    ASSERT_EQ(m_view->topLine(), 19);
    const QImage image = paintedImage();
    // Line 20 (row 1): comment text only, no plain-text colour.
    EXPECT_GT(pixelsOf(image, foregroundOf(RoleViewComments), 1), 0);
    EXPECT_EQ(pixelsOf(image, foregroundOf(RoleViewText), 1), 0);
}

std::string numberedCode(int lines, const std::string& head = "", const std::string& tail = "")
{
    std::string text = head;
    for (int line = 1; line <= lines; ++line)
        text += "line " + std::to_string(line) + " value = count * " + std::to_string(line) + ";\n";
    return text + tail;
}

TEST_F(ShowTextPaintTest, AHitFarIntoAFileShowsAtOnceAsItDoesOnceTheIndexIsComplete)
{
    const std::string text = numberedCode(30000);
    const std::string hitLine = "line 25000 value = count * 25000;";
    for (const bool counted : {true, false}) {
        FoundFile& file =
            addFile(counted ? "counted.c" : "uncounted.c", text, {{25000, 11, 16}, {25001, 0, 4}}, counted);
        const Showing early = loadTakingTheFirstScreen(file);
        const Showing late = showing(file);
        SCOPED_TRACE(counted ? "line count known" : "line count unknown");
        EXPECT_FALSE(early.indexed);
        ASSERT_TRUE(late.indexed);
        EXPECT_EQ(early.topLine, 25000 - 1 - 10);
        EXPECT_EQ(late.topLine, early.topLine) << "the view never jumps";
        EXPECT_EQ(late.caretLine, early.caretLine);
        EXPECT_EQ(late.caretColumn, 11);
        // The vertical bar takes its room only when the posted size message
        // has laid the view out: the text to its left is compared.
        const QRect common = early.image.rect().intersected(late.image.rect());
        EXPECT_EQ(early.image.copy(common), late.image.copy(common)) << "the same lines, hits and colours";
        if (counted)
            EXPECT_EQ(early.rangeMaximum, late.rangeMaximum);
        else
            EXPECT_LE(early.rangeMaximum, late.rangeMaximum);
        EXPECT_EQ(late.rangeMaximum, 30000 - 20 + 1);
        // The current hit on its characters, the other hit below it.
        const QString shown = QString::fromStdString(hitLine);
        EXPECT_EQ(cellColor(early.image, shown, 12, 10), backgroundOf(RoleViewCurrentHit));
        EXPECT_EQ(cellColor(early.image, shown, 2, 11), backgroundOf(RoleViewSearchHit));
        EXPECT_NE(cellColor(early.image, shown, 2, 10), backgroundOf(RoleViewSearchHit));
    }
}

TEST_F(ShowTextPaintTest, ABlockCommentOpenedAboveTheFirstScreenIsColouredOnceThePassReachesIt)
{
    const std::string text = numberedCode(30000, "/* opened at the top\n", "*/\nint x;\n");
    FoundFile& file = addFile("opened.c", text, {{25001, 0, 4}});
    const Showing early = loadTakingTheFirstScreen(file);
    const Showing late = showing(file);
    ASSERT_EQ(early.topLine, late.topLine);
    // Row 5 is five lines above the hit.
    EXPECT_EQ(pixelsOf(early.image, foregroundOf(RoleViewComments), 5), 0) << "the pass had not come this far";
    EXPECT_GT(pixelsOf(late.image, foregroundOf(RoleViewComments), 5), 0);
    EXPECT_EQ(pixelsOf(late.image, foregroundOf(RoleViewText), 5), 0);
    EXPECT_EQ(file.commentRanges(), (std::vector<CommentRange>{{0, static_cast<std::int64_t>(text.find("*/")) + 1}}));
}

// Highlighting switched on for a text loaded without it: the pass walks the
// shown text on a thread of its own while the view stays where it is, and
// the comments show once it has found them.
TEST_F(ShowTextPaintTest, CommentsOfATextLoadedWithoutHighlightingAreFoundInTheBackground)
{
    m_config->setUseHilighting(0);
    const std::string text = numberedCode(30000, "/* opened at the top\n", "*/\nint x;\n");
    FoundFile& file = addFile("late.c", text, {{25001, 0, 4}});
    load(file);
    ASSERT_FALSE(file.commentScanDone());
    m_config->setUseHilighting(1);
    const Showing before = showing(file);
    const int finished = m_log.finished;

    m_view->findComments(file);
    // Nothing is known on return: the window thread did not walk the text.
    EXPECT_TRUE(m_view->isLoading());
    EXPECT_FALSE(file.commentScanDone());
    EXPECT_TRUE(m_view->textLoaded());
    ASSERT_TRUE(waitUntil([this] { return !m_view->isLoading(); }));
    processEvents();
    EXPECT_EQ(m_log.finished, finished + 1);
    ASSERT_TRUE(file.commentScanDone());
    EXPECT_EQ(file.commentRanges(), (std::vector<CommentRange>{{0, static_cast<std::int64_t>(text.find("*/")) + 1}}));

    const Showing after = showing(file);
    EXPECT_EQ(after.topLine, before.topLine);
    EXPECT_EQ(after.caretLine, before.caretLine);
    EXPECT_EQ(after.caretColumn, before.caretColumn);
    EXPECT_EQ(pixelsOf(before.image, foregroundOf(RoleViewComments), 5), 0);
    EXPECT_GT(pixelsOf(after.image, foregroundOf(RoleViewComments), 5), 0);
    EXPECT_EQ(pixelsOf(after.image, foregroundOf(RoleViewText), 5), 0);

    // Known comments are not looked for again.
    m_view->findComments(file);
    EXPECT_FALSE(m_view->isLoading());
}

TEST_F(ShowTextPaintTest, AHitNearTheEndOfAVeryLongLineIsShownOnItsCharacters)
{
    // 5 MB in one line, a two-byte letter before the hit: byte and
    // character columns differ by one there. The hit lies some 40 million
    // pixels to the right.
    std::string line;
    while (line.size() < 5000000)
        line += "int value = count * 12; ";
    line += "\xC3\xA4 needle tail";
    const int hitColumn = static_cast<int>(line.find("needle"));
    FoundFile& file = addFile("one-line.c", line + "\n", {{1, hitColumn, hitColumn + 6}});
    load(file);
    ASSERT_EQ(m_view->caretColumn(), hitColumn);
    const QFontMetricsF metrics(makeFont(m_config->fileViewFont()));
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('a'));
    ASSERT_EQ(advance, metrics.horizontalAdvance(QLatin1Char(' '))) << "the view font is of fixed pitch";
    const qreal hitX = (hitColumn - 1) * advance;

    // The caret stands before the hit, which the view has scrolled to; the
    // paint measured the whole line for the horizontal range.
    EXPECT_EQ(m_view->caretPixel().x() + m_view->horizontalOffset(), static_cast<int>(std::lround(hitX)));
    EXPECT_GT(m_view->horizontalOffset(), 0);
    m_view->grab();
    processEvents();
    EXPECT_GE(m_view->horizontalRange(), static_cast<int>(hitX));
    const int offset = static_cast<int>(hitX) - 100;
    m_view->hScroll(CShowText::ThumbTrack, offset);
    ASSERT_EQ(m_view->horizontalOffset(), offset);
    const QImage image = paintedImage();
    const auto pixelAt = [&](int character) {
        return image.pixelColor(static_cast<int>((character + 0.5) * advance) - offset, 0);
    };
    for (int character = hitColumn - 3; character < hitColumn + 8; ++character) {
        const bool inHit = character >= hitColumn - 1 && character < hitColumn + 5;
        EXPECT_EQ(pixelAt(character), inHit ? backgroundOf(RoleViewCurrentHit) : backgroundOf(RoleViewText))
            << "character " << character;
    }
    // The hit's letters are drawn in its cells.
    int letterPixels = 0;
    for (int x = static_cast<int>(hitX) - offset; x < static_cast<int>(hitX + 6 * advance) - offset; ++x) {
        for (int y = 0; y < m_view->lineHeight(); ++y)
            letterPixels += image.pixelColor(x, y) == foregroundOf(RoleViewCurrentHit) ? 1 : 0;
    }
    EXPECT_GT(letterPixels, 0);
    // A click on the hit's third letter puts the caret there.
    const QPoint third(static_cast<int>(hitX + 2.5 * advance) - offset, m_view->lineHeight() / 2);
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(m_view->caretColumn(), hitColumn + 2);
    // Left steps over the two-byte letter as one character.
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    EXPECT_EQ(m_view->caretColumn(), hitColumn - 3);
}

TEST_F(ShowTextPaintTest, FocusedViewUsesTheCurrentBackgroundExceptForOwnBackgrounds)
{
    m_config->setUseFocus(1);
    m_config->setRoleSlot(RoleViewCurrentBackground, RoleBackground, 11);  // yellow
    m_config->setRoleSlot(RoleViewKeywords, RoleBackground, 10);           // lime
    m_config->recomputeDerived();
    FoundFile& file = addFile("focus.c", "int value;\n", {{1, 4, 9}});
    load(file);
    m_view->activateWindow();
    m_view->setFocus();
    ASSERT_TRUE(waitUntil([this] { return m_view->hasFocus(); }));
    const QImage image = paintedImage();
    const QString shown = QStringLiteral("int value;");
    EXPECT_EQ(cellColor(image, shown, 1, 0), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(image.width() - 5, 3 * m_view->lineHeight()), QColor(255, 255, 0));
    // The caret: two pixels at the hit's start, one line high.
    const QPoint caret = m_view->caretPixel();
    EXPECT_EQ(image.pixelColor(caret.x(), caret.y() + m_view->lineHeight() / 2), foregroundOf(RoleViewText));
}

} // namespace
} // namespace quorliner::testing

#pragma once

// Qt fonts from the stored font descriptions, and back.

#include "config/ConfigTypes.h"

#include <QFont>

namespace quorliner {

// Family = face name (the desktop substitutes a missing face); a negative
// height is the character height in pixels, a positive one the cell height
// (the largest pixel size whose line fits it), 0 the default size; weight 0
// is normal, other weights as they are; italic, underline and strike-out as
// stored; pitch and family give the fixed pitch and the style hint used for
// substitution.
QFont makeFont(const FontDescription& description);

// Gives the faces that stored settings and templates name on the other
// platform ("Courier New", "Helv", "MS Sans Serif") their usual stand-ins
// here, so a fixed-pitch face stays fixed-pitch. Idempotent; `makeFont` and
// the dialog templates call it.
void installFontSubstitutions();

// The description of a font (the font dialog's choice). Fields a Qt font
// does not carry (width, escapement, orientation, character set and the
// precision and quality bytes) are taken from `previous`, so that choosing
// a font loses nothing the settings file held.
FontDescription describeFont(const QFont& font, const FontDescription& previous = {});

} // namespace quorliner

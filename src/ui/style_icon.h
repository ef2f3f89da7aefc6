#pragma once

#include <QIcon>
#include <QStyle>

namespace zelvox::ui {

// The style's standard icon `which`, with its image files read only at the sizes that are
// drawn. The style's own icon decodes every size it has as soon as it is made (a 128-pixel
// image for a 24-pixel toolbar button); this one gives the same pixmaps at every size, mode
// and pixel ratio; an icon the style reads from a single file is made when first drawn.
// Where the style is not Fusion, a desktop icon theme takes part, or the
// style's image files are not where expected, it is the style's own icon.
QIcon styleIcon(const QStyle& style, QStyle::StandardPixmap which);

}  // namespace zelvox::ui

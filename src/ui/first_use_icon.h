#pragma once

#include <QIcon>

#include <functional>

namespace zelvox::ui {

// An icon that hands every request to the icon `make()` returns, made on the first request
// that needs its pictures (a pixmap, a paint, its sizes). `isNull`, when given, answers
// QIcon::isNull() without making it; without it, that question makes the icon too.
QIcon firstUseIcon(std::function<QIcon()> make, std::function<bool()> isNull = {});

}  // namespace zelvox::ui

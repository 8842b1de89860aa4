// The core headers and those of Qt Gui that drawing code reads.
#pragma once

#include "Core.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

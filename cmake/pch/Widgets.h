// The gui headers and the Qt Widgets classes the controls derive from.
#pragma once

#include "Gui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>
#include <QWidget>

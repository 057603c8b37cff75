#pragma once

// qcustomplot.h includes the print support module's header for its printer, and that header the
// whole of QtCore, QtGui and QtWidgets: half the lines of every file that includes it, and seconds of
// every compile, precompiled or not. Its include guard keeps the module header out while the
// printer's own headers come in; a later include of the module header works as usual.
#ifndef QT_QTPRINTSUPPORT_MODULE_H
#define QT_QTPRINTSUPPORT_MODULE_H
#define THERMEX_LEAN_QCUSTOMPLOT
#endif
#include <QtPrintSupport/QPrintEngine>
#include <QtPrintSupport/QPrinter>
#include <qcustomplot.h>
#ifdef THERMEX_LEAN_QCUSTOMPLOT
#undef QT_QTPRINTSUPPORT_MODULE_H
#undef THERMEX_LEAN_QCUSTOMPLOT
#endif

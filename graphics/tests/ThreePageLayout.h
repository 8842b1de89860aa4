/*
 * Fills a TPrintReport with a fixed sample layout whose content comes from constants and code, so
 * that its printed pages can be compared with stored pictures. BuildThreePageLayout does the work
 * and creates its objects through ThreePageLayoutAdd, directly or by way of ThreePageLayoutText.
 * Objects with a page number from 0 up are fixed to that page; those with -1 belong to the flow.
 * The repeater's rows get their texts during output from two callbacks set on the report, which
 * match child objects by name. A change to a size, text or colour here changes the golden pages.
 */
#pragma once

// A print layout of three pages: on the first a title, a picture, a rectangle and a circle; a
// repeater of 60 findings flowing from the first page onto the second; on the third a closing text
// and a framed rectangle. The PDF output's golden pages, the gallery's page view and the CUPS-PDF
// check (tools/printcheck) show it.

#include "bitmap/Bitmap32.h"
#include "objects/GraficObjDraw.h"
#include "print/PrintReport.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace korvanta::test {

// Record numbers run from 0 to 59. The callback uses this both to end the repeater and to report
// the record count.
inline constexpr int ThreePageLayoutRecords = 60;

// A picture made in code, so that no font or decoder version changes it.
inline QImage ThreePageLayoutPicture() {
    // A QImage of this kind starts with undefined pixels; the gradient below covers the whole
    // area, so none of them remain.
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 600, 400);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(230, 240, 255));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPoint(430, 120), 70, 70);
    painter.setBrush(QColor(40, 120, 60));
    painter.drawPolygon(
        QPolygon({QPoint(0, 400), QPoint(180, 200), QPoint(330, 330), QPoint(600, 260), QPoint(600, 400)}));
    return image;
}

// Adds an object in the rectangle R, given as left, top, right and bottom. A PageNumber from 0 up
// fixes it to that page, counted from 0; a negative one leaves it in the flow, and the stored
// number is then 0 rather than -1. Callers go on to configure the returned object and do not
// delete it.
inline TGraficObj* ThreePageLayoutAdd(TPrintReport& Report, TGraficObjTyp Kind, const TRect& R,
                                      int PageNumber) {
    TGraficObj* obj = Report.GraficObjs()->AddObject(Kind, false);
    obj->Container()->SetRect(R);
    obj->SetPageFix(PageNumber >= 0);
    obj->SetPageNumber(std::max(PageNumber, 0));
    return obj;
}

inline TGraficObj* ThreePageLayoutText(TPrintReport& Report, const TRect& R, int PageNumber,
                                       const QStringList& Lines, int Size, bool Bold = false) {
    TGraficObj* text = ThreePageLayoutAdd(Report, TGraficObjTyp::goText, R, PageNumber);
    text->Text()->FontClass()->SetSize(Size);
    text->Text()->FontClass()->SetBold(Bold);
    text->Text()->SetLines(Lines);
    return text;
}

inline void BuildThreePageLayout(TPrintReport& Report) {
    InstallGraficObjDraw();
    Report.SetName(QStringLiteral("Befundbericht"));
    Report.PrintPages()->Add();

    ThreePageLayoutText(Report, {150, 150, 1950, 300}, 0, {QStringLiteral("Befundbericht")}, 60, true);
    ThreePageLayoutText(Report, {150, 320, 1950, 440}, 0,
                        {QStringLiteral("Patientin: Hanna Müller, geb. 04.11.1958"),
                         QStringLiteral("Untersuchung vom 12.03.2026")},
                        24);
    TGraficObj* picture = ThreePageLayoutAdd(Report, TGraficObjTyp::goBitmap, {150, 500, 750, 900}, 0);
    // The object's area is 600 x 400 units and the picture 600 x 400 pixels, so its proportions
    // fit without distortion.
    GraficObjPixels(picture->Bitmap())->SetImage(ThreePageLayoutPicture());
    TGraficObj* rectangle = ThreePageLayoutAdd(Report, TGraficObjTyp::goRectangle, {850, 500, 1350, 900}, 0);
    rectangle->Flaeche()->SetWantFill(true);
    rectangle->Flaeche()->SetColor(0xB0D8F0); // light orange (BGR)
    rectangle->Border()->SetWantDraw(true);
    rectangle->Border()->SetStaerke(8);
    // Colours are BGR here as well: 0x004080 is blue 00, green 40, red 80, a brown.
    rectangle->Border()->SetColor(0x004080);
    TGraficObj* circle = ThreePageLayoutAdd(Report, TGraficObjTyp::goCircle, {1450, 500, 1850, 900}, 0);
    circle->Flaeche()->SetWantFill(true);
    circle->Flaeche()->SetColor(0x60A060);
    circle->Border()->SetWantDraw(true);
    circle->Border()->SetStaerke(6);

    // The flow begins below the fixed objects of the first page.
    ThreePageLayoutAdd(Report, TGraficObjTyp::goSpaceLine, {0, 0, 10, 900}, -1);
    TGraficObj* repeater = ThreePageLayoutAdd(Report, TGraficObjTyp::goRepeater, {0, 0, 1900, 10}, -1);
    // Makes one column of the repeater. Its text starts empty because the value callback supplies
    // it for each record, finding the column by Name. The link goes by the repeater's GUID, so the
    // repeater has to exist first.
    const auto child = [&](const char* Name, int Left, int Width) {
        TGraficObj* obj = ThreePageLayoutText(Report, {Left, 0, Left + Width, 60}, -1, {}, 22);
        obj->Container()->SetName(Name);
        obj->Border()->SetWantDraw(true);
        obj->SetRepeaterID(repeater->Container()->GUID());
        return obj;
    };
    // The widths 400 + 1100 + 400 add up to the repeater's 1900. The names must match the ones
    // compared in OnGetRepeaterChildValue.
    child("Datum", 0, 400);
    child("Befund", 0, 1100);
    child("Wert", 0, 400);
    TGraficObj* space = ThreePageLayoutAdd(Report, TGraficObjTyp::goSpaceLine, {0, 0, 10, 0}, -1);
    space->SetRepeaterID(repeater->Container()->GUID());
    // Neither callback captures anything, so both may be called long after this function has
    // returned.
    Report.OnCanNextRepeaterContainer = [](TPrintReport*, TGraficObj*, int RecNo, int, bool& CanNextRecord,
                                           int& RecordCount) {
        // Record 59 is the last one allowed; 60 ends the repeater.
        CanNextRecord = RecNo < ThreePageLayoutRecords;
        RecordCount = ThreePageLayoutRecords;
    };
    Report.OnGetRepeaterChildValue = [](TPrintReport*, TGraficObj*, TGraficObj*, const QString& ChildName,
                                        int RecNo, int, QString& Value, QImage&) {
        // Values depend on the record number alone, so repeated output gives the same text. The
        // day is 1 + RecNo % 28 and starts again at 01 with record 28. In the last branch % binds
        // before +: record 13 gives 60 + 91 % 90 = 61 and the decimal 3, so "61,3 mg/dl".
        if (ChildName == QLatin1String("Datum"))
            Value = QStringLiteral("%1.03.2026").arg(1 + RecNo % 28, 2, 10, QLatin1Char('0'));
        else if (ChildName == QLatin1String("Befund"))
            Value = QStringLiteral("Laborwert Nr. %1").arg(RecNo + 1);
        else
            Value = QStringLiteral("%1,%2 mg/dl").arg(60 + RecNo * 7 % 90).arg(RecNo % 10);
    };

    // Page index 2 is the third page; the second holds no fixed object and is left to the flow.
    ThreePageLayoutText(Report, {150, 150, 1950, 400}, 2,
                        {QStringLiteral("Ende des Berichts"), QStringLiteral("Dr. med. A. Beispiel")}, 36);
    TGraficObj* box = ThreePageLayoutAdd(Report, TGraficObjTyp::goRectangle, {150, 500, 1950, 1500}, 2);
    box->Border()->SetWantDraw(true);
    box->Border()->SetStaerke(4);
    box->Border()->SetColor(0x800000);
}

} // namespace korvanta::test

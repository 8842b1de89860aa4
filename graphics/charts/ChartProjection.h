#pragma once

#include <QBrush>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

// How the chart's box appears on the screen. The box is the plot as the axes place values on its
// front face (X, Y in pixels) and Depth pixels deep (Z from 0 at the front to Depth at the back).
// Three views: flat (no depth), oblique (the back face moved by a fixed offset, the orthogonal 3D
// view) and turned (the box turned about its centre by rotation, elevation and tilt, seen in
// perspective, and scaled to fit its area).
class QPainter;

namespace korvanta::graphics {

class TChartProjection {
public:
    void SetFlat(const QRectF& Plot);
    // The back face lies Offset from the front.
    void SetOblique(const QRectF& Plot, double Depth, const QPointF& Offset);
    // Angles in degrees as the chart stores them: 360 minus Rotation turns the right side towards
    // the viewer (345 shows it, 15 the left side), 360 minus Elevation the top (345 looks from
    // above, 15 from below), Tilt turns the picture clockwise. Perspective 0 is a parallel view, 100
    // the strongest. The box's picture is fitted into Area, then scaled by Zoom percent and moved by
    // Offset.
    void SetTurned(const QRectF& Plot, double Depth, int Rotation, int Elevation, int Tilt, int Perspective,
                   int Zoom, const QRectF& Area, const QPointF& Offset);

    bool Turned() const { return FKind == Kind::Turned; }
    bool Flat() const { return FKind == Kind::Flat; }
    QRectF Plot() const { return FPlot; }
    double Depth() const { return FDepth; }

    // The screen point of a point of the box.
    QPointF Map(double X, double Y, double Z) const;
    QPointF Map(const QPointF& Point, double Z) const { return Map(Point.x(), Point.y(), Z); }
    // A rectangle of the plane Z: its corners top left, top right, bottom right, bottom left.
    QPolygonF Map(const QRectF& Rect, double Z) const;
    // The plane Z as a painter transform, for what is drawn flat on it; false where the plane is
    // seen edge-on.
    bool PlaneTransform(double Z, QTransform& Transform) const;
    // The point of the front face under a screen point (the inverse of Map at Z 0).
    QPointF Unmap(const QPointF& Screen) const;
    // The screen rectangle the whole box covers.
    QRectF Bounds() const;
    // How far a point of the box lies from the viewer, along the view; only comparisons count.
    double Distance(double X, double Y, double Z) const;
    // Which side the viewer sees along X and Y: +1 the right side (and the bottom), -1 the left
    // side (and the top), judged at the box's centre.
    int SideX() const;
    int SideY() const;

private:
    enum class Kind { Flat, Oblique, Turned };
    // The turned box's point before fitting: rotated, tilted, in perspective; Z3 its view depth.
    QPointF turn(double X, double Y, double Z, double* Z3 = nullptr) const;
    // The rectangle around the box's eight corners: on the screen, or turned before the fit.
    QRectF cornersBounds(bool Fitted = false) const;

    Kind FKind = Kind::Flat;
    QRectF FPlot;
    double FDepth = 0;
    // Oblique: the back face's offset.
    QPointF FOffset;
    // Turned: sines and cosines of the turns, the eye's distance (0: parallel), the fit.
    double FCosA = 1, FSinA = 0, FCosE = 1, FSinE = 0, FCosT = 1, FSinT = 0;
    double FEye = 0;
    double FScale = 1;
    QPointF FFitFrom;
    QPointF FFitTo;
};

// Faces of the box drawn with the painter's pen and brush (DrawChartFace) or filled (FillChartFace):
// an upright rectangle as a rectangle, any other quadrilateral as a polygon.
bool ChartFaceIsRect(const QPolygonF& Face);
void DrawChartFace(QPainter& Painter, const QPolygonF& Face);
void FillChartFace(QPainter& Painter, const QPolygonF& Face, const QBrush& Brush);
// Whether the viewer sees a face whose corners, seen from outside the box, run clockwise on the
// screen (top left, top right, bottom right, bottom left for the front face).
bool ChartFaceSeen(const QPolygonF& Face);

} // namespace korvanta::graphics

/*
 * Builds, combines and inverts 2-D affine transforms, writing each result through a reference
 * parameter. RotationAbout chains Translation, Rotation and Multiply, while the simpler builders
 * start from the identity and then set the few fields they need.
 */
#include "Glimra.Matrix.h"

#include <cmath>

void TGlimraMatrix::Identity(TGlimraMatrix& m) { m = TGlimraMatrix{}; }

// r must not be the same object as m or n: r.a is written before m.a and n.a are read again for
// later fields.
void TGlimraMatrix::Multiply(const TGlimraMatrix& m, TGlimraMatrix& r, const TGlimraMatrix& n) {
    r.a = float(double(m.a) * n.a + double(m.c) * n.b);
    r.b = float(double(m.b) * n.a + double(m.d) * n.b);
    r.c = float(double(m.a) * n.c + double(m.c) * n.d);
    r.d = float(double(m.b) * n.c + double(m.d) * n.d);
    r.e = float(double(m.a) * n.e + double(m.c) * n.f + m.e);
    r.f = float(double(m.b) * n.e + double(m.d) * n.f + m.f);
}

void TGlimraMatrix::TransformPoint(const TGlimraMatrix& m, float x, float y, float& outX,
                                   float& outY) {
    outX = float(double(m.a) * x + double(m.c) * y + m.e);
    outY = float(double(m.b) * x + double(m.d) * y + m.f);
}

// r must be separate from m, whose fields are still read after r is partly written. A scale of 2
// with e = 6 has determinant 4 and inverts to a scale of 0.5 with e = (0 - 6 * 2) / 4 = -3.
bool TGlimraMatrix::Invert(const TGlimraMatrix& m, TGlimraMatrix& r) {
    float det = float(double(m.a) * m.d - double(m.c) * m.b);
    if (std::fabs(det) < 1e-9) // NaN passes on, as a NaN transform
        return false;
    r.a = float(m.d / double(det));
    r.b = float(-m.b / double(det));
    r.c = float(-m.c / double(det));
    r.d = float(m.a / double(det));
    r.e = float((double(m.f) * m.c - double(m.e) * m.d) / det);
    r.f = float((double(m.e) * m.b - double(m.f) * m.a) / det);
    return true;
}

void TGlimraMatrix::Translation(TGlimraMatrix& m, float tx, float ty) {
    m = TGlimraMatrix{};
    m.e = tx;
    m.f = ty;
}

void TGlimraMatrix::Scaling(TGlimraMatrix& m, float sx, float sy) {
    m = TGlimraMatrix{};
    m.a = sx;
    m.d = sy;
}

void TGlimraMatrix::Rotation(TGlimraMatrix& m, float degrees) {
    float radians = float(degrees * 0.017453292519943295);
    m = TGlimraMatrix{};
    m.a = float(std::cos(double(radians)));
    m.b = float(std::sin(double(radians)));
    m.c = -m.b;
    m.d = m.a;
}

void TGlimraMatrix::RotationAbout(TGlimraMatrix& m, float degrees, float cx, float cy) {
    TGlimraMatrix toCentre, rotation, fromCentre, partial;
    Translation(toCentre, cx, cy);
    Rotation(rotation, degrees);
    Translation(fromCentre, -cx, -cy);
    // The rightmost factor acts first: a point is moved by (-cx, -cy), turned about the origin,
    // then moved back.
    Multiply(toCentre, partial, rotation);
    Multiply(partial, m, fromCentre);
}

void TGlimraMatrix::Skew(TGlimraMatrix& m, float xDegrees, float yDegrees) {
    m = TGlimraMatrix{};
    m.c = float(std::tan(xDegrees * 3.141592653589793 / 180.0));
    m.b = float(std::tan(yDegrees * 3.141592653589793 / 180.0));
}

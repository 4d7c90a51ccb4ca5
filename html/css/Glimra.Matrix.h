#pragma once
// The 2-D affine transform of the engine: six Singles a, b, c, d, e, f mapping (x, y) to
// (a x + c y + e, b x + d y + f), the order of CSS/SVG matrix() and of the canvas.
// Products and sums run in double precision and are stored as Single.

struct TGlimraMatrix {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float e = 0;
    float f = 0;

    static void Identity(TGlimraMatrix& m);
    // r := m x n, the transform that applies n first and then m.
    static void Multiply(const TGlimraMatrix& m, TGlimraMatrix& r, const TGlimraMatrix& n);
    static void TransformPoint(const TGlimraMatrix& m, float x, float y, float& outX, float& outY);
    // False, leaving r untouched, when |determinant| (as a Single) is below 1e-9.
    static bool Invert(const TGlimraMatrix& m, TGlimraMatrix& r);
    static void Translation(TGlimraMatrix& m, float tx, float ty);
    static void Scaling(TGlimraMatrix& m, float sx, float sy);
    // Positive angles turn the x axis towards the y axis (clockwise on a y-down screen).
    static void Rotation(TGlimraMatrix& m, float degrees);
    static void RotationAbout(TGlimraMatrix& m, float degrees, float cx, float cy);
    static void Skew(TGlimraMatrix& m, float xDegrees, float yDegrees);
};

// The testmode benches' drawn frame: a 640 x 480 double-buffered freeglut window with a
// depth buffer, current once made, on llvmpipe's general path (see BenchGeneralPath).
#pragma once

#include <GL/freeglut.h>

#include "bench/BenchPbuffer.h"

inline void BenchGlutWindow(const char* title)
{
    BenchGeneralPath();
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow(title);
}

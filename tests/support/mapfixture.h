#pragma once

// Small map files written by the tests, in the game's format: a count, then
// per object eight corner values, eight image coordinates and the type.

#include "support/tempfolder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace worldtest {

struct Box {
    float left;
    float top;
    float right;
    float bottom;
    int type = 0;
};

// One object's 17 lines, corners top-left, bottom-left, bottom-right, top-right.
inline std::string ObjectLines(const Box& b, const std::string& lineEnd = "\n")
{
    std::ostringstream text;
    for (const float value : {b.left, b.top, b.left, b.bottom, b.right, b.bottom, b.right, b.top}) {
        text << value << lineEnd;
    }
    for (const float value : {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f}) {
        text << value << lineEnd;
    }
    text << b.type << lineEnd;
    return text.str();
}

// Any quadrilateral, corners in drawing order, for walls that are not axis-aligned.
struct Quad {
    float corners[8];
    int type = 0;
};

inline std::string QuadMapText(const std::vector<Quad>& quads)
{
    std::ostringstream text;
    text << quads.size() << "\n";
    for (const Quad& q : quads) {
        for (const float value : q.corners) {
            text << value << "\n";
        }
        for (const float value : {0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 1.0f, 0.0f, 0.5f}) {
            text << value << "\n";
        }
        text << q.type << "\n";
    }
    return text.str();
}

inline std::string MapText(const std::vector<Box>& boxes, const std::string& lineEnd = "\n")
{
    std::string text = std::to_string(boxes.size()) + lineEnd;
    for (const Box& b : boxes) {
        text += ObjectLines(b, lineEnd);
    }
    return text;
}

inline std::string WriteMap(const TempFolder& folder, const std::string& text, const std::string& name = "map.zvmap")
{
    const std::string path = folder.Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace worldtest

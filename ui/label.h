#pragma once

#include <string>

// One line of coloured text, placed by its pen position in text space (y up).
class Label {
public:
    void InitMe(float x, float y, std::string text);
    void InitMe(float x, float y, std::string text, float r, float g, float b, float a);
    void RenderMe() const;

private:
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};

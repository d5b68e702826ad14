#pragma once

#include <string>
#include <vector>

// A block of white text wrapped to a width, drawn downwards from the pen
// position of its first line in text space (y up).
class TextSection {
public:
    static constexpr float LINE_SPACING = 16.0f;
    // A word of its own in a text that ends the line there.
    static constexpr const char* LINE_BREAK_WORD = " OGLLineBreak";

    void InitMe(float x, float y, float maxWidth, int maxLines, std::string text);
    void RenderMe() const;
    const std::vector<std::string>& GetLines() const;

    // The distance the pen moves over the text as the renderer draws it.
    static float TextWidth(const std::string& text);

private:
    static std::vector<std::string> SplitWords(const std::string& text);

    std::vector<std::string> lines;
    int maxLines = 0;
    float x = 0.0f;
    float y = 0.0f;
};

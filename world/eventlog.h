#pragma once

#include <string>
#include <vector>

// The match's message feed: coloured one-line messages, the newest four
// drawn in the bottom-left corner. It lives for the whole run and keeps the
// newest MAX_LINES messages.
class EventLog {
public:
    static constexpr size_t MAX_LINES = 100;
    static constexpr int SHOWN_LINES = 4;
    static constexpr float LINE_HEIGHT = 16.0f;

    struct StringColor {
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
    };

    void AddString(std::string text);
    void AddString(std::string text, float red, float green, float blue);
    void RenderEvents();
    void ClearLog();

    const std::vector<std::string>& GetLines() const;
    const std::vector<StringColor>& GetColours() const;

private:
    std::vector<std::string> lines;
    std::vector<StringColor> colours;
};
